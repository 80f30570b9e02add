// Building the engine from a patch: which units exist, how they are connected across container
// boundaries, their processing order, and the patches that cannot be built.
#include <gtest/gtest.h>

#include "document/model/CLine2.h"
#include "document/model/CPlug2.h"
#include "engine/core/QvEngine.h"
#include "engine/core/UParameter.h"
#include "engine/core/connector.h"
#include "engine/core/ug_adder.h"
#include "platform/os/MessageSink.h"
#include "support/PatchBuilder.h"

namespace {

// In and Out follow the module's unit pointer, so they can be used only after a successful Build
// and while the engine lives.
UPlug* In(const CUG& module) { return module.unit->FindPlug("In"); }
UPlug* Out(const CUG& module) { return module.unit->FindPlug("Out"); }
// Looks at the first connection only; at() throws when the input has none, so a missing connection
// fails the test instead of reading past the end.
const UPlug* SourceOf(const UPlug* input) { return input->connectors.at(0)->from; }

class EngineBuild : public ::testing::Test {
protected:
    // The caller owns the engine. As a local of the test body it is destroyed before the fixture's
    // patch, whose modules point to its units.
    std::unique_ptr<QvEngine> Build() { return QvEngine::BuildEngine(*patch.Document().root, nullptr); }

    PatchBuilder patch;
};

TEST_F(EngineBuild, AChainRunsFromSourceToSink) {
    CUG& a = patch.Add("Float Adder", "A");
    CUG& b = patch.Add("Float Adder", "B");
    CUG& c = patch.Add("Float Adder", "C");
    patch.Connect(a, "Out", b, "In");
    patch.Connect(b, "Out", c, "In");
    auto engine = Build();
    ASSERT_NE(engine, nullptr);
    // Orders count upward from the sink in steps of 4: C has 0, B feeds C and gets 4, A feeds B
    // and gets 8. Units with higher orders run first, so a source has filled its buffer before its
    // receiver reads it.
    EXPECT_EQ(c.unit->sortOrder, 0);
    EXPECT_EQ(b.unit->sortOrder, 4);
    EXPECT_EQ(a.unit->sortOrder, 8);
    EXPECT_EQ(SourceOf(In(c)), Out(b));
    engine.reset();
    EXPECT_EQ(a.unit, nullptr) << "the document forgets its units with the engine";
}

TEST_F(EngineBuild, AContainerWithoutNoteSourceIsMergedAndItsBoundaryRemoved) {
    CUG& outside = patch.Add("Float Adder", "X");
    auto& sub = dynamic_cast<CContainer&>(patch.Add("Container", "Sub"));
    CUG& inside = patch.Add("Float Adder", "Y", &sub);
    CPlug2& boundary = SpareOf(sub);
    // The path from X to Y is drawn as two lines: one ends on the container's outer plug, the
    // other starts at that plug's linked partner inside. The build has to join them into one
    // connection.
    ASSERT_NE(outside.FindPlug("Out")->Connect(boundary), nullptr);
    ASSERT_NE(boundary.LinkedPlug()->Connect(*inside.FindPlug("In")), nullptr);
    auto engine = Build();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(inside.unit->container, &engine->RootUnit()) << "merged into the root's voices";
    EXPECT_EQ(SourceOf(In(inside)), Out(outside)) << "the source outside feeds the unit inside directly";
    EXPECT_GT(outside.unit->sortOrder, inside.unit->sortOrder);
}

TEST_F(EngineBuild, ANoteSourceGetsAContainerOfItsOwnAndRunsAheadOfWhatItDrives) {
    // A stand-in note source: an adder that sorts early, as note sources do.
    struct NoteSource : ug_adder {
        NoteSource() { flags |= UGF_SORT_EARLY; }
        ug_base* Create() override { return new NoteSource; }
    };
    auto& registry = *ModuleRegistry::Current();
    auto& type = const_cast<Module_Info&>(*registry.EntryByNumber(registry.FindNumberByName("Midi to CV")));
    const auto adderType = registry.EntryByNumber(registry.FindNumberByName("Float Adder"));
    type.unitFactory = &UnitFactory<NoteSource>;
    type.plugDescriptions = adderType->plugDescriptions;

    auto& voices = dynamic_cast<CContainer&>(patch.Add("Container", "Voices"));
    CUG& source = patch.Add("Midi to CV", "Note", &voices);
    CUG& filter = patch.Add("Float Adder", "Filter", &voices);
    patch.Connect(source, "Out", filter, "In");
    auto engine = Build();
    // The shared entry is cleared before the first ASSERT, which would otherwise leave the test
    // early with the local NoteSource still registered.
    type.unitFactory = nullptr;
    type.plugDescriptions.clear();
    ASSERT_NE(engine, nullptr);
    auto* own = dynamic_cast<ug_container*>(voices.unit);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(source.unit->container, own);
    EXPECT_EQ(filter.unit->container, own);
    // A plain source sits 4 above its receiver in the chain test; the early-sort flag has to lift
    // this one by at least 200.
    EXPECT_GE(source.unit->sortOrder, filter.unit->sortOrder + 200);
}

TEST_F(EngineBuild, FeedbackIsRefusedWithItsMessageAndTheConnectionMarked) {
    const std::string message =
        "This patch contains a FEEDBACK path, (not supported at present).\n Please remove them "
        "before continuing.\n(They are highlighed in red)";
    for (const bool ring : {false, true}) {
        SCOPED_TRACE(ring ? "ring" : "module connected to itself");
        PatchBuilder loop;
        CUG& a = loop.Add("Float Adder", "A");
        CUG& b = loop.Add("Float Adder", "B");
        CLine2* closing;
        if (ring) {
            loop.Connect(a, "Out", b, "In");
            closing = &loop.Connect(b, "Out", a, "In");
        } else {
            // A's output feeds its own input, the shortest possible loop; B stays unconnected in
            // this case.
            closing = &loop.Connect(a, "Out", a, "In");
        }
        // Must exist before the build, because the refusal is reported while BuildEngine runs.
        CapturedMessages shown;
        EXPECT_EQ(QvEngine::BuildEngine(*loop.Document().root, nullptr), nullptr);
        EXPECT_EQ(shown.texts, (std::vector<std::string>{message}));
        // The line expected in red is the one drawn last, which closes the loop. In the ring that
        // is B to A, not A to B.
        EXPECT_EQ(closing->highlight, CLine2::kHighlightRed);
        // A refused build must not leave the document pointing at units that were discarded with
        // it.
        EXPECT_EQ(a.unit, nullptr);
    }
}

TEST_F(EngineBuild, AMutedModuleLeavesItsReceiversWithTheirStoredValues) {
    CUG& muted = patch.Add("Float Adder", "Muted");
    CUG& receiver = patch.Add("Float Adder", "R");
    patch.Connect(muted, "Out", receiver, "In");
    patch.Set(receiver, "In", "3");
    muted.mute = true;
    auto engine = Build();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(muted.unit, nullptr);
    // With its source muted, the input is fed by a UParameter holding the plug's stored value. The
    // text "3" reaches the sample buffer as 0.3, a tenth of the number entered.
    auto* source = dynamic_cast<const UParameter*>(SourceOf(In(receiver)));
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->GetSamplePtr()[0], 0.3f);
}

TEST_F(EngineBuild, AStoredPlugClaimingToBeAnOutputDrivesNothing) {
    // A damaged file stores A's "Signal" input as a linked container plug that flows out, and
    // draws the connection from it into B.
    CUG& a = patch.Add("VCA", "A");
    CUG& b = patch.Add("VCA", "B");
    CLine2& line = patch.Connect(a, "Output", b, "Signal");
    CPlug2& signal = *a.FindPlug("Signal");
    auto claimed = std::make_unique<CPlugIO2>();
    CPlugIO2 partner;
    claimed->owner = &a;
    // Sharing the owner and plug id makes the build look up A's real "Signal" input, while the
    // link fields make the stored plug report itself as an output.
    claimed->plugId = signal.plugId;
    claimed->linkedPlug = &partner;
    claimed->linkedDirection = 1;
    ASSERT_EQ(claimed->Direction(), DR_OUT);
    // Both ends of the connection are moved: the old output forgets the line, and the line and the
    // new plug refer to each other.
    a.FindPlug("Output")->lines.clear();
    line.fromPlug = claimed.get();
    claimed->lines.push_back(&line);
    for (auto& plug : a.plugs) {
        // The assignment destroys the original plug, so signal must not be read after this point.
        // Moving the pointer leaves the new plug at its address, which keeps line.fromPlug valid.
        if (plug.get() == &signal) plug = std::move(claimed);
    }

    auto engine = Build();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(b.unit->FindPlug("Signal")->connectors.empty());
    engine->Start();
    // Running 64 samples shows that the engine also copes with an input that has no connector at
    // all.
    engine->Master().Run(64);
}

} // namespace
