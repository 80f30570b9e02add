// A running network allocates and frees nothing per block: events, MIDI, state changes, adders,
// panel values and texts all work from memory reserved before the audio starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>

#include "document/model/SequencerDocuments.h"
#include "engine/EngineFixture.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "document/model/CControl.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"
#include "platform/vst2/BlockEvents.h"
#include "shell/QvVst.h"
#include "support/CountedCalls.h"
#include "support/PatchBuilder.h"

namespace {

using counted::allocations;
using counted::allocationsBeforeFailure;
using counted::counting;
using counted::frees;

/// Alternates between a running and a static output every few blocks, wakes itself through a
/// deferred call each block, and sends a note each block.
class Busy : public TestSource {
public:
    ug_base* Create() override { return new Busy; }
    void ListInterface(InterfaceObjectArray& list) override {
        TestSource::ListInterface(list);
        list.Add(midi, "MIDI", DR_OUT);
    }
    void Open() override {
        TestSource::Open();
        PostRunFunction(clock + 7, &Busy::Tick);
    }
    void Tick() {
        if (++ticks % 3 == 0) {
            SetRunning(1.0f);
        } else {
            SetStatic(static_cast<float>(ticks));
        }
        midi.Write(clock, UMidiMessage::Pack(0x90, ticks & 0x7F, 100));
        plug(1)->WakeReceivers();
        PostRunFunction(clock + 32, &Busy::Tick);
    }

    midi_output midi;
    int ticks = 0;
};

/// Reads audio and MIDI the way modules do: MIDI through events at their sample.
class Reader : public ug_base {
public:
    ug_base* Create() override { return new Reader; }
    void ListInterface(InterfaceObjectArray& list) override {
        list.Add(in, "In", DR_IN);
        list.Add(midiIn, "MIDI", DR_IN);
        list.Add(out, "Out", DR_OUT);
    }
    void Open() override {
        ug_base::Open();
        SetProcess(&Reader::Copy);
    }
    void Process(int count) noexcept override {
        PostMidi(midiIn, -1, 0);
        ug_base::Process(count);
    }
    void HandleEvent(ug_event* event) noexcept override {
        notes += event->type == UET_MIDI;
        ug_base::HandleEvent(event);
    }
    void Copy(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) out[offset + i] = in[offset + i] * 0.5f;
    }

    float* in = nullptr;
    float* out = nullptr;
    midi_input midiIn;
    int notes = 0;
};

using SteadyState = EngineFixture;

TEST_F(SteadyState, RunningANetworkAllocatesNothing) {
    Busy* sources[3];
    for (auto*& source : sources) source = &Add<Busy>(10);
    auto& reader = Add<Reader>(5);
    for (Busy* source : sources) {
        ASSERT_TRUE(ug_base::Connect(source->plug(0), reader.plug(0)));
        ASSERT_TRUE(ug_base::Connect(source->plug(1), reader.plug(1)));
    }
    reader.plug(0)->LastProxy()->owner->sortOrder = 8;
    reader.plug(1)->LastProxy()->owner->sortOrder = 8;
    Start();
    for (int block = 0; block < 10; ++block) master.Run(64);

    counting = true;
    for (int block = 0; block < 4000; ++block) {
        if (block % 50 == 0) {
            counting = false; // the panel's side of a notification may allocate; the audio side may not
            reader.plug(0)->SetValueFromString("1");
            counting = true;
        }
        master.Run(block % 2 ? 64 : 37);
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(frees, 0);
    EXPECT_EQ(master.EventPool().FallbackAllocations(), 0u);
    EXPECT_GT(reader.notes, 3 * 3000) << "the network did run";
}

/// A host that takes the plug-in's MIDI without keeping it, so the host side allocates nothing.
VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(SteadyStatePlugin, ProcessCallsWithMidiAllocateNothing) {
    PatchBuilder patch;
    patch.PassThrough(2, true);
    bool failed = false;
    auto* plugin = new QvVst(&QuietHost, failed, patch.TakeDocument());
    ASSERT_FALSE(failed);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);

    VstMidiEvent notes[8] = {};
    VstIntPtr storage[2 + 8] = {};
    auto* events = reinterpret_cast<VstEvents*>(storage);
    events->numEvents = 8;
    VstEvent** list = events->events;
    for (int i = 0; i < 8; ++i) {
        notes[i].type = kVstMidiType;
        notes[i].byteSize = 24;
        notes[i].deltaFrames = i * 30;
        notes[i].midiData[0] = static_cast<unsigned char>(i % 2 ? 0x80 : 0x90);
        notes[i].midiData[1] = 60;
        notes[i].midiData[2] = 100;
        list[i] = reinterpret_cast<VstEvent*>(&notes[i]);
    }
    std::vector<float> left(256), right(256);
    float* channels[] = {left.data(), right.data()};
    auto block = [&] {
        effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0);
        effect->processReplacing(effect, channels, channels, 256);
    };
    for (int i = 0; i < 10; ++i) block();
    counting = true;
    const long before = allocations, freedBefore = frees;
    for (int i = 0; i < 3000; ++i) block();
    counting = false;
    EXPECT_EQ(allocations - before, 0);
    EXPECT_EQ(frees - freedBefore, 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

/// A patch of voices played in the plug-in in blocks of 128 samples: a new note every block,
/// each held for ten, so that voices start, are stolen and sleep. Every fortieth block the
/// panel's and the host's side get their turn first, which may allocate and free; the blocks
/// themselves are counted.
class CountedVoices {
public:
    explicit CountedVoices(PatchBuilder& patch) {
        bool failed = false;
        auto* plugin = new QvVst(&QuietHost, failed, patch.TakeDocument());
        effect = plugin->getAeffect();
        EXPECT_FALSE(failed);
        effect->dispatcher(effect, effSetBlockSize, 0, 128, nullptr, 0);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    }
    ~CountedVoices() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }

    /// Plays `blocks` counted blocks after fifty that are not; `extra` adds messages to a
    /// block, `panelSide` runs before every fortieth.
    void Play(int blocks, const std::function<void(int)>& panelSide,
              const std::function<void(BlockEvents&, int)>& extra = nullptr) {
        for (int i = 0; i < 50; ++i) Block(i, extra);
        const long before = allocations, freedBefore = frees;
        for (int i = 0; i < blocks; ++i) {
            if (i % 40 == 0) {
                panelSide(i);
                effect->dispatcher(effect, effIdle, 0, 0, nullptr, 0);
            }
            counting = true;
            Block(i, extra);
            counting = false;
        }
        allocated = allocations - before;
        freed = frees - freedBefore;
    }

    AEffect* effect = nullptr;
    long allocated = 0;
    long freed = 0;
    float loudest = 0.0f;

private:
    void Block(int i, const std::function<void(BlockEvents&, int)>& extra) {
        events_.Clear();
        events_.Add(i % 128, {0x90, static_cast<std::uint8_t>(40 + i % 30), 100});
        events_.Add(127 - i % 100, {0x80, static_cast<std::uint8_t>(40 + (i + 20) % 30), 0});
        if (extra) extra(events_, i);
        effect->dispatcher(effect, effProcessEvents, 0, 0, events_.List(), 0);
        effect->processReplacing(effect, channels_, channels_, 128);
        for (float v : left_) loudest = std::max(loudest, std::abs(v));
    }

    BlockEvents events_{8};
    std::vector<float> left_ = std::vector<float>(128), right_ = std::vector<float>(128);
    float* channels_[2] = {left_.data(), right_.data()};
};

TEST(SteadyStatePlugin, PlayingVoicesAndChangingPanelValuesAndTextsAllocateNothing) {
    // Eight voices of note source, oscillator, multistage envelope and amplifier; a slider sets
    // the pulse width; a text entry and the envelope's segments take new texts.
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    patch.Set(patch.Patch(), "Polyphony", "8");
    CUG& notes = patch.Add("Midi to CV", "Notes");
    CUG& osc = patch.Add("Oscillator", "Osc");
    CUG& amp = patch.Add("VCA", "Amp");
    auto* width = dynamic_cast<CControl*>(&patch.Add("Slider", "Width"));
    auto* label = dynamic_cast<CControl*>(&patch.Add("Text Entry", "Label"));
    auto* shape = dynamic_cast<CControl*>(&patch.Add("Multistage Env", "Shape"));
    SpareOf(io).Connect(*notes.FindPlug("MIDI In"));
    patch.Connect(notes, "Pitch", osc, "Pitch");
    patch.Connect(*width, "Signal Out", osc, "Pulse Width");
    patch.Connect(osc, "Audio Out", amp, "Signal");
    patch.Connect(notes, "Gate", *shape, "Gate");
    patch.Connect(*shape, "Signal Out", amp, "Volume");
    amp.FindPlug("Output")->Connect(SpareOf(io));
    CountedVoices played(patch);
    played.Play(3000, [&](int i) {
        width->SetProgramValueText(-1, std::to_string(i % 10));
        label->SetProgramValueText(-1, "A label long enough to live on the heap, number " + std::to_string(i));
        shape->SetProgramValueText(-1, "(0,0)(" + std::to_string(1 + i % 7) + ",10)(20,5)(30,0)");
        played.effect->setParameter(played.effect, 0, static_cast<float>(i % 7) / 7.0f);
    });
    EXPECT_EQ(played.allocated, 0);
    EXPECT_EQ(played.freed, 0) << "the audio thread frees nothing either, texts included";
}

TEST(SteadyStatePlugin, EveryNewModulePlayingAndChangingAllocatesNothing) {
    // Eight voices of note source, phase-distortion oscillator, waveshaper and delay line; an
    // oscillator modulates the delay time, a slider sets its feedback; the delay's time, the
    // oscillator's shapes and the shaper's formula change while the voices play. The host's MIDI
    // also goes through the MIDI modules, the sound into the analysers, and the programming
    // tools sit beside them, and the logic family counts and gates slow clocks.
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    patch.Set(patch.Patch(), "Polyphony", "8");
    CUG& notes = patch.Add("Midi to CV", "Notes");
    CUG& osc = patch.Add("Phase Dist Osc", "Osc");
    CUG& wobble = patch.Add("Oscillator", "Wobble");
    auto* shaper = dynamic_cast<CControl*>(&patch.Add("WaveShaper2", "Shaper"));
    CUG& delay = patch.Add("Delay", "Echo");
    auto* feedback = dynamic_cast<CControl*>(&patch.Add("Slider", "Feedback"));
    CUG& thrasher = patch.Add("Thrasher", "Thrasher");
    CUG& programmer = patch.Add("GenProg", "Programmer");
    patch.Add("GenProg Trigger", "Trigger");
    SpareOf(io).Connect(*notes.FindPlug("MIDI In"));
    patch.Connect(notes, "Pitch", osc, "Pitch");
    patch.Connect(notes, "Gate", osc, "Modulation Depth");
    patch.Connect(osc, "Audio Out", *shaper, "Signal In");
    patch.Connect(*shaper, "Signal Out", delay, "Signal In");
    patch.Connect(wobble, "Audio Out", delay, "Modulation");
    patch.Connect(*feedback, "Signal Out", delay, "Feedback");
    patch.Connect(delay, "Signal Out", thrasher, "Signal in");
    patch.Connect(delay, "Signal Out", programmer, "Original");
    patch.Connect(osc, "Audio Out", programmer, "Clone");
    delay.FindPlug("Signal Out")->Connect(SpareOf(io));
    for (const char* analyser : {"Scope", "Freq Analyser", "Volt Meter"}) {
        CUG& unit = patch.Add(analyser);
        delay.FindPlug("Signal Out")->Connect(*unit.plugs.front());
    }
    // The host's MIDI through a filter into the controllers, the program selector, the
    // automator and the monitor; a trigger makes notes of the delay's output.
    CUG& filter = patch.Add("MIDI Filter", "Filter");
    SpareOf(io).Connect(*filter.FindPlug("MIDI In"));
    for (const char* type : {"Controllers", "Patch Select", "MIDI Automator", "MIDI Monitor"}) {
        filter.FindPlug("MIDI Out")->Connect(*patch.Add(type).FindPlug("MIDI In"));
    }
    patch.Set(patch.Patch(), "MIDI Automation", "1");
    patch.Set(*feedback, "MIDI Controller ID", "7");
    // The logic family reads two slow oscillators as levels and clocks (each edge is a state
    // change for every receiver, so an audio-rate clock would spend events as fast as notes).
    CUG& gate = patch.Add("XOR Gate", "Gate");
    CUG& wobble2 = patch.Add("Oscillator", "Wobble 2");
    patch.Set(wobble2, "Pitch", "-2");
    wobble.FindPlug("Audio Out")->Connect(SpareOf(gate));
    wobble2.FindPlug("Audio Out")->Connect(SpareOf(gate));
    CUG& counter = patch.Add("Step Counter", "Counter");
    patch.Connect(gate, "Output", counter, "Clock");
    for (int i = 0; i < 4; ++i) SpareOf(counter).Connect(*patch.Add("Peak Follower").FindPlug("Signal in"));
    CUG& pulse = patch.Add("Monostable", "Pulse");
    patch.Connect(gate, "Output", pulse, "Signal in");
    patch.Set(pulse, "Pulse Length", "0.05");
    CUG& hold = patch.Add("Sample and Hold", "Hold");
    patch.Connect(delay, "Signal Out", hold, "Audio");
    patch.Connect(pulse, "Signal Out", hold, "Hold");
    for (const char* type : {"Binary Counter", "Decade Counter", "Shift Register"}) {
        patch.Connect(gate, "Output", patch.Add(type), "Clock");
    }
    patch.Connect(hold, "Output", patch.Add("NOT Gate"), "Signal in");
    CUG& trigger = patch.Add("Trigger to MIDI", "Trigger");
    patch.Connect(delay, "Signal Out", trigger, "Gate");
    trigger.FindPlug("MIDI Data")->Connect(SpareOf(io));
    // The sequencers play into the voices at their fastest while their patterns change.
    auto& drums = dynamic_cast<CDrumSeq&>(patch.Add("Drum Sequencer", "Drums"));
    auto& bass = dynamic_cast<CStepSeq2&>(patch.Add("Step Sequencer", "Bass"));
    drums.tempo = bass.tempo = 300.0f;
    bass.steps[1][3].slide = true;
    patch.Connect(drums, "MIDI Out", notes, "MIDI In");
    patch.Connect(bass, "MIDI Out", notes, "MIDI In");
    patch.Set(delay, "Delay Time (secs)", "0.05");
    patch.Set(delay, "Interpolate Output", "1");
    patch.Set(wobble, "Pitch", "-3");
    CountedVoices played(patch);
    ASSERT_NE(delay.unit, nullptr);
    played.Play(
        2000,
        [&](int i) {
            feedback->SetProgramValueText(-1, std::to_string(i % 9));
            delay.unit->FindPlug("Delay Time (secs)")->SetValueFromString(std::to_string(0.01 + (i % 13) * 0.3));
            osc.unit->FindPlug("Wave1")->SetValueFromString(std::to_string(i % 8));
            osc.unit->FindPlug("Wave2")->SetValueFromString(std::to_string(i % 9 - 1));
            shaper->SetProgramValueText(-1, "5 * tanh(x / " + std::to_string(1 + i % 5) + ")");
            bass.steps[1][static_cast<std::size_t>(i % 16)].note = 30 + i % 40;
            bass.PublishScore();
            drums.drumSteps[1][static_cast<std::size_t>(i % 16)] ^= 1 << (1 + i % 16);
            drums.PublishScore();
        },
        [](BlockEvents& events, int i) {
            events.Add(60, {0xB0, 7, static_cast<std::uint8_t>(i % 128)});
            events.Add(70, {0xC0, static_cast<std::uint8_t>(i % 4), 0});
        });
    EXPECT_EQ(played.allocated, 0);
    EXPECT_EQ(played.freed, 0);
    EXPECT_GT(played.loudest, 0.01f) << "the voices did sound";
}

TEST(SteadyStatePlugin, PlayingASoundfontPlayerAndChangingItsProgramsAllocatesNothing) {
    // Eight voices of the General MIDI bank, notes stolen and released, programs and banks
    // chosen by MIDI while they play.
    constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    ASSERT_TRUE(FileReadable(kBank)) << kBank << " is missing: scripts/setup.sh installs timgm6mb-soundfont";
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    patch.Set(patch.Patch(), "Polyphony", "8");
    auto* player = dynamic_cast<CControl*>(&patch.Add("Soundfont Player", "Player"));
    player->SetProgramValueText(-1, kBank);
    SpareOf(io).Connect(*player->FindPlug("MIDI In"));
    player->FindPlug("Left Out")->Connect(SpareOf(io));
    player->FindPlug("Right Out")->Connect(SpareOf(io));
    CountedVoices played(patch);
    played.Play(
        2000, [](int) {},
        [](BlockEvents& events, int i) {
            events.Add(50, {0xB0, 0, static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 0)});
            events.Add(60, {0xC0, static_cast<std::uint8_t>(i * 7 % 128), 0});
            events.Add(70, {0xE0, 0, static_cast<std::uint8_t>(i % 128)});
        });
    EXPECT_EQ(played.allocated, 0);
    EXPECT_EQ(played.freed, 0);
    EXPECT_GT(played.loudest, 0.01f) << "the voices did sound";
}

// Each allocation of a resume in turn fails: the host is never taken down, hears of an engine
// that could not start through the message and gets silence, and a later resume plays again.
TEST(SteadyStatePlugin, RunningOutOfMemoryWhileResumingLeavesTheHostRunningAndSilent) {
    for (long allowed = 0;; ++allowed) {
        PatchBuilder patch;
        CUG& io = *patch.Patch().IoModule();
        patch.Set(patch.Patch(), "Polyphony", "4");
        CUG& notes = patch.Add("Midi to CV", "Notes");
        CUG& osc = patch.Add("Oscillator", "Osc");
        SpareOf(io).Connect(*notes.FindPlug("MIDI In"));
        patch.Connect(notes, "Pitch", osc, "Pitch");
        osc.FindPlug("Audio Out")->Connect(SpareOf(io));
        bool failed = false;
        auto* plugin = new QvVst(&QuietHost, failed, patch.TakeDocument());
        ASSERT_FALSE(failed);
        AEffect* effect = plugin->getAeffect();
        effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0);
        CapturedMessages shown;
        allocationsBeforeFailure = allowed;
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        const bool failedAtAll = allocationsBeforeFailure < 0;
        allocationsBeforeFailure = -1;
        if (!failedAtAll) { // every allocation of a resume has had its turn to fail
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
            EXPECT_GT(allowed, 100);
            break;
        }
        std::vector<float> out(64, 1.0f);
        float* channels[] = {out.data()};
        effect->processReplacing(effect, channels, channels, 64);
        // Some failures are absorbed where they happen (a lost report); one that stops the engine
        // from starting is told, and the host gets silence.
        if (!shown.texts.empty()) {
            EXPECT_EQ(shown.texts[0].rfind("The patch cannot play: ", 0), 0u) << allowed;
            EXPECT_EQ(out, std::vector<float>(64, 0.0f)) << "silence after failing at allocation " << allowed;
        }
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        effect->processReplacing(effect, channels, channels, 64);
        EXPECT_NE(out, std::vector<float>(64, 0.0f)) << "plays after the next resume";
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    }
}

} // namespace
