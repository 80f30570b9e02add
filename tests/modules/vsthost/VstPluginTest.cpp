// Hosted VST 2 plug-ins inside a patch, played in the plug-in as a host plays it: the small test
// plug-ins built beside the tests, a copy of Quorvel itself, and a plug-in from the system.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/model/DocumentHost.h"
#include "document/model/HostedPluginDocument.h"
#include "document/model/imbedded_file.h"
#include "platform/os/MessageSink.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"
#include "support/TempFolder.h"
#include "support/TestVstPlugins.h"

namespace {

using Sent = PlayedPatch::Sent;

/// The record of calls kept by a loaded test plug-in.
const TestVstPluginLog& LogOf(const Ctl_VST_Plugin& module) { return TestVstPluginLogOf(module.pluginPath); }

std::vector<CPlug2*> PlugsNamed(CUG& module, const std::string& name) {
    std::vector<CPlug2*> found;
    for (auto& plug : module.plugs) {
        if (plug->Name() == name) found.push_back(plug.get());
    }
    return found;
}

/// A patch with one hosted plug-in: the host's MIDI to its "MIDI In", its "MIDI Out" back to the
/// host, and its outputs to the host's outputs in order.
struct HostedPatch {
    explicit HostedPatch(const std::string& library)
        : module(static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Hosted"))) {
        loaded = module.LoadPlugin(library);
    }
    void Wire() {
        CUG& io = *patch.Patch().IoModule();
        SpareOf(io).Connect(*module.FindPlug("MIDI In"));
        module.FindPlug("MIDI Out")->Connect(SpareOf(io));
        for (CPlug2* out : PlugsNamed(module, "Signal Out")) out->Connect(SpareOf(io));
    }
    PatchBuilder patch;
    Ctl_VST_Plugin& module;
    bool loaded = false;
};

/// The first sample from `from` on whose value is not `value`, or the length.
std::size_t FirstNot(const std::vector<float>& samples, float value, std::size_t from = 0) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != value) return i;
    }
    return samples.size();
}

TEST(HostedPlugin, LoadingReadsNamesAndMatchesTheModuleToThePlugin) {
    HostedPatch echo(TestVstPlugin("Echo"));
    ASSERT_TRUE(echo.loaded);
    const VST_Wrapper& wrapper = echo.module.wrapper;
    EXPECT_EQ(wrapper.PluginName(), "Echo");
    EXPECT_EQ(wrapper.ProgramName(0), "First");
    EXPECT_EQ(wrapper.ProgramName(2), "Third");
    EXPECT_EQ(wrapper.ParameterCount(), 4);
    EXPECT_EQ(echo.module.pluginFileName, "Echo.so");
    EXPECT_EQ(echo.module.pluginUniqueId, vstFourCharCode('Q', 'v', 'T', '1'));
    EXPECT_EQ(PlugsNamed(echo.module, "Signal in").size(), 2u);
    EXPECT_EQ(PlugsNamed(echo.module, "Signal Out").size(), 2u);
    EXPECT_EQ(echo.module.FindPlug("ProcessReplacing Fix")->ValueText(), "0");

    // A replacing call that only adds is found out at load and worked around.
    HostedPatch noReplace(TestVstPlugin("NoReplace"));
    ASSERT_TRUE(noReplace.loaded);
    EXPECT_EQ(noReplace.module.FindPlug("ProcessReplacing Fix")->ValueText(), "1");

    // Over-long texts are cut to their limits; a negative input count is no input.
    HostedPatch wild(TestVstPlugin("Misbehaving"));
    ASSERT_TRUE(wild.loaded);
    EXPECT_EQ(wild.module.wrapper.PluginName(), std::string(VST_Wrapper::kEffectNameLength, 'x'));
    EXPECT_EQ(wild.module.wrapper.ProgramName(1), std::string(VST_Wrapper::kProgramNameLength, 'x'));
    EXPECT_EQ(wild.module.wrapper.ParameterName(0), std::string(VST_Wrapper::kParameterNameLength, 'x'));
    EXPECT_TRUE(PlugsNamed(wild.module, "Signal in").empty());
}

TEST(HostedPlugin, ALibraryThatIsNoPluginGivesItsMessageAndThePatchStillPlays) {
    const struct {
        std::string library;
        std::string message;
    } cases[] = {
        {TestVstPlugin("NullRecord"), "Can't open VST Plugin. (not a vst plugin). (" + TestVstPlugin("NullRecord") + ")."},
        {TestVstPlugin("BadMagic"), "Can't open VST Plugin. (not a vst plugin). (" + TestVstPlugin("BadMagic") + ")."},
        {TestVstPlugin("NoEntry"),
         "Can't open VST Plugin. (Plugin Entrypoint call failed). (" + TestVstPlugin("NoEntry") + ")."},
        {TestVstPlugin("Missing"), "Can't load VST Plugin("},
    };
    for (const auto& c : cases) {
        CapturedMessages messages;
        HostedPatch hosted(c.library);
        EXPECT_FALSE(hosted.loaded) << c.library;
        ASSERT_EQ(messages.texts.size(), 1u) << c.library;
        EXPECT_EQ(messages.texts[0].substr(0, c.message.size()), c.message);
        hosted.Wire();
        PlayedPatch played(hosted.patch, 100);
        played.Midi(10, 0x90, 60, 100);
        played.RenderUntil(400);
        EXPECT_EQ(FirstNot(played.Output(0), 0.0f), played.Output(0).size()) << c.library;
    }
}

/// The echo plug-in's gate on both outputs for a note held from 150 to 400, at a host block of
/// 100 (engine blocks of 100), in each processing mode.
TEST(HostedPlugin, EachModeDeliversTheNoteAtItsSampleAndTheChunkedModeExactly32Late) {
    const struct {
        const char* name;
        const char* library;
        const char* replacingFix;
        const char* alignmentFix;
        bool replacing;
        std::uint32_t delay;
        int hostBlock = 100;
    } cases[] = {
        {"direct replacing", "Echo", "0", "0", true, 0},
        {"direct adding: no replacing call, entered by main", "Adding", "0", "0", false, 0},
        {"direct adding by the fix", "Echo", "1", "0", false, 0},
        {"chunked replacing", "Echo", "0", "1", true, 32},
        {"chunked adding", "Echo", "1", "1", false, 32},
        {"chunked, at host blocks shorter than a chunk", "Echo", "0", "1", true, 32, 16},
    };
    for (const auto& c : cases) {
        HostedPatch hosted(TestVstPlugin(c.library));
        ASSERT_TRUE(hosted.loaded) << c.name;
        hosted.patch.Set(hosted.module, "ProcessReplacing Fix", c.replacingFix);
        hosted.patch.Set(hosted.module, "Data Alignment Fix", c.alignmentFix);
        hosted.Wire();
        PlayedPatch played(hosted.patch, c.hostBlock);
        const TestVstPluginLog& log = LogOf(hosted.module);
        played.Midi(150, 0x90, 60, 100);
        played.Midi(400, 0x80, 60, 0);
        played.RenderUntil(100);
        if (c.delay != 0) {
            // Three chunks complete in the first 100 samples, the fourth in the next block.
            EXPECT_EQ(log.calls, 3) << c.name;
        }
        played.RenderUntil(1000);
        EXPECT_EQ(FirstNot(played.Output(0), 0.0f), 150 + c.delay) << c.name;
        EXPECT_EQ(played.Output(1)[200 + c.delay], 2.0f) << c.name << ": the second output is the second channel";
        EXPECT_EQ(FirstNot(played.Output(0), 1.0f, 150 + c.delay), 400 + c.delay) << c.name;
        EXPECT_EQ(log.replacingCalls > 0, c.replacing) << c.name;
        EXPECT_EQ(log.addingCalls > 0, !c.replacing) << c.name;
        // Told the engine block (the host's here), or a chunk where that is longer: the most
        // one call hands it.
        EXPECT_EQ(log.blockSize, c.delay != 0 ? std::max(c.hostBlock, 32) : c.hostBlock) << c.name;
        EXPECT_EQ(log.sampleRate, 44100.0f) << c.name;
        for (int i = 0; i < std::min(log.calls, TestVstPluginLog::kMaxCalls); ++i) {
            EXPECT_LE(log.callFrames[i], log.blockSize) << c.name;
            if (c.delay != 0) {
                EXPECT_EQ(log.callFrames[i], 32) << c.name;
            }
        }
        // What the plug-in sends comes out of "MIDI Out" at its own sample, as late as its audio.
        EXPECT_EQ(played.SentMidi(), (std::vector<Sent>{{150 + c.delay, {0x90, 60, 100}}, {400 + c.delay, {0x80, 60, 0}}}))
            << c.name;
    }
}

TEST(HostedPlugin, MidiReachesThePluginOnItsChannelWithTheBytesItExpects) {
    HostedPatch hosted(TestVstPlugin("Echo"));
    ASSERT_TRUE(hosted.loaded);
    hosted.patch.Set(hosted.module, "Channel", "2");  // channel 3
    hosted.Wire();
    PlayedPatch played(hosted.patch, 64);
    played.Midi(10, 0x92, 60, 100);  // channel 3: arrives as channel 1
    played.Midi(20, 0x93, 61, 100);  // channel 4: not for the plug-in
    played.Midi(30, 0xC2, 5, 0);     // program change: third byte 255
    played.Midi(40, 0xD2, 70, 0);    // channel pressure: third byte 255
    played.Midi(50, 0xF8, 0, 0);     // system messages are not passed
    played.Midi(70, 0xB2, 7, 99);    // the next block: at its own offset
    played.RenderUntil(256);
    const TestVstPluginLog& log = LogOf(hosted.module);
    ASSERT_EQ(log.midiCount, 4);
    const struct {
        int delta;
        unsigned char bytes[3];
    } expected[] = {{10, {0x90, 60, 100}}, {30, {0xC0, 5, 255}}, {40, {0xD0, 70, 255}}, {6, {0xB0, 7, 99}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(log.midi[i].delta, expected[i].delta) << i;
        EXPECT_EQ(log.midi[i].byteSize, static_cast<int>(sizeof(VstMidiEvent))) << i;
        for (int b = 0; b < 3; ++b) EXPECT_EQ(log.midi[i].bytes[b], expected[i].bytes[b]) << i << " byte " << b;
    }
}

TEST(HostedPlugin, MidiAutomationSetsAssignedParametersInsteadOfPassingTheControllers) {
    for (const bool chunked : {false, true}) {
        HostedPatch hosted(TestVstPlugin("Echo"));
        ASSERT_TRUE(hosted.loaded);
        // Parameter 0 on controller 7; parameter 1 on NRPN 5 (controller 99, values by data entry).
        hosted.module.state.parameterAssignments = {7 << 16, 99 << 16 | 5, -65536, -65536, -65536, -65536};
        hosted.patch.Set(hosted.module, "MIDI Automation", "1");
        hosted.patch.Set(hosted.module, "Data Alignment Fix", chunked ? "1" : "0");
        hosted.Wire();
        PlayedPatch played(hosted.patch, 64);
        const TestVstPluginLog& log = LogOf(hosted.module);
        played.Midi(10, 0xB0, 7, 100);
        played.RenderUntil(200);
        EXPECT_FLOAT_EQ(log.parameters[0], (100 << 7) / 16383.0f) << chunked;
        played.Midi(210, 0xB0, 39, 5);  // the low 7 bits of controller 7
        played.Midi(220, 0xB0, 99, 0);
        played.Midi(221, 0xB0, 98, 4);  // NRPN 4: no parameter's
        played.Midi(222, 0xB0, 6, 1);
        played.Midi(223, 0xB0, 98, 5);  // NRPN 5 selected: data entry sets parameter 1
        played.Midi(224, 0xB0, 6, 64);
        played.Midi(225, 0xB0, 38, 3);
        played.Midi(230, 0xB0, 20, 64);  // not assigned: passed on
        played.RenderUntil(400);
        EXPECT_FLOAT_EQ(log.parameters[0], (100 << 7 | 5) / 16383.0f) << chunked;
        EXPECT_FLOAT_EQ(log.parameters[1], (64 << 7 | 3) / 16383.0f) << chunked;
        ASSERT_EQ(log.midiCount, 1) << chunked << ": only the unassigned controller reaches the plug-in";
        EXPECT_EQ(log.midi[0].bytes[1], 20);
    }
}

TEST(HostedPlugin, APatchCarryingThePluginLibraryLoadsItWhenItStarts) {
    TempFolder folder;
    PatchBuilder patch;
    ModuleRegistry::Current()->SetDataFolder(folder.Path() + "/");
    auto library = std::make_unique<imbedded_file>();
    library->path = "C:\\Plugins\\Echo.so";
    std::ifstream in(TestVstPlugin("Echo"), std::ios::binary);
    library->contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    patch.Document().embeddedFiles.push_back(std::move(library));
    auto& module = static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Hosted"));
    module.pluginFileName = "echo.so";  // names compare without regard to case
    CUG& io = *patch.Patch().IoModule();
    SpareOf(io).Connect(*module.FindPlug("MIDI In"));
    module.FindPlug("Signal Out")->Connect(SpareOf(io));
    PlayedPatch played(patch, 64);
    ASSERT_TRUE(module.wrapper.IsLoaded());
    EXPECT_EQ(module.pluginPath, folder.File("Echo.so"));
    EXPECT_EQ(PlugsNamed(module, "Signal Out").size(), 2u);
    played.Midi(100, 0x90, 60, 100);
    played.RenderUntil(300);
    EXPECT_EQ(FirstNot(played.Output(0), 0.0f), 100u);
}

/// Counts the value notifications of a module.
struct ValueWatch : Notifiable {
    void OnNotify(Notifier*, int code, std::intptr_t) override { changes += code == NC_VALUE_CHANGED; }
    int changes = 0;
};

TEST(HostedPlugin, AMisbehavingPluginNeverTakesTheHostDown) {
    HostedPatch hosted(TestVstPlugin("Misbehaving"));
    ASSERT_TRUE(hosted.loaded);
    ValueWatch watch;
    hosted.module.Subscribe(&watch);
    hosted.Wire();
    PlayedPatch played(hosted.patch, 100);
    played.RenderUntil(100);
    // Of all it sent during its one call of 100 samples, only the sound events came out: at
    // their sample, and those outside the call at its edges. Events from its own thread, or
    // before it was processing, never did.
    EXPECT_EQ(played.SentMidi(), (std::vector<Sent>{{0, {0x90, 62, 99}}, {5, {0x90, 61, 99}}, {99, {0x90, 63, 99}}}));
    // Its automation from another thread waited for the user-interface thread's idle call.
    EXPECT_EQ(watch.changes, 0);
    played.Effect()->dispatcher(played.Effect(), effIdle, 0, 0, nullptr, 0.0f);
    EXPECT_GT(watch.changes, 0);
    hosted.module.Unsubscribe(&watch);
}

TEST(HostedPlugin, APluginThatAsksForIdleCallsGetsThemFromTheIdlePassesWhileItWantsThem) {
    HostedPatch hosted(TestVstPlugin("Requests"));  // asks when opened, before the patch plays
    ASSERT_TRUE(hosted.loaded);
    hosted.Wire();
    PlayedPatch played(hosted.patch, 64);
    played.RenderUntil(128);
    const TestVstPluginLog& log = LogOf(hosted.module);
    EXPECT_EQ(log.idleCalls, 0) << "only the user-interface thread calls it";
    for (int i = 0; i < 6; ++i) played.Effect()->dispatcher(played.Effect(), effIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(log.idleCalls, 3) << "called until it answered 0";
}

TEST(HostedPlugin, CanDoAsksThePluginWithTheTextCutSaveForOneThatSendsMidiWithoutSaying) {
    HostedPatch requests(TestVstPlugin("Requests"));  // its ID is "RNBW"
    HostedPatch echo(TestVstPlugin("Echo"));
    ASSERT_TRUE(requests.loaded && echo.loaded);
    const VST_Wrapper& wrapper = requests.module.wrapper;
    const TestVstPluginLog& log = LogOf(requests.module);
    EXPECT_TRUE(wrapper.CanDo("sendVstMidiEvent"));
    EXPECT_EQ(log.canDoCalls, 0) << "answered without asking";
    EXPECT_TRUE(wrapper.CanDo("receiveVstMidiEvent"));
    EXPECT_FALSE(wrapper.CanDo(std::string(60, 'y')));
    EXPECT_EQ(log.canDoCalls, 2);
    EXPECT_EQ(std::string(log.canDoText), std::string(VST_Wrapper::kCanDoLength, 'y'));
    EXPECT_FALSE(echo.module.wrapper.CanDo("sendVstMidiEvent")) << "any other plug-in is asked";
    EXPECT_EQ(LogOf(echo.module).canDoCalls, 1);
}

/// An application whose option loads hosted plug-ins from a private copy.
struct PrivateCopyHost : DocumentHost {
    bool StopEngineForEdit() override { return false; }
    void RestartEngine() override {}
    void WantIdle(CDocOb&) override {}
    bool PrivateCopyOption() const override { return true; }
};

bool Loaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

TEST(HostedPlugin, WithThePrivateCopyOptionACopyIsLoadedAndRemovedWhenThePluginIsUnloaded) {
    TempFolder folder;
    const std::string library = folder.File("Echo.so");
    std::filesystem::copy_file(TestVstPlugin("Echo"), library);
    PatchBuilder patch;
    PrivateCopyHost host;
    patch.Document().root->documentHost = &host;
    auto& module = static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Hosted"));
    ASSERT_TRUE(module.LoadPlugin(library));
    EXPECT_EQ(module.pluginPath, library);
    EXPECT_TRUE(Loaded(library + ".tmp"));
    EXPECT_FALSE(Loaded(library)) << "the file itself stays free to be replaced";
    module.wrapper.Unload();
    EXPECT_FALSE(std::filesystem::exists(library + ".tmp"));

    patch.Document().root->documentHost = nullptr;  // the plug-in's own answer: no copy
    ASSERT_TRUE(module.LoadPlugin(library));
    EXPECT_TRUE(Loaded(library));
    EXPECT_FALSE(std::filesystem::exists(library + ".tmp"));
}

TEST(HostedPlugin, TheParameterListHasTheNamedParametersThenTheProgramNameAndProgram) {
    HostedPatch hosted(TestVstPlugin("Requests"));
    ASSERT_TRUE(hosted.loaded);
    Ctl_VST_Plugin& module = hosted.module;
    const auto& list = module.parameterList;
    ASSERT_EQ(list.size(), 42u);
    EXPECT_EQ(list[2], nullptr) << "named \"invalid index\"";
    EXPECT_NE(list[20], nullptr) << "unnamed, but not above index 32";
    EXPECT_EQ(list[35], nullptr) << "unnamed above index 32";
    EXPECT_EQ(list[40]->Name(), "Program Name");
    EXPECT_EQ(list[41]->Name(), "Program");
    int walked = 0;
    it_parameter_vst walk = module.PluginParameters();
    for (walk.First(); !walk.IsDone(); walk.Next()) ++walked;
    EXPECT_EQ(walked, 40);
    EXPECT_EQ(module.state.parameterAssignments[2], 0) << "an empty entry has no assignment";
    EXPECT_EQ(module.state.parameterAssignments[3], -65536) << "unassigned";

    // Found by name among the module's parameters, apart from its plugs; values go to the plug-in.
    generic_parameter* third = module.FindParameter("Param 3", 1);
    ASSERT_EQ(third, list[3].get());
    third->SetNormalisedValue(0.5f);
    EXPECT_FLOAT_EQ(module.wrapper.GetParameter(3), 0.5f);
    EXPECT_EQ(third->DisplayText(), "50");
    EXPECT_EQ(third->UnitLabel(), "%");
    ValueWatch watch;
    third->Subscribe(&watch);
    module.Automate(3, 0.25f);  // the plug-in moved it
    EXPECT_EQ(watch.changes, 1);
    third->Unsubscribe(&watch);
    module.FindParameter("Program", 1)->SetValueText("2");
    EXPECT_EQ(module.wrapper.GetProgram(), 2);
    EXPECT_EQ(module.FindParameter("Program Name", 1)->ValueText(), "Third");
    module.FindParameter("Program", 1)->SetValueText("0");

    // A controller given to the parameter is what the unit automates it by.
    third->SetMidiController(7);
    EXPECT_EQ(module.state.parameterAssignments[3], 7 << 16);
    EXPECT_EQ(third->MidiController(), 7);
    EXPECT_EQ(third->MidiNrpn(), 0);
    hosted.patch.Set(module, "MIDI Automation", "1");
    hosted.Wire();
    PlayedPatch played(hosted.patch, 64);
    played.Midi(10, 0xB0, 7, 127);
    played.RenderUntil(128);
    EXPECT_FLOAT_EQ(module.wrapper.GetParameter(3), (127 << 7) / 16383.0f);
}

TEST(HostedPlugin, StateIsSavedInThePatchAndGivenBackWhenItIsRead) {
    std::vector<std::uint8_t> stored;
    {
        HostedPatch hosted(TestVstPlugin("Echo"));
        ASSERT_TRUE(hosted.loaded);
        hosted.module.wrapper.SetProgram(1);
        hosted.module.wrapper.SetParameter(2, 0.75f);
        hosted.module.wrapper.SetProgramName("Renamed");
        stored = hosted.patch.Store();
        hosted.module.wrapper.SetParameter(2, 0.0f);
    }
    PatchBuilder reader;  // holds the registry
    ModuleRegistry::Current()->AddPluginLibrary(TestVstPlugin("Echo"));
    auto document = LoadDocument(stored);
    Ctl_VST_Plugin* module = nullptr;
    for (auto& child : document->root->FirstContainerChild()->children) {
        if (auto* found = dynamic_cast<Ctl_VST_Plugin*>(child.get())) module = found;
    }
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->state.currentProgram, 1);
    EXPECT_EQ(module->state.programs.at(1).name, "Renamed");
    module->LoadByReference();
    ASSERT_TRUE(module->wrapper.IsLoaded());
    EXPECT_EQ(module->wrapper.GetProgram(), 1);
    EXPECT_EQ(module->wrapper.GetParameter(2), 0.75f);
    EXPECT_EQ(module->wrapper.ProgramName(1), "Renamed");
}

TEST(HostedPlugin, QuorvelHostingACopyOfItselfWithAPassThroughPatchIsBitExact) {
    TempFolder folder;
    const std::string copy = folder.File("Pass.so");
    std::filesystem::copy_file(QV_PLUGIN_PATH, copy);
    {
        PatchBuilder pass;
        pass.PassThrough(2, true);
        const std::vector<std::uint8_t> bytes = pass.Store();
        std::ofstream(folder.File("Pass.dat"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                        static_cast<std::streamsize>(bytes.size()));
    }
    HostedPatch hosted(copy);
    ASSERT_TRUE(hosted.loaded);
    ASSERT_EQ(PlugsNamed(hosted.module, "Signal in").size(), 2u);
    CUG& io = *hosted.patch.Patch().IoModule();
    CUG& oscillator = hosted.patch.Add("Oscillator", "Source");
    hosted.patch.Set(oscillator, "Waveform", "0");
    oscillator.FindPlug("Audio Out")->Connect(*PlugsNamed(hosted.module, "Signal in")[0]);
    PlugsNamed(hosted.module, "Signal Out")[0]->Connect(SpareOf(io));
    oscillator.FindPlug("Audio Out")->Connect(SpareOf(io));
    PlayedPatch played(hosted.patch, 100);
    played.RenderUntil(2000);
    EXPECT_LT(FirstNot(played.Output(1), 0.0f), 2000u) << "the source sounds";
    EXPECT_EQ(played.Output(0), played.Output(1));
}

/// The state a module stores for its plug-in.
HostedPluginState StoredState(Ctl_VST_Plugin& module) {
    Archive ar = Archive::OpenForStoring();
    module.Serialize(ar);
    return module.state;
}

TEST(HostedPlugin, ARealPluginFromTheSystemLoadsRunsAndKeepsItsStateInThePatch) {
    const std::string library = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";
    if (!std::filesystem::exists(library)) {
        GTEST_SKIP() << library << " is not installed (Debian package dragonfly-reverb-vst, scripts/setup.sh)";
    }
    HostedPluginState saved;
    {
        // The mode bits only: the low six bits record exceptions raised since, by any code.
        constexpr unsigned kModeBits = ~0x3Fu;
        const unsigned floatMode = _mm_getcsr() & kModeBits;
        HostedPatch hosted(library);
        ASSERT_TRUE(hosted.loaded);
        EXPECT_EQ(_mm_getcsr() & kModeBits, floatMode) << "the plug-in's floating-point mode stays its own";
        ASSERT_GE(PlugsNamed(hosted.module, "Signal in").size(), 1u);
        CUG& oscillator = hosted.patch.Add("Oscillator", "Source");
        oscillator.FindPlug("Audio Out")->Connect(*PlugsNamed(hosted.module, "Signal in")[0]);
        hosted.Wire();
        PlayedPatch played(hosted.patch, 256);
        played.RenderUntil(44100);
        double energy = 0.0;
        for (float sample : played.Output(0)) {
            ASSERT_TRUE(std::isfinite(sample));
            energy += static_cast<double>(sample) * sample;
        }
        EXPECT_GT(energy, 0.0) << "the reverb sounds";
        saved = StoredState(hosted.module);
    }
    EXPECT_GT(saved.parameterCount + static_cast<int>(saved.bankChunk.size()), 0);
    // A module read from a patch gives the plug-in its stored state, and the plug-in then has it.
    PatchBuilder registryHeld;
    ModuleRegistry::Current()->AddPluginLibrary(library);
    Ctl_VST_Plugin read;
    read.pluginFileName = std::filesystem::path(library).filename().string();
    read.state = saved;
    read.LoadByReference();
    ASSERT_TRUE(read.wrapper.IsLoaded());
    EXPECT_EQ(StoredState(read), saved);
}

}  // namespace
