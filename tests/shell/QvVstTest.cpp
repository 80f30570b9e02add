// The plug-in shell as a host sees it: every check goes through the AEffect record and its
// dispatcher, never through the C++ methods.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "document/registry/ModuleRegistry.h"
#include "shell/HostRecorder.h"
#include "shell/PatchFixture.h"
#include "platform/vst2/BlockEvents.h"
#include "shell/QvVst.h"
#include "support/InstrumentPatch.h"
#include "support/PatchBuilder.h"

namespace {

/// One plug-in instance built around a fixture's patch, closed like a host closes it.
class Plugin {
public:
    // The document refers to module types owned by the fixture, so the fixture must be declared
    // before the Plugin and is then destroyed after it.
    explicit Plugin(PatchFixture& fixture) {
        bool failed = false;
        auto* vst = new QvVst(&HostRecorder::Callback, failed, fixture.Build());
        EXPECT_FALSE(failed);
        effect = vst->getAeffect();
    }
    // Nothing here deletes the QvVst: effClose is the last call made through the record, and
    // effect must not be used after it.
    ~Plugin() { Dispatch(effClose); }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    VstIntPtr CanDo(const char* text) { return Dispatch(effCanDo, 0, 0, const_cast<char*>(text)); }
    /// The rate the instance's engines are built for.
    float EngineRate() const { return static_cast<QvVst*>(static_cast<AudioEffect*>(effect->object))->app.SampleRate(); }

    AEffect* effect;
};

TEST(QvVst, UniqueIdComesFromThePluginIdPaddedWithSpaces) {
    // Each character is added after multiplying the sum so far by 256, and a fifth or later one is
    // dropped. For the last case this gives -5823, -1490622 and -381599165, which is 0xE9414243 in
    // 32 bits. Its literal is split because A, B and C are hexadecimal digits and would otherwise
    // join the escape.
    const struct {
        const char* pluginId;
        VstInt32 expected;
    } cases[] = {
        {"", 0x20202020},
        {"ABCD", 0x41424344},
        {"AB", 0x41422020},
        {"ABCDEF", 0x41424344},
        // Characters count as signed bytes: 0xE9 is -23.
        {"\xE9" "ABC", static_cast<VstInt32>(((-23 * 256 + 0x41) * 256 + 0x42) * 256 + 0x43)},
    };
    for (const auto& c : cases) {
        HostRecorder host;
        PatchFixture fixture;
        fixture.pluginId = c.pluginId;
        Plugin plugin(fixture);
        EXPECT_EQ(plugin.effect->uniqueID, c.expected) << '"' << c.pluginId << '"';
    }
}

TEST(QvVst, ReportsOneProgramUnlessThePatchHasAPatchSelectModule) {
    for (const bool patchSelect : {false, true}) {
        HostRecorder host;
        PatchFixture fixture;
        fixture.programCount = 16;
        // The document counts 16 programs in both rounds, so the change in numPrograms can come
        // only from the selector module.
        fixture.patchSelect = patchSelect;
        Plugin plugin(fixture);
        EXPECT_EQ(plugin.effect->numPrograms, patchSelect ? 16 : 1);
    }
}

TEST(QvVst, FlagsFollowTheDocumentOptions) {
    const struct {
        int optionFlags;
        bool canMono;
        VstInt32 expectedFlags;
        VstIntPtr category;
    } cases[] = {
        {0, true, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanMono, kPlugCategEffect},
        {0, false, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks, kPlugCategEffect},
        {1, true, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanMono | effFlagsIsSynth,
         kPlugCategSynth},
    };
    for (const auto& c : cases) {
        HostRecorder host;
        PatchFixture fixture;
        fixture.optionFlags = c.optionFlags;
        fixture.canMono = c.canMono;
        Plugin plugin(fixture);
        // The whole word is compared, so a flag too many fails as well as a missing one. Option
        // value 1 turns on both the synth flag and the synth category, while canMono changes
        // effFlagsCanMono alone.
        EXPECT_EQ(plugin.effect->flags, c.expectedFlags);
        EXPECT_EQ(plugin.Dispatch(effGetPlugCategory), c.category);
        EXPECT_EQ(plugin.Dispatch(effGetVendorVersion), 1);
    }
}

TEST(QvVst, TheOpenEditorDrainsTheRefreshQueueAndThePluginWhileItIsClosed) {
    // Declared before the plug-in and so destroyed after it: the queue holds a plain pointer to
    // this object.
    struct Counted : Refreshable {
        int refreshes = 0;
        void Refresh() override { ++refreshes; }
    } counted;
    PatchFixture fixture;
    fixture.panelWidth = 321;
    fixture.panelHeight = 123;
    Plugin plugin(fixture);
    // The void pointer in the record is taken as an AudioEffect first and only then cast down,
    // because a direct cast to QvVst would not adjust the address if the base lay elsewhere in the
    // object.
    RefreshQueue& queue = static_cast<QvVst*>(static_cast<AudioEffect*>(plugin.effect->object))->app.refreshQueue;
    // The plug-in answers with a pointer to its own rectangle. The values are listed as top, left,
    // bottom, right, so the height of 123 comes before the width of 321, and no answer gives an
    // empty list that fails the comparison.
    const auto rect = [&] {
        ERect* answer = nullptr;
        EXPECT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, &answer), 1);
        return answer != nullptr ? std::vector<int>{answer->top, answer->left, answer->bottom, answer->right}
                                 : std::vector<int>{};
    };
    EXPECT_EQ(rect(), (std::vector<int>{0, 0, 123, 321}));

    queue.Queue(&counted);
    plugin.Dispatch(effIdle);
    EXPECT_EQ(counted.refreshes, 1);
    // No window to open in: the panel opens all the same.
    EXPECT_EQ(plugin.Dispatch(effEditOpen), 1);
    EXPECT_EQ(rect(), (std::vector<int>{0, 0, 123, 321}));
    // While the editor is open effIdle must leave this request queued, so the count stays at 1
    // until effEditIdle raises it to 2.
    queue.Queue(&counted);
    plugin.Dispatch(effIdle);
    EXPECT_EQ(counted.refreshes, 1);
    plugin.Dispatch(effEditIdle);
    EXPECT_EQ(counted.refreshes, 2);
    plugin.Dispatch(effEditClose);
    // After closing, the roles are swapped: effEditIdle leaves the count at 2 and the same waiting
    // request is served by effIdle.
    queue.Queue(&counted);
    plugin.Dispatch(effEditIdle);
    EXPECT_EQ(counted.refreshes, 2);
    plugin.Dispatch(effIdle);
    EXPECT_EQ(counted.refreshes, 3);
}

TEST(QvVst, CanDoAnswersFromTheMidiPlugsAndComparesExactly) {
    // The answers are 1 for yes, -1 for a known ability this patch lacks and 0 for an unknown
    // text. The receive text with one letter less and one letter more must both give 0, which a
    // comparison by prefix would get wrong.
    const struct {
        bool midiIn, midiOut;
        const char* text;
        VstIntPtr expected;
    } cases[] = {
        {false, false, "receiveVstMidiEvent", -1}, {true, false, "receiveVstMidiEvent", 1},
        {false, false, "sendVstMidiEvent", -1},    {false, true, "sendVstMidiEvent", 1},
        {true, true, "receiveVstMidiEven", 0},     {true, true, "receiveVstMidiEvents", 0},
        {true, true, "bypass", 0},
    };
    for (const auto& c : cases) {
        HostRecorder host;
        PatchFixture fixture;
        fixture.midiInput = c.midiIn;
        fixture.midiOutput = c.midiOut;
        Plugin plugin(fixture);
        EXPECT_EQ(plugin.CanDo(c.text), c.expected) << c.text << " in=" << c.midiIn << " out=" << c.midiOut;
    }
}

TEST(QvVst, PinsCountVisibleAudioPlugsAndPairOnlyAnEvenNumberAsStereo) {
    // Option value 2 asks for stereo pairs. Six outputs pair up, but with five or one a pin would
    // be left without a partner, so the pin is not marked as stereo. Six outputs without the
    // option stay single too.
    const struct {
        int outputs;
        int optionFlags;
        VstInt32 pinFlags;
    } cases[] = {
        {6, 2, kVstPinIsActive | kVstPinIsStereo},
        {5, 2, kVstPinIsActive},
        {6, 0, kVstPinIsActive},
        {1, 2, kVstPinIsActive},
    };
    for (const auto& c : cases) {
        HostRecorder host;
        PatchFixture fixture;
        // No case has three outputs, so an input count reported in place of the output count
        // cannot pass.
        fixture.audioInputs = 3;
        fixture.audioOutputs = c.outputs;
        fixture.optionFlags = c.optionFlags;
        Plugin plugin(fixture);
        // The unconnected spares are not pins.
        EXPECT_EQ(plugin.effect->numInputs, 3);
        EXPECT_EQ(plugin.effect->numOutputs, c.outputs);
        VstPinProperties pin;
        // Filled with a pattern other than zero, so that a field the plug-in leaves unwritten is
        // noticed, arrangementType above all, which is expected to be 0.
        std::memset(&pin, 0x55, sizeof pin);
        // The last output is the one asked for, since it is the one left over when the number is
        // odd.
        ASSERT_EQ(plugin.Dispatch(effGetOutputProperties, c.outputs - 1, 0, &pin), 1);
        EXPECT_EQ(pin.flags, c.pinFlags) << c.outputs << " outputs";
        EXPECT_EQ(pin.arrangementType, 0);
    }
}

TEST(QvVst, PinLabelsAreCutAndUnknownPinsRefused) {
    HostRecorder host;
    PatchFixture fixture;
    fixture.audioOutputs = 2;
    // The pin name becomes 72 characters long with its " 1" added. The label keeps 63 and the
    // short label 7, which leaves room for the terminating zero in fields of 64 and 8.
    fixture.outputName = std::string(70, 'x');
    Plugin plugin(fixture);
    VstPinProperties pin{};
    ASSERT_EQ(plugin.Dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(std::string(pin.label), std::string(63, 'x'));
    EXPECT_EQ(std::string(pin.shortLabel), std::string(7, 'x'));
    // Index 2 is the first past the two outputs. The patch does have a spare output plug there,
    // but it is not a pin and must be refused like the negative index.
    EXPECT_EQ(plugin.Dispatch(effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(plugin.Dispatch(effGetOutputProperties, -1, 0, &pin), 0);
}

TEST(QvVst, NamesComeFromThePatchCutToTheirLimits) {
    HostRecorder host;
    PatchFixture fixture;
    fixture.title = std::string(40, 'n');
    Plugin plugin(fixture);
    char text[256];
    // With no zero in the buffer beforehand, the text can end at 31 characters only if the plug-in
    // wrote the terminator itself.
    std::memset(text, 0x55, sizeof text);
    EXPECT_EQ(plugin.Dispatch(effGetEffectName, 0, 0, text), 1);
    EXPECT_EQ(std::string(text), std::string(31, 'n'));
    EXPECT_EQ(plugin.Dispatch(effGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Test Vendor");
    EXPECT_EQ(plugin.Dispatch(effGetProductString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Test Product");
}

TEST(QvVst, ProgramsOutsideTheRangeAreIgnored) {
    HostRecorder host;
    PatchFixture fixture;
    // Without the selector the plug-in would report a single program, and program 3 would be out
    // of range.
    fixture.patchSelect = true;
    fixture.programCount = 4;
    Plugin plugin(fixture);
    plugin.Dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(plugin.Dispatch(effGetProgram), 3);
    // With four programs the last index is 3. Both neighbours of the range, 4 and -1, must leave
    // program 3 selected rather than being clamped to 3 or 0.
    plugin.Dispatch(effSetProgram, 0, 4);
    plugin.Dispatch(effSetProgram, 0, -1);
    EXPECT_EQ(plugin.Dispatch(effGetProgram), 3);
}

// Every resume rebuilds the engine and ends by asking for idle calls, so the host's count of
// idle requests shows how often the plug-in went through resume.
TEST(QvVst, SampleRateChangesRebuildOnlyWhileResumedAndOnlyWhenTheRateDiffers) {
    HostRecorder host;
    PatchFixture fixture;
    Plugin plugin(fixture);
    // Construction itself makes one idle request, so the later checks count from here.
    const int afterConstruction = host.Count(audioMasterNeedIdle);
    EXPECT_EQ(afterConstruction, 1);

    plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);  // suspended: only stored
    EXPECT_EQ(host.Count(audioMasterNeedIdle), afterConstruction);

    // Resuming builds the engine with the rate stored above, which is why the engine rate is read
    // only after this call.
    plugin.Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(host.Count(audioMasterNeedIdle), afterConstruction + 1);
    EXPECT_EQ(plugin.EngineRate(), 48000.0f);

    plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);  // same rate: nothing
    EXPECT_EQ(host.Count(audioMasterNeedIdle), afterConstruction + 1);

    plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);  // resumed: suspend and resume
    // The count rises by one, not two, because only the resume half of the rebuild asks for idle
    // calls.
    EXPECT_EQ(host.Count(audioMasterNeedIdle), afterConstruction + 2);
    EXPECT_EQ(plugin.EngineRate(), 96000.0f);
}

TEST(QvVst, RatesNoAudioRunsAtLeaveTheRateInUse) {
    HostRecorder host;
    PatchFixture fixture;
    Plugin plugin(fixture);
    plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.Dispatch(effMainsChanged, 0, 1);
    const int rebuilds = host.Count(audioMasterNeedIdle);
    // NaN compares false with everything, so a check that only rejects rates below or above its
    // limits would let it through, and it also differs from the rate in use. The list has 999 as
    // its highest refused low rate, and 8000 is accepted below.
    for (const float rate : {0.0f, -44100.0f, 0.5f, 999.0f, 1e12f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
        plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ(plugin.EngineRate(), 48000.0f) << rate;
    }
    // The rate alone could have been changed and put back. An unchanged count shows that no rate
    // in the list caused a rebuild.
    EXPECT_EQ(host.Count(audioMasterNeedIdle), rebuilds);
    plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 8000.0f);
    EXPECT_EQ(plugin.EngineRate(), 8000.0f);
}

TEST(QvVst, ResumeAsksForMidiOnlyWhenThePatchHasAMidiInput) {
    for (const bool midiIn : {false, true}) {
        HostRecorder host;
        PatchFixture fixture;
        fixture.midiInput = midiIn;
        Plugin plugin(fixture);
        plugin.Dispatch(effMainsChanged, 0, 1);
        // The count covers construction as well as the resume, so 1 means that the request is made
        // on resume and not a second time elsewhere.
        EXPECT_EQ(host.Count(audioMasterWantMidi), midiIn ? 1 : 0);
    }
}

TEST(QvVst, BlocksWithoutAnEngineAreSilent) {
    HostRecorder host;
    PatchFixture fixture;
    Plugin plugin(fixture);
    float left[64], right[64];
    float* outputs[] = {left, right};
    // Neither value is zero and the channels differ, so silence can be told from untouched
    // buffers. It must run again before the second call, because the first one clears both
    // channels.
    auto fill = [&] {
        std::fill(std::begin(left), std::end(left), 0.25f);
        std::fill(std::begin(right), std::end(right), -0.5f);
    };
    // Before resume there is no engine: a replacing host gets silence, an accumulating one
    // keeps what its buffers hold.
    fill();
    // The same arrays serve as input and output, as with a host that works in place.
    plugin.effect->processReplacing(plugin.effect, outputs, outputs, 64);
    EXPECT_TRUE(std::all_of(std::begin(left), std::end(left), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(std::all_of(std::begin(right), std::end(right), [](float x) { return x == 0.0f; }));
    fill();
    // Since the inputs are these same buffers, adding the input to the output would turn 0.25 into
    // 0.5.
    plugin.effect->process(plugin.effect, outputs, outputs, 64);
    EXPECT_TRUE(std::all_of(std::begin(left), std::end(left), [](float x) { return x == 0.25f; }));
}

// The host's audio thread sets parameters, sends notes and runs blocks; its user-interface
// thread suspends and resumes thousands of times, switches programs and restores state; and a
// careless third thread does the same kind of work at the same time. Nothing may deadlock or
// touch an engine being torn down (CI also runs this under ThreadSanitizer).
TEST(QvVst, SuspendAndResumeInterleaveSafelyWithAudioCalls) {
    static std::atomic<int> eventsBack{0};
    // The callback has to be a plain function pointer, so the lambda captures nothing and can
    // reach only static data. The counter is atomic because calls may come from several threads.
    auto quietHost = [](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) -> VstIntPtr {
        if (opcode == audioMasterProcessEvents) eventsBack += static_cast<const VstEvents*>(ptr)->numEvents;
        return opcode == audioMasterVersion ? 2400 : 0;
    };
    PatchBuilder patch;
    BuildInstrumentPatch(patch);
    bool failed = false;
    auto* vst = new QvVst(quietHost, failed, patch.TakeDocument());
    ASSERT_FALSE(failed);
    AEffect* effect = vst->getAeffect();
    // The threads take remainders by numParams, so it must not be zero.
    ASSERT_GE(effect->numParams, 4);
    ASSERT_GT(effect->numPrograms, 1);
    effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    void* data = nullptr;
    const auto size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0);
    // Copied because the pointer refers to memory of the plug-in, which a later effGetChunk may
    // replace. From here on only the careless thread writes to data, so the test adds no race of
    // its own.
    const std::vector<std::uint8_t> bank(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float left[64] = {}, right[64] = {};
        float* channels[] = {left, right};
        BlockEvents events(2);
        for (int i = 0; !stop.load(); ++i) {
            effect->setParameter(effect, i % effect->numParams, static_cast<float>(i % 11) / 10.0f);
            events.Clear();
            events.Add(i % 64, {0x90, static_cast<std::uint8_t>(48 + i % 24), 100});
            // The key released is the one started 12 blocks earlier: at i = 30 key 54 starts and
            // key 66, started at i = 18, ends. The two offsets run in opposite directions through
            // the 64 frames, so in half of the blocks the events are added out of time order.
            events.Add(63 - i % 64, {0x80, static_cast<std::uint8_t>(48 + (i + 12) % 24), 0});
            effect->dispatcher(effect, effProcessEvents, 0, 0, events.List(), 0);
            effect->processReplacing(effect, channels, channels, 64);
        }
    });
    std::thread careless([&] {
        // Each thread restores from its own copy, since effSetChunk takes a pointer that is not
        // const.
        std::vector<std::uint8_t> chunk = bank;
        char text[64];
        for (int i = 0; !stop.load(); ++i) {
            effect->dispatcher(effect, effSetProgram, 0, i % 3, nullptr, 0);
            effect->dispatcher(effect, effGetParamDisplay, i % effect->numParams, 0, text, 0);
            // Index 1 asks for the current program alone, where the bank above was fetched with
            // index 0.
            effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0);
            if (i % 5 == 0) effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0);
            effect->dispatcher(effect, effIdle, 0, 0, nullptr, 0);
        }
    });
    std::vector<std::uint8_t> chunk = bank;
    for (int i = 0; i < 2000; ++i) {
        // Even rounds resume and odd ones suspend. The first resume meets an engine that is
        // already running, and the last round, 1999, leaves the plug-in suspended.
        effect->dispatcher(effect, effMainsChanged, 0, (i + 1) % 2, nullptr, 0);
        effect->dispatcher(effect, effSetProgram, 0, i % 4, nullptr, 0);
        // Multiples of three are odd and even in turn, so state is restored both while resumed and
        // while suspended.
        if (i % 3 == 0) effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0);
    }
    // Both threads must have ended before effClose, as they still call through the record. No
    // assertion may return between their start and the joins, because destroying a running
    // std::thread ends the process.
    stop = true;
    audio.join();
    careless.join();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

TEST(QvVst, InstancesShareOneModuleRegistryUntilTheLastCloses) {
    HostRecorder host;
    PatchFixture first, second;
    // Held by pointer so that each instance can be closed at a chosen moment, while both fixtures
    // live to the end of the test.
    auto a = std::make_unique<Plugin>(first);
    auto b = std::make_unique<Plugin>(second);
    EXPECT_EQ(ModuleRegistry::HoldCount(), 2);
    // Acquire adds a hold of its own, so each call is paired with a Release. Otherwise the count
    // would never get back to 0.
    const ModuleRegistry* shared = &ModuleRegistry::Acquire();
    ModuleRegistry::Release();
    a.reset();
    EXPECT_EQ(ModuleRegistry::HoldCount(), 1);
    EXPECT_EQ(&ModuleRegistry::Acquire(), shared);
    ModuleRegistry::Release();
    b.reset();
    EXPECT_EQ(ModuleRegistry::HoldCount(), 0);
}

/// An instance around the fixture's patch carrying the given files, for a host that closes it.
AEffect* StartWithFiles(PatchFixture& fixture, std::initializer_list<std::pair<const char*, std::vector<std::uint8_t>>> files) {
    auto document = fixture.Build();
    for (const auto& [path, contents] : files) {
        auto file = std::make_unique<imbedded_file>();
        file->path = path;
        file->contents = contents;
        document->embeddedFiles.push_back(std::move(file));
    }
    // The record is returned without a Plugin around it, so the caller has to send effClose itself
    // or the instance keeps its hold on the registry.
    bool failed = false;
    auto* vst = new QvVst(&HostRecorder::Callback, failed, std::move(document));
    EXPECT_FALSE(failed);
    return vst->getAeffect();
}

TEST(QvVst, TheFirstPatchToCarryFilesServesEveryInstanceOfTheProcess) {
    HostRecorder host;
    PatchFixture first, second, third;
    // This instance carries no files and so must not take the place of the first patch that does.
    AEffect* a = StartWithFiles(first, {});
    AEffect* b = StartWithFiles(second, {{"C:\\Samples\\kick.wav", {1, 2, 3}}});
    AEffect* c = StartWithFiles(third, {{"kick.wav", {9}}, {"snare.wav", {4}}});
    const ModuleRegistry& registry = *ModuleRegistry::Current();
    // The file is found by name and extension although its path has a folder. The answer is the
    // second instance's bytes, not the 9 of the third.
    EXPECT_EQ(registry.ReadDataFile("kick", "wav"), (std::vector<std::uint8_t>{1, 2, 3}));
    // The third patch's files are passed over as a whole: even a name the second one lacks is not
    // added.
    EXPECT_EQ(registry.ReadDataFile("snare", "wav"), std::nullopt);
    for (AEffect* effect : {a, b, c}) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    ASSERT_EQ(ModuleRegistry::HoldCount(), 0);

    // The files live as long as the registry: the next instance of the process starts afresh.
    PatchFixture fourth;
    AEffect* d = StartWithFiles(fourth, {{"snare.wav", {4}}});
    // The registry is asked for anew because the reference taken above ended with the last close.
    EXPECT_EQ(ModuleRegistry::Current()->ReadDataFile("kick", "wav"), std::nullopt);
    EXPECT_EQ(ModuleRegistry::Current()->ReadDataFile("snare", "wav"), (std::vector<std::uint8_t>{4}));
    d->dispatcher(d, effClose, 0, 0, nullptr, 0);
}

}  // namespace
