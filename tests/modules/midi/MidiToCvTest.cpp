// "Midi to CV" playing one voice from the host's MIDI: pitch, the gate's gap before a new note,
// velocity and aftertouch, legato glides and the bender.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/midi/UMidiBuffer.h"
#include "engine/host/ug_vst_in.h"
#include "modules/midi/ug_midi_to_cv.h"

namespace {

constexpr int kBlock = 32;

struct Settings {
    bool mono = false;
    bool retrigger = true;
    const char* portamentoVolts = nullptr; // unconnected when null
};

/// The host's MIDI into a "Midi to CV" whose four outputs are recorded. The container keeps a
/// single voice, so every note plays on the unit under test.
class MidiToCv : public EngineFixture {
protected:
    MidiToCv() : EngineFixture(kBlock) {
        root->polyphony = 1;
        ug_base::Connect(host.plug(0), unit.FindPlug("MIDI In"));
        ug_base::Connect(unit.FindPlug("Gate"), gate.plug(0));
        ug_base::Connect(unit.FindPlug("Pitch"), pitch.plug(0));
        ug_base::Connect(unit.FindPlug("Velocity"), velocity.plug(0));
        ug_base::Connect(unit.FindPlug("Aftertouch"), aftertouch.plug(0));
    }

    void StartWith(const Settings& settings) {
        unit.FindPlug("Mono Mode")->SetValueFromString(settings.mono ? "1" : "0");
        unit.FindPlug("Retrigger")->SetValueFromString(settings.retrigger ? "1" : "0");
        if (settings.portamentoVolts) {
            unit.FindPlug("Portamento Time")->SetValueFromString(settings.portamentoVolts);
        }
        Start();
    }
    /// A message from the host at sample time t (not before the engine's time).
    void Send(std::uint32_t t, int status, int data1, int data2) {
        const auto offset = static_cast<int>(t - master.Now());
        host.WriteHostMidi(offset, UMidiMessage::Pack(status, data1, data2));
        host.HostMidiWritten();
    }
    void NoteOn(std::uint32_t t, int note, int vel = 100) { Send(t, 0x90, note, vel); }
    void NoteOff(std::uint32_t t, int note) { Send(t, 0x80, note, 64); }
    void RunUntil(std::uint32_t t) { master.Run(static_cast<int>(t - master.Now())); }

    ug_vst_in& host = Add<ug_vst_in>(100);
    ug_midi_to_cv& unit = Add<ug_midi_to_cv>(50);
    TestSink& gate = Add<TestSink>(1);
    TestSink& pitch = Add<TestSink>(1);
    TestSink& velocity = Add<TestSink>(1);
    TestSink& aftertouch = Add<TestSink>(1);
};

TEST_F(MidiToCv, PitchIsOneVoltPerOctaveWithFiveVoltsAtA440) {
    struct Case {
        int note;
        float expected;
        bool exact;
    };
    const Case cases[] = {{69, 0.5f, true}, {81, 0.6f, true}, {57, 0.4f, false},
                          {0, -0.075f, false}, {127, 0.5f + 58.0f / 120.0f, false}};
    StartWith({});
    std::uint32_t t = 100;
    for (const Case& c : cases) {
        NoteOn(t, c.note);
        NoteOff(t + 50, c.note);
        t += 200;
    }
    RunUntil(t);
    t = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_NEAR(pitch.samples.at(t), c.expected, 1e-6f);
        if (c.exact) {
            EXPECT_EQ(pitch.samples.at(t), c.expected);
        }
        EXPECT_EQ(pitch.samples.at(t + 150), pitch.samples.at(t)); // held after the note-off
        t += 200;
    }
}

/// A second key while the first is held; whether the gate dips for it.
struct GateCase {
    Settings settings;
    bool dips;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << "mono " << c.settings.mono << ", retrigger " << c.settings.retrigger;
}

class MidiToCvGate : public MidiToCv, public ::testing::WithParamInterface<GateCase> {};

TEST_P(MidiToCvGate, ANewNoteShowsALowGateForExactlyThreeSamplesUnlessPlayedLegatoInMonoMode) {
    StartWith(GetParam().settings);
    NoteOn(100, 60);
    NoteOn(300, 64);
    RunUntil(400);
    for (std::uint32_t t = 0; t < 103; ++t) {
        ASSERT_EQ(gate.samples.at(t), 0.0f) << t;
    }
    for (std::uint32_t t = 103; t < 300; ++t) {
        ASSERT_EQ(gate.samples.at(t), 1.0f) << t;
    }
    const float low = GetParam().dips ? 0.0f : 1.0f;
    EXPECT_EQ(gate.samples.at(300), low);
    EXPECT_EQ(gate.samples.at(301), low);
    EXPECT_EQ(gate.samples.at(302), low);
    EXPECT_EQ(gate.samples.at(303), 1.0f);
    EXPECT_EQ(gate.samples.at(399), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, MidiToCvGate,
                         ::testing::Values(GateCase{{false, true}, true},
                                           GateCase{{false, false}, true},
                                           GateCase{{true, true}, true},
                                           GateCase{{true, false}, false}));

/// A unit of the voice that wants the voice's retrigger note-offs, as envelopes do.
class Follower : public ug_base {
public:
    ug_base* Create() override { return new Follower; }
    void HandleEvent(ug_event* event) noexcept override {
        if (event->type == UET_VOICE_NOTE_RETRIGGER) heard.emplace_back(event->time, event->parm2);
        ug_base::HandleEvent(event);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> heard; // time, note
};

TEST_F(MidiToCv, AKeyStruckAgainWhileHeldPassesItsRetriggerToTheFollowers) {
    Follower& follower = Add<Follower>(10);
    unit.AddFollower(&follower);
    StartWith({});
    NoteOn(100, 60);
    NoteOn(300, 60);
    RunUntil(400);
    EXPECT_EQ(follower.heard, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{300, 60}}));
    EXPECT_EQ(gate.samples.at(302), 0.0f);
    EXPECT_EQ(gate.samples.at(303), 1.0f);
}

TEST_F(MidiToCv, VelocityAndAftertouchAreTheirMidiValueOver127) {
    StartWith({});
    const int velocities[] = {127, 64, 1};
    std::uint32_t t = 100;
    for (int v : velocities) {
        NoteOn(t, 60, v);
        NoteOff(t + 50, 60);
        t += 200;
    }
    Send(t, 0xD0, 127, 0); // channel pressure, full
    RunUntil(t + 100);
    t = 100;
    for (int v : velocities) {
        SCOPED_TRACE(v);
        EXPECT_EQ(velocity.samples.at(t), static_cast<float>(v) / 127.0f); // at once, no ramp
        t += 200;
    }
    // Aftertouch ramps over four samples and ends exactly on full scale.
    EXPECT_EQ(aftertouch.samples.at(t - 1), 0.0f);
    EXPECT_EQ(aftertouch.samples.at(t + 1), 0.5f);
    EXPECT_EQ(aftertouch.samples.at(t + 3), 1.0f);
    EXPECT_FALSE(Listed(unit)) << "a unit with nothing left to do sleeps";
}

TEST_F(MidiToCv, MonoModeSmoothsAVelocityChange) {
    StartWith({true, false});
    NoteOn(100, 60, 127); // from 0 to full: (1 + 1) x 60 samples
    RunUntil(300);
    EXPECT_GT(velocity.samples.at(160), 0.2f);
    EXPECT_LT(velocity.samples.at(160), 0.8f);
    EXPECT_LT(velocity.samples.at(218), 1.0f);
    EXPECT_EQ(velocity.samples.at(219), 1.0f);
}

TEST_F(MidiToCv, NoteOnWithVelocityZeroEndsTheNote) {
    // Mono mode with a glide time: a note still counted as held would make the next one slide.
    StartWith({true, false, "1"});
    NoteOn(100, 60);
    NoteOn(400, 60, 0);
    NoteOn(600, 81);
    RunUntil(800);
    EXPECT_EQ(gate.samples.at(399), 1.0f);
    for (std::uint32_t t = 400; t < 603; ++t) {
        ASSERT_EQ(gate.samples.at(t), 0.0f) << t;
    }
    EXPECT_EQ(gate.samples.at(603), 1.0f);
    EXPECT_EQ(pitch.samples.at(600), 0.6f); // no glide from the released note
}

/// A legato key in mono mode without retrigger, with a glide time in volts.
struct GlideCase {
    const char* volts;
    int samples; // 2^(volts - 8.667) s at 44.1 kHz; 0: the pitch steps
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.volts << " V"; }

class MidiToCvGlide : public MidiToCv, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(MidiToCvGlide, ALegatoKeyGlidesOverThePortamentoTimeAndKeepsTheGateHigh) {
    const GlideCase& c = GetParam();
    StartWith({true, false, c.volts});
    const std::uint32_t legato = 300;
    NoteOn(100, 57);
    NoteOn(legato, 69);
    RunUntil(legato + static_cast<std::uint32_t>(c.samples) + 200);
    const float from = pitch.samples.at(legato - 1);
    const std::uint32_t end = legato + static_cast<std::uint32_t>(c.samples);
    EXPECT_FLOAT_EQ(from, 0.4f);
    for (std::uint32_t t = legato + 1; t < end; ++t) {
        ASSERT_GT(pitch.samples.at(t), pitch.samples.at(t - 1)) << t;
        ASSERT_LT(pitch.samples.at(t), 0.5f) << t;
    }
    EXPECT_EQ(pitch.samples.at(end), 0.5f);
    EXPECT_EQ(pitch.samples.at(end + 199), 0.5f);
    for (std::uint32_t t = 103; t < end + 200; ++t) {
        ASSERT_EQ(gate.samples.at(t), 1.0f) << t;
    }
    // The receivers were told the pitch runs while it slides, and that it stands after.
    if (c.samples > 0) {
        EXPECT_EQ(pitch.changes.back(), (TestSink::Change{end, ST_STOP}));
    }
}

INSTANTIATE_TEST_SUITE_P(Times, MidiToCvGlide,
                         ::testing::Values(GlideCase{"0", 0}, GlideCase{"1", 217},
                                           GlideCase{"3", 868}));

TEST_F(MidiToCv, TheBendGlidesOverOneSixtiethOfASecondAndBendsTheNextNoteAtOnce) {
    StartWith({});
    NoteOn(100, 69);
    Send(300, 0xE0, 127, 127); // full up: 8191 / 8192 of the 12 semitone range
    NoteOff(1500, 69);
    NoteOn(2000, 81);
    RunUntil(2100);
    const float bend = 0.1f * 8191.0f / 8192.0f;
    EXPECT_EQ(pitch.samples.at(300), 0.5f);
    EXPECT_NEAR(pitch.samples.at(300 + 367), 0.5f + bend / 2, 0.001f);
    EXPECT_LT(pitch.samples.at(300 + 734), 0.5f + bend);
    EXPECT_FLOAT_EQ(pitch.samples.at(300 + 735), 0.5f + bend);
    EXPECT_FLOAT_EQ(pitch.samples.at(1999), 0.5f + bend);
    EXPECT_FLOAT_EQ(pitch.samples.at(2000), 0.6f + bend);
    const std::vector<TestSink::Change> expected = {{300, ST_RUN}, {300 + 735, ST_STOP}};
    const std::vector<TestSink::Change> glide(pitch.changes.end() - 3, pitch.changes.end() - 1);
    EXPECT_EQ(glide, expected);
    EXPECT_EQ(pitch.changes.back(), (TestSink::Change{2000, ST_ONE_OFF}));
}

} // namespace
