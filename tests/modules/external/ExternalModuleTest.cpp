// External module libraries: the type a library makes, the unit that runs one instance of its
// module, and what happens when a library is missing, refuses, or misbehaves. The probe library
// (tests/hosts/qvp_probe.cpp) records every call the engine makes into it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/CUG.h"
#include "engine/core/CUGLookupList.h"
#include "modules/external/Module_Info_Plugin.h"
#include "modules/external/StringConversion.h"
#include "modules/external/ug_plugin.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"
#include "support/TempFolder.h"
#include "support/UnitRig.h"

namespace {

// Each mode is a bit of its own, so modes can be combined: kOldStyle | kHostile is 1 + 8 = 9. The
// number goes to the probe as it is, so the values have to agree with those the probe tests for.
enum ProbeMode : int { kOldStyle = 1, kWrongMagic = 2, kNoInstance = 4, kHostile = 8, kEndless = 16, kPastState = 32 };

/// The test's own hold on the probe library: the same loaded copy the engine uses, so both see
/// one log and one mode.
class ProbeLibrary {
public:
    // Besides setting the mode, this empties the log and sets the count of entry calls back to 0;
    // tests call it midway to look only at what follows.
    void Reset(int mode) const { Function<void (*)(int)>("ProbeReset")(mode); }
    std::string Log() const { return Function<const char* (*)()>("ProbeLog")(); }
    int MainCalls() const { return Function<int (*)()>("ProbeMainCalls")(); }

private:
    template <class F>
    F Function(const char* name) const {
        // The cast below can't check the signature, so the type named by each caller has to match
        // the probe's function exactly. A missing name throws here instead of ending in a call
        // through null.
        void* symbol = library_.Symbol(name);
        if (symbol == nullptr) throw std::runtime_error(std::string("the probe has no ") + name);
        return reinterpret_cast<F>(symbol);
    }
    DynamicLibrary library_{QV_PROBE_MODULE};
};

class ExternalModuleTest : public ::testing::Test {
protected:
    /// A type of the probe in the given mode (the mode holds for everything after).
    std::unique_ptr<Module_Info_Plugin> ProbeType(int mode = 0) {
        // The mode has to be set first, because constructing the type already calls into the
        // library to query it.
        probe.Reset(mode);
        return std::make_unique<Module_Info_Plugin>(QV_PROBE_MODULE, 122);
    }
    /// A unit of the type placed in the rig.
    ug_plugin& Place(const Module_Info_Plugin& type) {
        ug_plugin* unit = type.CreateInstance();
        if (unit == nullptr) throw std::runtime_error("the probe gave no unit");
        return rig.Place(unit, 10);
    }
    /// The log from `from` on (the words after the first occurrence of it).
    std::string LogFrom(const std::string& from) const {
        const std::string log = probe.Log();
        // When the word is missing the result is empty, so a comparison fails plainly instead of
        // throwing from substr.
        const auto at = log.find(from);
        return at == std::string::npos ? std::string() : log.substr(at);
    }

    CapturedMessages messages;
    // The 32 is the block length in samples, which the library is told as op3:32 and later
    // computes as sub:0+32.
    UnitRig rig{32};
    ProbeLibrary probe;
};

TEST_F(ExternalModuleTest, QueryTakesTheModuleInformationAndThePlugsTheInstanceDescribes) {
    const auto type = ProbeType();
    EXPECT_EQ(type->name, "Probe");
    EXPECT_EQ(type->Key(), "QvTestProbe");
    EXPECT_EQ(type->helpText, "Records what it is told.");
    EXPECT_EQ(type->UnitFlags(), 0x2000u) << "only the unit flags a module may ask for";
    EXPECT_EQ(type->documentClass, "CPlugin");
    // The exact log shows that one entry call and one request were enough; the name and identifier
    // are not asked for separately.
    EXPECT_EQ(probe.Log(), "main op9");
    struct Expected {
        const char* name;
        int dataType;
        int direction;
    };
    const std::vector<Expected> expected = {{"In", DT_AUDIO, DR_IN},   {"Out", DT_AUDIO, DR_OUT},
                                            {"Text", DT_TEXT, DR_IN},  {"MIDI In", DT_MIDI, DR_IN},
                                            {"Value", DT_FLOAT, DR_IN}};
    ASSERT_EQ(type->plugDescriptions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const InterfaceObject& plug = type->plugDescriptions[i];
        EXPECT_EQ(plug.name, expected[i].name);
        EXPECT_EQ(plug.dataType, expected[i].dataType) << plug.name;
        EXPECT_EQ(plug.direction, expected[i].direction) << plug.name;
        // Both sides are truth values, so the flag has to be set on the audio plugs, the output
        // included, and clear on the others.
        EXPECT_EQ((plug.flags & IO_POLYPHONIC_INPUT) != 0, plug.dataType == DT_AUDIO) << plug.name;
        // The descriptions outlive the unit made for the query, so a pointer to one of its members
        // would dangle.
        EXPECT_EQ(plug.variable, nullptr) << "no member of the query's unit stays behind";
    }
}

TEST_F(ExternalModuleTest, AnInstanceWithoutAnIdentifierIsAskedItsNameAndThenItsIdentifier) {
    const auto type = ProbeType(kOldStyle);
    // Here op9 yields no identifier, so the engine goes on to op5 for the name and op4 for the
    // identifier, which then also serves as the help text.
    EXPECT_EQ(probe.Log(), "main op9 op5 op4");
    EXPECT_EQ(type->name, "Probe Old");
    EXPECT_EQ(type->Key(), "QvTestProbeOld");
    EXPECT_EQ(type->helpText, "QvTestProbeOld");
}

TEST_F(ExternalModuleTest, OpeningSetsRateAndBlockLengthThenStarts) {
    const auto type = ProbeType();
    Place(*type);
    rig.Start();
    // The order matters: the library learns the rate and the block length before op0 starts it.
    // LogFrom leaves out the entry calls and queries that came earlier.
    EXPECT_EQ(LogFrom("op2"), "op2:44100 op3:32 op0:1 text:999");
}

TEST_F(ExternalModuleTest, ATextLongerThanTheLimitReachesTheLibraryCutAndTerminated) {
    const auto type = ProbeType();
    ug_plugin& unit = Place(*type);
    rig.Start();
    // The probe set 1200 characters at its start and read back what its char pointer shows.
    EXPECT_NE(probe.Log().find("text:999"), std::string::npos) << probe.Log();
    // The engine's side of the text plug holds the cut text too, so both sides agree on 999
    // characters.
    EXPECT_EQ(*static_cast<std::string*>(unit.plug(2)->variable), std::string(999, 'a'));
    // Closing logs what the library sees in its pointer at op1, which shows that the pointer has
    // already been withdrawn by then.
    unit.Close();
    EXPECT_EQ(LogFrom("op1"), "op1:withdrawn") << "the library's pointer goes before the copy";
}

TEST(StringConversion, AnEngineTextLongerThanTheLimitReachesTheLibraryCutAndTerminated) {
    char* libraryText = nullptr;
    StringConversion conversion(2, &libraryText);
    conversion.EngineText() = std::string(1200, 'b'); // as a connection hands it over
    // The conversion was given the address of the library's pointer, and this call makes that
    // pointer show the cut copy. It has to be repeated after the engine text changes.
    conversion.HandOver();
    // An assertion, because building a string from a null pointer below would be undefined.
    ASSERT_NE(libraryText, nullptr);
    EXPECT_EQ(std::string(libraryText), std::string(999, 'b'));
    conversion.Withdraw();
    EXPECT_EQ(libraryText, nullptr);
}

TEST_F(ExternalModuleTest, EventsOfAStretchReachTheLibraryInTimeOrderBeforeItComputesTheStretch) {
    const auto type = ProbeType();
    ug_plugin& unit = Place(*type);
    rig.Start();
    rig.RunBlocks(1);
    // Drops what opening and the first block logged, so the whole log can be compared below.
    probe.Reset(0);
    const std::uint32_t start = rig.master.Now();
    // Posted in the wrong order on purpose, the event at +20 before the one at +5; the log has to
    // show +5 first. The single sub:0+32 shows that the events don't split the block.
    unit.PostProgramChange(start + 20, 7);
    unit.PostProgramChange(start + 5, 3);
    rig.RunBlocks(1);
    const std::string five = std::to_string(start + 5), twenty = std::to_string(start + 20);
    EXPECT_EQ(probe.Log(), "ev:6@" + five + ":3:0 ev:6@" + twenty + ":7:0 sub:0+32");
}

TEST_F(ExternalModuleTest, AStateChangeInThePastIsIgnored) {
    const auto type = ProbeType(kPastState);
    ug_plugin& unit = Place(*type);
    rig.Start();
    rig.RunBlocks(1);
    // Proves that the probe really made its request. Without this, the state below could be
    // ST_STOP simply because nothing was asked.
    ASSERT_NE(probe.Log().find("past"), std::string::npos);
    EXPECT_EQ(unit.plug(1)->state, ST_STOP);
}

TEST_F(ExternalModuleTest, EveryVoiceCloneGetsAnInstanceOfItsOwnFromOneEntryCall) {
    const auto type = ProbeType();
    ug_plugin& unit = Place(*type);
    CUG module;
    module.unit = &unit;
    unit.documentModule = &module;
    // The query and the placed unit have made entry calls already, so only the difference counts.
    const int before = probe.MainCalls();
    CUGLookupList lookup;
    std::unique_ptr<ug_plugin> clone(static_cast<ug_plugin*>(unit.Clone(lookup)));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(probe.MainCalls(), before + 1);
    EXPECT_NE(clone->Instance(), unit.Instance());

    QvpModuleInstance* answer = nullptr;
    // The two requests walk the link in both directions: the clone names the original as its
    // master, and the original names the clone as its next.
    EXPECT_EQ(ug_plugin::HostCallback(clone->Instance(), QVP_HOST_GET_MASTER, 0, 0, &answer, 0), 1);
    EXPECT_EQ(answer, unit.Instance());
    EXPECT_EQ(ug_plugin::HostCallback(unit.Instance(), QVP_HOST_GET_NEXT_CLONE, 0, 0, &answer, 0), 1);
    EXPECT_EQ(answer, clone->Instance());

    probe.Reset(kNoInstance);
    EXPECT_EQ(unit.Clone(lookup), nullptr) << "a voice the library refuses is left out";
    // Reset put the count back to 0, so this one call is the refused attempt, which is not
    // repeated.
    EXPECT_EQ(probe.MainCalls(), 1);
    // The original stays in the rig after the test body has destroyed the clone, and would
    // otherwise keep a link to freed memory.
    unit.clones.store(nullptr); // the clone goes first
}

TEST_F(ExternalModuleTest, AnInstanceWithAWrongMagicOrNoneGivesNoUnit) {
    for (const int mode : {kWrongMagic, kNoInstance}) {
        const auto type = ProbeType(mode);
        EXPECT_EQ(type->CreateUnit(), nullptr) << mode;
        // A refused type still gets its placeholder plugs.
        EXPECT_EQ(type->plugDescriptions.size(), static_cast<std::size_t>(ug_plugin::kPlaceholderPlugs)) << mode;
    }
    EXPECT_TRUE(messages.texts.empty()) << "refused silently";
}

TEST_F(ExternalModuleTest, ALibraryThatCannotLoadLeavesPlaceholderPlugsAndSaysWhy) {
    const TempFolder folder;
    const std::string broken = folder.File("Broken.qvp");
    ASSERT_TRUE(WriteFileBytes(broken, {'n', 'o', 't', ' ', 'E', 'L', 'F'}));
    const Module_Info_Plugin type(broken, 122);
    ASSERT_EQ(messages.texts.size(), 1u);
    const std::string& text = messages.texts.front();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind("Can't load QV Plugin(", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("). (" + broken + ").")) << text;
    EXPECT_FALSE(type.MakesUnits());
    EXPECT_EQ(type.CreateUnit(), nullptr);
    EXPECT_EQ(type.name, "Broken.qvp");
    ASSERT_EQ(type.plugDescriptions.size(), static_cast<std::size_t>(ug_plugin::kPlaceholderPlugs));
    for (const InterfaceObject& plug : type.plugDescriptions) {
        EXPECT_EQ(plug.name, "");
        EXPECT_EQ(plug.direction, DR_CONTAINER_IO);
        EXPECT_EQ(plug.dataType, DT_AUDIO);
        EXPECT_EQ(plug.defaultValue, "0");
        EXPECT_EQ(plug.flags, 0x044);
    }
}

TEST_F(ExternalModuleTest, ALibraryWithoutItsOwnEntryMakesNoUnits) {
    {
        // A symbol lookup through a library's handle also covers the libraries it depends on.
        // Finding "main" therefore doesn't show that the library has an entry of its own, and the
        // type has to tell the two apart.
        const DynamicLibrary library(QV_NO_ENTRY_MODULE);
        ASSERT_NE(library.Symbol("main"), nullptr) << "the loader finds the probe's entry through it";
    }
    const Module_Info_Plugin type(QV_NO_ENTRY_MODULE, 122);
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Can't load QV Plugin. (dosn't export 'main()' function). (" +
                                       std::string(QV_NO_ENTRY_MODULE) + ")."});
    EXPECT_FALSE(type.MakesUnits());
}

TEST_F(ExternalModuleTest, AHostileLibraryIsReadWithinBoundsAndItsBadRequestsChangeNothing) {
    const auto type = ProbeType(kOldStyle | kHostile);
    // The buffer holds no terminating zero, so the name is exactly as long as the buffer and
    // reading stops at its end.
    EXPECT_EQ(type->name, std::string(QVP_TEXT_BUFFER_SIZE, 'y')) << "an unterminated buffer is read to its end";
    ASSERT_EQ(type->plugDescriptions.size(), 3u) << "the plug with no direction ends the list";
    EXPECT_EQ(type->plugDescriptions[2].name, std::string(999, 'x'));
    Place(*type);
    rig.Start();
    rig.RunBlocks(1);
    // The bad requests are answered with 0, and the overlong text is cut to 999 characters as in
    // the other tests.
    EXPECT_NE(probe.Log().find("bad:0 cut:999"), std::string::npos) << probe.Log();
}

TEST_F(ExternalModuleTest, PlugsWithoutEndAreCut) {
    const auto type = ProbeType(kEndless);
    // The library never ends its list, so only the limit stops the query.
    EXPECT_EQ(type->plugDescriptions.size(), static_cast<std::size_t>(ug_plugin::kMaxPlugs));
}

/// Whether the loader has the library loaded now (without loading it).
bool Loaded(const char* path) {
    // RTLD_NOLOAD gives a handle only if the library is already loaded, but that handle counts as
    // one more user. Without the dlclose the check itself would keep the library loaded and the
    // last expectation below would fail.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

TEST_F(ExternalModuleTest, TheLibraryIsUnloadedOnlyAfterItsTypeAndItsLastUnitAreGone) {
    // The gain library is used because the fixture holds the probe open itself, so the probe could
    // not be seen to unload.
    auto type = std::make_unique<Module_Info_Plugin>(QV_GAIN_MODULE, 122);
    // The unit is owned here and not placed in the rig, so the test decides when it goes.
    std::unique_ptr<ug_base> unit(type->CreateUnit());
    ASSERT_NE(unit, nullptr);
    type.reset();
    EXPECT_TRUE(Loaded(QV_GAIN_MODULE)) << "the unit still runs the library's code";
    unit.reset();
    EXPECT_FALSE(Loaded(QV_GAIN_MODULE));
}

} // namespace
