// Voices: which units are cloned per voice, how notes are given voices, and how silent voices
// are suspended and woken again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/ProcessingOrder.h"
#include "engine/midi/UMidiBuffer.h"
#include "engine/core/connector.h"
#include "engine/midi/midi_output.h"
#include "engine/midi/ug_notesource.h"
#include "engine/voices/ug_voice_monitor.h"
#include "engine/core/ug_adder.h"
#include "modules/mixing/ug_one_input.h"
#include "platform/os/MessageSink.h"

namespace {

// Plays MIDI into a small patch of note source, inverter, adder and sinks, and checks how voices
// are cloned, allotted, released and suspended. A test sends a message through the feeder and one
// block runs. The source in the chosen voice then appends what it hears to the shared voiceLog,
// which tests compare and clear between steps. Voices must be decided, sorted, built and started,
// in that order, before notes are played. The drum test wires its own patch on the plain engine
// fixture and repeats those steps itself.
struct VoiceEvent {
    int voice;
    char kind; // '+' note on, '-' note off, 'r' retrigger note-off
    std::uint32_t time;
    int note;
    bool operator==(const VoiceEvent&) const = default;
};

// One log for all clones of the note source, since each voice has its own source object. The
// Voices constructor empties it, so events from an earlier test don't carry over.
std::vector<VoiceEvent> voiceLog;

/// A note source whose output holds its voice's note number / 100 while the note sounds and 0
/// after it, and which logs the voice events it receives.
class TestNoteSource : public ug_notesource {
public:
    ug_base* Create() override { return new TestNoteSource; }
    // The base class lists its plugs first, which makes "Out" plug 2. Hold and the fixture's
    // connections rely on that index.
    void ListInterface(InterfaceObjectArray& list) override {
        ug_notesource::ListInterface(list);
        list.Add(out, "Out", DR_OUT, "0");
    }
    void VoiceNoteOn(int channel, int note, int velocity) noexcept override {
        ug_notesource::VoiceNoteOn(channel, note, velocity);
        Log('+', note);
        Hold(static_cast<float>(note) / 100.0f);
    }
    void VoiceNoteOff(int, int note, int) noexcept override {
        Log('-', note);
        Hold(0.0f);
    }
    // Only logs and leaves the level as it is, because the note-on that follows a retrigger sets
    // it anew.
    void VoiceRetriggerOff(int, int note, int) noexcept override { Log('r', note); }
    void Generate(int offset, int count) noexcept override {
        for (int i = 0; i < count; ++i) out[offset + i] = level;
        staticCountdown -= count;
        // Once the level has been written for the whole countdown the source stops generating, so
        // a later change must go through Hold to start it again.
        if (staticCountdown <= 0) SetProcess(&TestNoteSource::SleepIfIdle);
    }

    float* out = nullptr;

private:
    void Log(char kind, int note) { voiceLog.push_back({voiceIndex, kind, clock, note}); }
    // Restarts output at a new level. The countdown is refilled and CallGenerate set again because
    // the source may already have gone idle, in which case the new level would never be written.
    // The receivers are then told of the change at the current clock.
    void Hold(float value) {
        level = value;
        ResetStaticCountdown();
        SetProcess(&TestNoteSource::CallGenerate);
        plug(2)->TransmitState(clock, ST_ONE_OFF);
    }
    float level = 0.0f;
};

/// Writes the MIDI a test plays.
class MidiFeeder : public ug_base {
public:
    ug_base* Create() override { return new MidiFeeder; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(midi, "MIDI Out", DR_OUT); }
    // Takes an absolute sample time, not a position in the block. The receivers are woken because
    // the note source may be asleep when the message is written.
    void Send(std::uint32_t time, int status, int data1, int data2) {
        midi.Write(time, UMidiMessage::Pack(status, data1, data2));
        plug(0)->WakeReceivers();
    }
    midi_output midi;
};

/// A receiver whose input carries no voices, like the host's output.
class SingleSink : public TestSink {
public:
    ug_base* Create() override { return new SingleSink; }
    void ListInterface(InterfaceObjectArray& list) override {
        // The flag keeps this unit from being cloned with the voices, so their signals have to be
        // summed before or at the point where they reach it.
        list.Add(in, "In", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    }
};

/// Note source -> inverter -> sink whose input carries no voices (like the host output), and
/// note source -> adder -> single sink, in one container with six voices.
class Voices : public EngineFixture {
protected:
    Voices() {
        voiceLog.clear();
        feeder = &Add<MidiFeeder>(-1);
        source = &Add<TestNoteSource>(-1);
        voiced = &Add<ug_inverter>(-1);
        sink = &Add<SingleSink>(-1);
        adder = &Add<ug_adder>(-1);
        hostOut = &Add<SingleSink>(-1);
        // The source's single output feeds both branches: the inverter, which is cloned per voice,
        // and the adder, which is not.
        ug_base::Connect(feeder->plug(0), source->plug(0));
        ug_base::Connect(source->plug(2), voiced->plug(0));
        ug_base::Connect(voiced->plug(1), sink->plug(0));
        ug_base::Connect(source->plug(2), adder->plug(1));
        ug_base::Connect(adder->plug(0), hostOut->plug(0));
        root->polyphony = 6;
    }
    void Build() {
        root->DecideVoices();
        ProcessingOrder::Sort(*root);
        root->BuildVoices();
        Start();
    }
    Voice& VoiceAt(int index) { return *root->voices.at(static_cast<std::size_t>(index)); }
    void Run(int blocks = 1) {
        for (int i = 0; i < blocks; ++i) master.Run(BlockLength());
    }
    /// Note on at a position of the next block, which then runs.
    void NoteOn(int note, int position = 0) { Play(0x90, note, 100, position); }
    void NoteOff(int note, int position = 0) { Play(0x80, note, 0, position); }
    // The position counts from the start of the block about to run, so it must be below
    // BlockLength() for the event to fall in that block. Each call advances the clock by one
    // block: a NoteOn and a NoteOff at the same position are exactly one block apart.
    void Play(int status, int data1, int data2, int position = 0) {
        feeder->Send(master.Now() + static_cast<std::uint32_t>(position), status, data1, data2);
        Run();
    }
    // Keeps the order of the log and any repeats, so the result shows the order in which voices
    // were taken.
    std::vector<int> VoicesOf(char kind) const {
        std::vector<int> result;
        for (const VoiceEvent& e : voiceLog) {
            if (e.kind == kind) result.push_back(e.voice);
        }
        return result;
    }

    MidiFeeder* feeder = nullptr;
    TestNoteSource* source = nullptr;
    ug_inverter* voiced = nullptr;
    SingleSink* sink = nullptr;
    ug_adder* adder = nullptr;
    SingleSink* hostOut = nullptr;
};

TEST_F(Voices, VoicingUnitsAreClonedPerVoiceAndSummedOnceWhereTheyLeave) {
    Build();
    ASSERT_EQ(root->voices.size(), 6u);
    EXPECT_TRUE(voiced->flags & UGF_POLYPHONIC) << "it takes the voices through its input";
    EXPECT_FALSE(sink->flags & UGF_POLYPHONIC) << "its input carries no voices";
    EXPECT_FALSE(adder->flags & UGF_POLYPHONIC) << "its input carries no voices";
    // Starts at 1 because voice 0 holds the original units as well as the shared ones, so its
    // count differs.
    for (int v = 1; v < 6; ++v) {
        SCOPED_TRACE(v);
        const Voice& voice = VoiceAt(v);
        ASSERT_EQ(voice.units.size(), 3u) << "note source, inverter and voice monitor";
        EXPECT_NE(voice.noteSource, nullptr);
        // The chain of clones ends at the first one made, which is voice 1's, so only there is the
        // next pointer null.
        EXPECT_EQ(voice.noteSource->clones == nullptr, v == 1) << "clones are listed newest first";
        EXPECT_FALSE(voice.noteSource->IsMaster());
    }
    // One combiner sums the six inverters before the sink; the adder sums the six sources itself.
    const ug_base* combiner = Receiver(sink->plug(0));
    ASSERT_NE(combiner, sink);
    EXPECT_TRUE(combiner->flags & UGF_NEVER_POLYPHONIC);
    EXPECT_EQ(combiner->plug(1)->connectors.size(), 6u);
    EXPECT_EQ(adder->plug(1)->connectors.size(), 6u);
}

TEST_F(Voices, NotesAreGivenVoicesByTheAllocationRules) {
    Build();
    Run();
    // Free voices are taken first: voice 0, then the others from the last down.
    for (int note = 60; note < 66; ++note) NoteOn(note);
    EXPECT_EQ(VoicesOf('+'), (std::vector<int>{0, 5, 4, 3, 2, 1}));
    // All six held: the seventh note steals the oldest, voice 0.
    voiceLog.clear();
    NoteOn(70);
    EXPECT_EQ(VoicesOf('+'), std::vector<int>{0});
    // A released voice is used before any held voice is stolen, even an older one.
    voiceLog.clear();
    // Notes 60 to 65 took voices 0, 5, 4, 3, 2, 1, so 63 sounds on voice 3. Voice 5, with note 61,
    // is now the oldest held voice and would be stolen if the released one did not come first.
    NoteOff(63); // voice 3
    NoteOn(71);
    EXPECT_EQ(VoicesOf('+'), std::vector<int>{3});
    // The same note again: its voice hears a retrigger note-off first, then plays it again.
    voiceLog.clear();
    NoteOn(71, 5);
    // Asserted because the lines below index the log. Exactly two events, both on voice 3, also
    // show that no second voice was taken for the repeated note.
    ASSERT_EQ(voiceLog.size(), 2u);
    EXPECT_EQ(voiceLog[0].kind, 'r');
    EXPECT_EQ(voiceLog[0].voice, 3);
    EXPECT_EQ(voiceLog[1].kind, '+');
    EXPECT_EQ(voiceLog[1].voice, 3);
    EXPECT_EQ(voiceLog[0].time, voiceLog[1].time);
    // Controller 123 (all notes off) ends every voice.
    voiceLog.clear();
    Play(0xB0, 123, 0);
    std::vector<int> ended = VoicesOf('-');
    // Sorted because the order in which the voices end is not part of the check.
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Voices, TheSustainPedalHoldsNotesUntilItIsReleased) {
    Build();
    NoteOn(60);
    // Controller 64 is the sustain pedal: 127 presses it and 0 lets it go. The note-off in between
    // only marks the voice as sustained, and the source hears it when the pedal comes up.
    Play(0xB0, 64, 127);
    NoteOff(60);
    EXPECT_TRUE(VoicesOf('-').empty());
    EXPECT_TRUE(VoiceAt(0).sustained);
    Play(0xB0, 64, 0);
    EXPECT_EQ(VoicesOf('-'), std::vector<int>{0});
    // Note on with velocity 0 is a note-off.
    voiceLog.clear();
    NoteOn(62);
    Play(0x90, 62, 0);
    EXPECT_EQ(VoicesOf('-').size(), 1u);
}

TEST_F(Voices, RegisteredParameterZeroSetsTheChannelsBendRange) {
    source->channel = -1; // listens to every channel
    Build();
    // Controllers 101 and 100 select the parameter, then 6 gives whole semitones and 38 the
    // fraction in 128ths: 2 and 64 make 2 + 64/128 = 2.5.
    const struct {
        std::vector<std::pair<int, int>> controllers;
        float bendRange;
    } cases[] = {
        {{{101, 0}, {100, 0}, {6, 12}, {38, 0}}, 12.0f},
        {{{101, 0}, {100, 0}, {6, 2}, {38, 64}}, 2.5f},
        {{{101, 0}, {100, 0}, {6, 7}, {38, 0}, {99, 0}, {98, 0}, {6, 3}}, 7.0f}, // NRPN data is not ours
        {{{101, 0}, {100, 1}, {6, 5}}, 2.0f},                            // RPN 1 is not the bend range
    };
    for (const auto& c : cases) {
        // Clears the selected parameter and range left by the previous case. Without it the last
        // case, which expects the default 2, would still see the 7 set before it.
        source->channelState[2] = {};
        for (const auto& [controller, value] : c.controllers) Play(0xB2, controller, value);
        EXPECT_EQ(source->channelState[2].bendRange, c.bendRange);
        EXPECT_EQ(source->channelState[0].bendRange, 2.0f) << "other channels keep theirs";
    }
}

TEST_F(Voices, ANoteStartsAtItsExactSampleInTheBlock) {
    Build();
    for (int position = 0; position < BlockLength(); position += 7) {
        SCOPED_TRACE(position);
        voiceLog.clear();
        // Read before NoteOn, which runs the block and moves the clock on.
        const std::uint32_t blockStart = master.Now();
        NoteOn(60 + position % 12, position);
        ASSERT_EQ(VoicesOf('+').size(), 1u);
        EXPECT_EQ(voiceLog.back().time, blockStart + static_cast<std::uint32_t>(position));
        // Copied now because the note-off below appends to the log and changes its last entry.
        const int voice = voiceLog.back().voice;
        NoteOff(60 + position % 12, position);
        EXPECT_EQ(voiceLog.back().voice, voice);
        EXPECT_EQ(voiceLog.back().time, blockStart + BlockLength() + static_cast<std::uint32_t>(position));
    }
}

TEST_F(Voices, ASilentReleasedVoiceIsSuspendedAndWakesWithItsNextNote) {
    Build();
    Run(4);
    for (int v = 0; v < 6; ++v) {
        EXPECT_TRUE(VoiceAt(v).suspended) << "voice " << v << " never played";
    }
    // This is the original inverter, which belongs to voice 0, so it leaves and rejoins the list
    // with that voice.
    EXPECT_FALSE(Listed(*voiced));
    EXPECT_TRUE(Listed(*sink)) << "units shared by the voices stay";

    NoteOn(60);
    EXPECT_FALSE(VoiceAt(0).suspended);
    EXPECT_TRUE(Listed(*voiced));
    Run(10);
    EXPECT_FALSE(VoiceAt(0).suspended) << "a held note is never suspended, however static";

    const std::uint32_t releasedAt = master.Now();
    NoteOff(60);
    // Zero means not suspended yet and keeps the loop going. The clock is well past zero here, so
    // a real time can't be mistaken for it.
    std::uint32_t suspendedAt = 0;
    for (int block = 0; block < 6 && !suspendedAt; ++block) {
        // Looked at before running, so the first reading is one block after releasedAt, as NoteOff
        // has already run a block. The upper limit below therefore allows the first three
        // readings.
        if (VoiceAt(0).suspended) suspendedAt = master.Now();
        Run();
    }
    ASSERT_NE(suspendedAt, 0u);
    EXPECT_GT(suspendedAt, releasedAt + 30);
    EXPECT_LE(suspendedAt, releasedAt + 3 * static_cast<std::uint32_t>(BlockLength()));
    EXPECT_FALSE(Listed(*voiced));
    EXPECT_EQ(VoiceAt(0).noteOffTime, 0u);
    // A suspended voice is the first choice for a new note; it resumes and plays.
    voiceLog.clear();
    NoteOn(64);
    EXPECT_FALSE(VoiceAt(voiceLog.back().voice).suspended);
    // Note 64 is held as 0.64 and the inverter turns it to -0.64. The other voices must add
    // nothing to the sum for this to match.
    EXPECT_FLOAT_EQ(sink->samples.back(), -0.64f);
}

/// A note source with a voice per drum: outputs "A" and "B" are its two drums.
class TestDrums : public ug_notesource {
public:
    ug_base* Create() override { return new TestDrums; }
    void ListInterface(InterfaceObjectArray& list) override {
        ug_notesource::ListInterface(list);
        list.Add(a, "A", DR_OUT, "0");
        list.Add(b, "B", DR_OUT, "0");
    }
    // Keeps the drum source itself from being cloned: the one object stays in voice 0 and serves
    // both drums.
    bool IsPolyphonic() const noexcept override { return false; }
    // One inner list of output plugs per drum, in voice order: the first list becomes voice 1 and
    // the second voice 2. The indices 2 and 3 follow from the plugs the base class lists first.
    std::vector<std::vector<UPlug*>> NumberDrumVoices() override { return {{plug(2)}, {plug(3)}}; }
    float* a = nullptr;
    float* b = nullptr;
};

TEST_F(EngineFixture, EachDrumGetsAVoiceOfTheUnitsOnlyItFeeds) {
    auto& drums = Add<TestDrums>(-1);
    auto& drumA = Add<ug_adder>(-1);
    auto& drumB = Add<ug_adder>(-1);
    auto& sharedLfo = Add<TestSource>(-1);
    auto& lfoOfA = Add<TestSource>(-1);
    auto& mix = Add<ug_adder>(-1);
    auto& out = Add<TestSink>(-1);
    ug_base::Connect(drums.plug(2), drumA.plug(1));
    ug_base::Connect(drums.plug(3), drumB.plug(1));
    ug_base::Connect(sharedLfo.plug(0), drumA.plug(1));
    ug_base::Connect(sharedLfo.plug(0), drumB.plug(1));
    // This source feeds drum A alone and so moves into voice 1 with it, while sharedLfo reaches
    // both drums and has to stay in voice 0.
    ug_base::Connect(lfoOfA.plug(0), drumA.plug(1));
    ug_base::Connect(drumA.plug(0), mix.plug(1));
    ug_base::Connect(drumB.plug(0), mix.plug(1));
    ug_base::Connect(mix.plug(0), out.plug(0));
    root->DecideVoices();
    ProcessingOrder::Sort(*root);
    root->BuildVoices();
    ASSERT_EQ(root->voices.size(), 3u);
    // Compares addresses, so it finds the unit that was added to the patch and not a clone of it.
    const auto holds = [this](int voice, const ug_base& unit) {
        for (const auto& u : root->voices[static_cast<std::size_t>(voice)]->units) {
            if (u.get() == &unit) return true;
        }
        return false;
    };
    EXPECT_TRUE(holds(1, drumA));
    EXPECT_TRUE(holds(1, lfoOfA));
    EXPECT_TRUE(holds(2, drumB));
    for (const ug_base* shared : {static_cast<ug_base*>(&drums), static_cast<ug_base*>(&sharedLfo),
                                  static_cast<ug_base*>(&mix), static_cast<ug_base*>(&out)}) {
        EXPECT_TRUE(holds(0, *shared)) << shared->GetName();
    }
    for (int v = 1; v < 3; ++v) {
        EXPECT_EQ(root->voices[static_cast<std::size_t>(v)]->noteSource, &drums);
        const auto& units = root->voices[static_cast<std::size_t>(v)]->units;
        EXPECT_TRUE(std::any_of(units.begin(), units.end(), [](const auto& u) {
            return dynamic_cast<ug_voice_monitor*>(u.get()) != nullptr;
        })) << "each drum's voice is watched, so it sleeps when silent";
    }
    Start();
    master.Run(BlockLength() * 4);
    EXPECT_TRUE(root->voices[2]->suspended);
    EXPECT_EQ(root->NoteOn(master.Now(), 9, 2, 100, 2), 2);
    EXPECT_FALSE(root->voices[2]->suspended);
    // Waking one drum's voice leaves the other asleep.
    EXPECT_TRUE(root->voices[1]->suspended);
}

TEST_F(Voices, ASecondNoteSourceInOneVoiceIsRefusedWithAMessage) {
    // Must exist before the second source is added and the queue is shown, so that it catches the
    // message.
    CapturedMessages shown;
    Add<TestNoteSource>(-1);
    app.ShowQueuedMessages();
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_NE(shown.texts[0].find(" : You have several 'MidiToCv', 'Soundfont Player', or 'Drum "
                                  "Trigger' modules together. Put each in it's own container."),
              std::string::npos);
    // The source added first keeps the voice; the refused one does not replace it.
    EXPECT_EQ(VoiceAt(0).noteSource, source);
}

} // namespace
