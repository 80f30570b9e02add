// Making connections between plugs: the rules in their order, spares, and container boundaries.
#include <gtest/gtest.h>

#include "document/model/CLine2.h"
#include "document/model/PanelLayoutObjects.h"
#include "platform/os/MessageSink.h"
#include "support/PatchBuilder.h"

namespace {

// Gives each test a fresh patch whose module types have just the plugs that the connection rules
// need.
class Connections : public ::testing::Test {
protected:
    void SetUp() override {
        // The two list plugs here share the choices "Sine,Saw", while those of the Clipper have
        // "A,B"; that difference is what makes a list connection between the two modules
        // incompatible. MIDI In stands after Spare In so that a test can tell a plug inserted
        // behind the spare from one appended at the end.
        patch.Describe("Oscillator", {{DT_AUDIO, DR_IN, "", "Pitch", "5", "", 0},
                                      {DT_ENUM, DR_IN, "", "Wave", "0", "Sine,Saw", 0},
                                      {DT_AUDIO, DR_OUT, "", "Audio Out", "", "", 0},
                                      {DT_ENUM, DR_OUT, "", "Choice", "0", "Sine,Saw", 0},
                                      {DT_AUDIO, DR_IN, "", "Spare In", "0", "", IO_AUTODUPLICATE},
                                      {DT_MIDI, DR_IN, "", "MIDI In", "", "", 0}});
        patch.Describe("Clipper", {{DT_ENUM, DR_OUT, "", "Other Choice", "0", "A,B", 0},
                                   {DT_ENUM, DR_IN, "", "Wave", "0", "A,B", 0}});
        // Container and IO Mod get the same spare, since a connection across the boundary needs a
        // plug on both sides.
        const InterfaceObject spare{DT_AUDIO, DR_CONTAINER_IO, "", "Spare", "0", "", 0x4C};
        patch.Describe("Container", {spare});
        patch.Describe("IO Mod", {spare});
    }

    // The name must exist on the module: the result of FindPlug() is dereferenced unchecked.
    CPlug2& Plug(CUG& module, const char* name) { return *module.FindPlug(name); }
    // Counts connections as well as modules, because both are children of the patch. The cast lets
    // a const helper call Patch().
    std::size_t ChildCount() const { return const_cast<PatchBuilder&>(patch).Patch().children.size(); }

    PatchBuilder patch;
};

TEST_F(Connections, RefusalsComeInTheirOrderAndLeaveNothingBehind) {
    CapturedMessages messages;
    auto& a = patch.Add("Oscillator", "A");
    auto& b = patch.Add("Oscillator", "B");
    auto& c = patch.Add("Clipper", "C");
    // These two connections are the state that the later cases run into: b's Wave already has its
    // source, a's Choice is already in use, and a's Audio Out already feeds b's Pitch.
    ASSERT_NE(Plug(a, "Choice").Connect(Plug(b, "Wave")), nullptr);
    ASSERT_NE(Plug(a, "Audio Out").Connect(Plug(b, "Pitch")), nullptr);

    // The fourth and fifth cases join the same two plugs from opposite ends and expect different
    // messages, so the text depends on which plug was asked. The two "again" cases also swap the
    // ends but expect one and the same message.
    const struct {
        const char* what;
        CPlug2& first;
        CPlug2& second;
        const char* message;
    } cases[] = {
        {"two outputs", Plug(a, "Audio Out"), Plug(b, "Audio Out"),
         "Can't connect same direction plugs (plugs on the left = Inputs, right = Outputs"},
        {"audio to list", Plug(a, "Audio Out"), Plug(a, "Wave"),
         "Can't connect different plug types (eg you can't connect a voltage p_to a filename)"},
        {"second source of a list input", Plug(b, "Choice"), Plug(b, "Wave"),
         "This type of plug only accepts only one input"},
        {"list output feeding other choices", Plug(c, "Wave"), Plug(a, "Choice"),
         "The choices in this listbox are not compatible with that plug"},
        {"connected list output to other choices", Plug(a, "Choice"), Plug(c, "Wave"),
         "This is the wrong type of listbox"},
        {"again", Plug(a, "Audio Out"), Plug(b, "Pitch"), "These two plugs are already connected"},
        {"again, reversed", Plug(b, "Pitch"), Plug(a, "Audio Out"), "These two plugs are already connected"},
    };
    // From here c is the current case and hides the Clipper module of the same name.
    for (const auto& c : cases) {
        // Without clearing, messages of earlier cases would stay in the list and the comparison
        // with exactly one text would fail.
        messages.texts.clear();
        const std::size_t children = ChildCount();
        // A refused connection must not leave a line hanging on either plug, nor a new child in
        // the patch.
        const std::size_t firstLines = c.first.lines.size(), secondLines = c.second.lines.size();
        EXPECT_EQ(c.first.Connect(c.second), nullptr) << c.what;
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(ChildCount(), children) << c.what;
        EXPECT_EQ(c.first.lines.size(), firstLines) << c.what;
        EXPECT_EQ(c.second.lines.size(), secondLines) << c.what;
    }
}

// Pitch on c ends with two lines, from a and b, while a's Audio Out feeds both c and b. List
// inputs differ: they refuse a second source.
TEST_F(Connections, AudioAndMidiInputsTakeSeveralSourcesAndAnOutputFeedsMany) {
    CapturedMessages messages;
    auto& a = patch.Add("Oscillator", "A");
    auto& b = patch.Add("Oscillator", "B");
    auto& c = patch.Add("Oscillator", "C");
    EXPECT_NE(Plug(a, "Audio Out").Connect(Plug(c, "Pitch")), nullptr);
    EXPECT_NE(Plug(b, "Audio Out").Connect(Plug(c, "Pitch")), nullptr);
    EXPECT_NE(Plug(a, "Audio Out").Connect(Plug(b, "Pitch")), nullptr);
    EXPECT_EQ(Plug(c, "Pitch").lines.size(), 2u);
    EXPECT_TRUE(messages.texts.empty());
    // The output end drives, whichever end asked.
    CLine2* line = Plug(c, "Spare In").Connect(Plug(b, "Audio Out"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->fromPlug, &Plug(b, "Audio Out"));
}

TEST_F(Connections, TheFirstLineToAnAutoDuplicatePlugLeavesAHiddenSpareAfterIt) {
    auto& a = patch.Add("Oscillator", "A");
    auto& b = patch.Add("Oscillator", "B");
    const std::size_t plugs = b.plugs.size();
    // The reference survives the growth of b.plugs because the vector holds pointers to the plugs,
    // not the plugs themselves.
    CPlug2& spare = Plug(b, "Spare In");
    EXPECT_TRUE(spare.IsHidden());
    ASSERT_NE(Plug(a, "Audio Out").Connect(spare), nullptr);
    ASSERT_EQ(b.plugs.size(), plugs + 1);
    EXPECT_FALSE(spare.IsHidden());
    const auto at = std::find_if(b.plugs.begin(), b.plugs.end(), [&](const auto& p) { return p.get() == &spare; });
    // The new spare has to sit directly behind the one just used. Had it been appended at the end,
    // MIDI In would be found here instead. The size check above makes sure that a plug was added
    // at all.
    const CPlug2& added = **(at + 1);
    EXPECT_EQ(added.plugId, spare.plugId);
    EXPECT_TRUE(added.lines.empty());
    EXPECT_TRUE(added.IsHidden());
}

// The container's spare takes the name of the oscillator's output and becomes an input. Its
// partner on the IO module inside gets the same name and the opposite direction, so the signal
// comes in from outside and leaves the partner towards the inner modules.
TEST_F(Connections, AContainerPlugGetsItsPartnerInsideNamedAfterTheOutsidePlug) {
    auto& osc = patch.Add("Oscillator", "Osc");
    auto& inner = static_cast<CContainer&>(patch.Add("Container", "Inner"));
    CUG* ioMod = inner.IoModule();
    ASSERT_NE(ioMod, nullptr);
    CPlug2& outerSpare = *inner.plugs.front();
    ASSERT_NE(Plug(osc, "Audio Out").Connect(outerSpare), nullptr);

    EXPECT_EQ(outerSpare.Name(), "Audio Out");
    EXPECT_EQ(outerSpare.Direction(), DR_IN);
    CPlug2* partner = outerSpare.LinkedPlug();
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->owner, ioMod);
    // The link has to hold in both directions, so that either plug can find the other.
    EXPECT_EQ(partner->LinkedPlug(), &outerSpare);
    EXPECT_EQ(partner->Name(), "Audio Out");
    EXPECT_EQ(partner->Direction(), DR_OUT);
    // Both sides keep a hidden spare for the next connection.
    const auto hiddenPlugs = [](const CUG& module) {
        return std::count_if(module.plugs.begin(), module.plugs.end(), [](const auto& p) { return p->IsHidden(); });
    };
    // Two plugs are the one now connected plus its new hidden spare.
    EXPECT_EQ(inner.plugs.size(), 2u);
    EXPECT_EQ(hiddenPlugs(inner), 1);
    EXPECT_GE(hiddenPlugs(*ioMod), 1);
}

TEST_F(Connections, RemovingAModuleTakesItsConnectionsAndBoundaryLinksWithIt) {
    auto& a = patch.Add("Oscillator", "A");
    auto& b = patch.Add("Oscillator", "B");
    auto& inner = static_cast<CContainer&>(patch.Add("Container", "Inner"));
    CPlug2& outer = *inner.plugs.front();
    ASSERT_NE(Plug(a, "Audio Out").Connect(Plug(b, "Pitch")), nullptr);
    ASSERT_NE(Plug(a, "Audio Out").Connect(outer), nullptr);
    ASSERT_NE(outer.LinkedPlug(), nullptr);

    // Records the codes alone. The three expected codes are equal, so the comparison below proves
    // how many children were announced but not in which order they went.
    struct : Notifiable {
        void OnNotify(Notifier*, int code, std::intptr_t) override { codes.push_back(code); }
        std::vector<int> codes;
    } watcher;
    patch.Patch().Subscribe(&watcher);
    const std::size_t children = ChildCount();
    patch.Patch().RemoveChild(a);
    // The watcher is a local object, so it is taken off the patch before later removals and before
    // it goes out of scope.
    patch.Patch().Unsubscribe(&watcher);

    // The two connections, then the module itself.
    EXPECT_EQ(ChildCount(), children - 3);
    EXPECT_EQ(watcher.codes, (std::vector<int>{NC_CHILD_REMOVING, NC_CHILD_REMOVING, NC_CHILD_REMOVING}));
    EXPECT_TRUE(Plug(b, "Pitch").lines.empty());
    EXPECT_TRUE(outer.lines.empty());

    // The connection to this container went with module a, so one more child leaves: 3 + 1 = 4
    // fewer than at the start.
    patch.Patch().RemoveChild(inner);
    EXPECT_EQ(ChildCount(), children - 4);
}

// Tab pages and control groups point to modules without owning them, so removing a module has to
// clear those pointers too.
TEST_F(Connections, RemovingAModuleTakesItOffTheTabsAndControlsThatShowIt) {
    auto& a = patch.Add("Oscillator", "A");
    auto& b = patch.Add("Oscillator", "B");
    auto tabs = std::make_unique<CTabBox>();
    tabs->pages = {{&a, 0}, {&b, 1}};
    auto group = std::make_unique<control_group_ob>();
    group->members = {{&a}, {&b}};
    group->groupMembers = {&a, &b};
    // References are taken before the unique_ptrs are moved into the patch, which owns both
    // objects afterwards.
    CTabBox& box = *tabs;
    control_group_ob& controls = *group;
    patch.Patch().AddChild(std::move(tabs));
    patch.Patch().AddChild(std::move(group));

    patch.Patch().RemoveChild(a);

    ASSERT_EQ(box.pages.size(), 1u);
    EXPECT_EQ(box.pages[0].object, &b);
    ASSERT_EQ(controls.members.size(), 1u);
    EXPECT_EQ(controls.members[0].object, &b);
    // The group lists its modules twice, in members and in groupMembers, and both lists must lose
    // a.
    EXPECT_EQ(controls.groupMembers, std::vector<CDocOb*>{&b});
}

}  // namespace
