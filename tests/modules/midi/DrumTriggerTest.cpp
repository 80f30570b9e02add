// "Drum Trigger" played from the host's MIDI: which drum a note plays, the hi-hat's decay
// voltages, and the trigger's minimum length.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/midi/UMidiBuffer.h"
#include "engine/host/ug_vst_in.h"
#include "modules/midi/ug_drum_trigger.h"

namespace {

// Shorter than the gap between any note-on and its note-off in these tests (44 samples at least).
constexpr int kBlock = 32;
/// 20 ms at 44.1 kHz.
constexpr std::uint32_t kMinimumTrigger = 882;

// The sinks in the fixture's triggers are added in this order, so one index serves both the name
// and its recording.
const char* const kTriggers[] = {"Kick Trig",  "Snare Trig", "Hi Hat Trig", "Cow Bell Trig",
                                 "Tom1 Trig",  "Tom2 Trig",  "Tom3 Trig",   "Clap Trig",
                                 "Crash Trig", "Tamb Trig",  "Ride Trig",   "User1 Trig",
                                 "User2 Trig", "User3 Trig", "User4 Trig"};

/// The host's MIDI into a "Drum Trigger" with every drum's trigger recorded, and the hi-hat's
/// decay and the snare's velocity. Every drum has a connected output, so each has its voice
/// number; the container plays them all on its one voice.
class DrumTrigger : public EngineFixture {
protected:
    DrumTrigger() : EngineFixture(kBlock) {
        ug_base::Connect(host.plug(0), drum.FindPlug("MIDI In"));
        for (const char* name : kTriggers) {
            TestSink& sink = Add<TestSink>(1);
            ug_base::Connect(drum.FindPlug(name), sink.plug(0));
            triggers.push_back(&sink);
        }
        ug_base::Connect(drum.FindPlug("Hi Hat Decay"), decay.plug(0));
        // Taken by number because the name "Vel" is not unique: plugs 31 and 39 carry it too.
        ug_base::Connect(drum.plug(8), snareVelocity.plug(0)); // the snare's "Vel"
    }

    // Plug values are set before this call in the tests that change them, so the engine starts
    // with them in place.
    void Begin() {
        drum.NumberDrumVoices(); // as the container does while it builds the voices
        Start();
    }
    // Queues a message at absolute sample t by turning it into an offset from the engine's present
    // time. The tests queue their whole schedule before running, so offsets reach far beyond one
    // block. A t before the present time would give a negative offset.
    void Send(std::uint32_t t, int status, int data1, int data2) {
        const auto offset = static_cast<int>(t - master.Now());
        host.WriteHostMidi(offset, UMidiMessage::Pack(status, data1, data2));
        host.HostMidiWritten();
    }
    // Note-on with velocity 100, which the snare's velocity check relies on, then the note-off.
    // Callers go forward in time, so messages are written in ascending order.
    void Hit(std::uint32_t on, std::uint32_t off, int note) {
        Send(on, 0x90, note, 100);
        Send(off, 0x80, note, 64);
    }
    void RunUntil(std::uint32_t t) { master.Run(static_cast<int>(t - master.Now())); }
    const TestSink& Trigger(const std::string& name) const {
        for (std::size_t i = 0; i < triggers.size(); ++i) {
            if (name == kTriggers[i]) return *triggers[i];
        }
        // A misspelt name fails the test here instead of handing back some other drum's recording.
        throw std::invalid_argument(name);
    }

    // These members are initialised in the order they are declared and before the constructor's
    // body runs, so the units exist when it connects them.
    ug_vst_in& host = Add<ug_vst_in>(100);
    ug_drum_trigger& drum = Add<ug_drum_trigger>(50);
    TestSink& decay = Add<TestSink>(1);
    TestSink& snareVelocity = Add<TestSink>(1);
    std::vector<TestSink*> triggers;
};

TEST_F(DrumTrigger, PlugsKeepTheirNumbers) {
    // Patches refer to plugs by number; the user notes sit between the drums' outputs.
    const std::pair<int, const char*> plugs[] = {
        {2, "Open HH Decay"}, {4, "Close HH Decay"}, {5, "Kick Trig"},     {11, "Hi Hat Decay"},
        {12, "Cow Bell Trig"}, {31, "Vel"},          {32, "User1 Note #"}, {35, "User4 Note #"},
        {36, "User3 Trig"},   {38, "User4 Trig"},    {39, "Vel"}};
    InterfaceObjectArray list;
    drum.ListInterface(list);
    // Stops the test on a wrong count, as the indexing below goes up to 39.
    ASSERT_EQ(list.Items().size(), 40u);
    for (const auto& [index, name] : plugs) {
        EXPECT_EQ(list.Items()[static_cast<std::size_t>(index)].name, name) << index;
    }
}

TEST_F(DrumTrigger, EachNotePlaysItsDrumWithUserNotesFirst) {
    struct Case {
        int note;
        const char* drum; // null: none plays
    };
    const Case cases[] = {
        {35, "Kick Trig"},   {36, "Kick Trig"},   {40, "Snare Trig"},  {44, "Hi Hat Trig"},
        {43, "Tom1 Trig"},   {48, "Tom2 Trig"},   {57, "Crash Trig"},  {62, "User1 Trig"},
        {100, "User2 Trig"}, {70, "User3 Trig"},  {37, "User4 Trig"},  {64, nullptr},
        {58, nullptr},       {127, nullptr},
    };
    // Only this user note is changed; 62, 70 and 37 in the table play the other user drums without
    // being set here.
    drum.FindPlug("User2 Note #")->SetValueFromString("100");
    Begin();
    std::uint32_t t = 200;
    for (const Case& c : cases) {
        Hit(t, t + 100, c.note);
        // Must exceed the minimum trigger length. The hit at 200 keeps its trigger high until 200
        // + 882 = 1082, so it is low again before the next hit at 1200.
        t += 1000;
    }
    RunUntil(t);
    // Starts the same schedule again, this time to read what was recorded.
    t = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        for (std::size_t i = 0; i < triggers.size(); ++i) {
            // The null test comes first because a std::string must not be built from a null
            // pointer.
            const bool plays = c.drum && std::string(c.drum) == kTriggers[i];
            // A trigger rises three samples after its note-on: for the hit at 200, sample 202 is
            // still low and 203 is high.
            EXPECT_EQ(triggers[i]->samples.at(t + 2), 0.0f) << kTriggers[i];
            EXPECT_EQ(triggers[i]->samples.at(t + 3), plays ? 1.0f : 0.0f) << kTriggers[i];
        }
        t += 1000;
    }
}

TEST_F(DrumTrigger, HiHatNotesPutTheirDecayOnHiHatDecay) {
    drum.FindPlug("Open HH Decay")->SetValueFromString("5");
    drum.FindPlug("Pedal HH Decay")->SetValueFromString("3.5");
    drum.FindPlug("Close HH Decay")->SetValueFromString("2.5");
    Begin();
    // Levels are sample values, where 1.0 is 10 V: note 46 takes the open decay (5 V, 0.5), 42 the
    // closed one (2.5 V, 0.25) and 44 the pedal one (3.5 V, 0.35).
    const std::pair<int, float> hits[] = {
        {46, 0.5f}, {42, 0.25f}, {44, 0.35f}, {46, 0.5f}, {46, 0.5f}};
    std::uint32_t t = 200;
    for (const auto& [note, level] : hits) {
        Hit(t, t + 100, note);
        t += 1000;
    }
    RunUntil(t);
    EXPECT_EQ(decay.samples.at(199), 0.0f);
    t = 200;
    for (const auto& [note, level] : hits) {
        SCOPED_TRACE(t);
        // The decay is already there at the note's own sample, three samples before the trigger
        // rises.
        EXPECT_FLOAT_EQ(decay.samples.at(t), level);
        EXPECT_EQ(Trigger("Hi Hat Trig").samples.at(t + 3), 1.0f);
        t += 1000;
    }
    // Only a changed decay is sent on.
    const std::vector<TestSink::Change> changes(decay.changes.begin() + 1, decay.changes.end());
    // Five hits give four changes: the one at 3200 goes from 0.35 back to 0.5, while the one at
    // 4200 repeats 0.5 and sends nothing.
    const std::vector<TestSink::Change> expected = {
        {200, ST_ONE_OFF}, {1200, ST_ONE_OFF}, {2200, ST_ONE_OFF}, {3200, ST_ONE_OFF}};
    EXPECT_EQ(changes, expected);
}

TEST_F(DrumTrigger, TheTriggerStaysHighForAtLeastTwentyMilliseconds) {
    struct Case {
        std::uint32_t held;  // note-off after the note-on
        std::uint32_t falls; // the trigger's fall after the note-on
    };
    // The short note ends at 244, but its trigger holds until 200 + 882 = 1082, counted from the
    // note-on. The long one starts at 5200, ends at 7200 and its trigger falls at 7203, the same
    // three samples late as the rise.
    const Case cases[] = {{44, kMinimumTrigger}, {2000, 2003}}; // 1 ms; longer than 20 ms
    Begin();
    std::uint32_t t = 200;
    for (const Case& c : cases) {
        Hit(t, t + c.held, 40);
        t += 5000;
    }
    RunUntil(t);
    const TestSink& snare = Trigger("Snare Trig");
    t = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        EXPECT_EQ(snare.samples.at(t + 2), 0.0f);
        for (std::uint32_t s = t + 3; s < t + c.falls; ++s) {
            // Ends the test at the first low sample, which would otherwise be reported up to two
            // thousand times.
            ASSERT_EQ(snare.samples.at(s), 1.0f) << s - t;
        }
        EXPECT_EQ(snare.samples.at(t + c.falls), 0.0f);
        EXPECT_EQ(snareVelocity.samples.at(t + 3), 100.0f / 127.0f);
        t += 5000;
    }
    // The run ends at 10200, about 3000 samples after the last trigger fell at 7203, so the unit
    // has had time to go idle.
    EXPECT_FALSE(Listed(drum)) << "a drum trigger with nothing left to do sleeps";
}

} // namespace
