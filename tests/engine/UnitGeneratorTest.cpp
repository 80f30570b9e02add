// How units connect, pass stream states, process stretches and sleep.
#include <gtest/gtest.h>

#include "engine/core/CUGLookupList.h"
#include "engine/core/UParameter.h"
#include "engine/core/connector.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "engine/EngineFixture.h"
#include "support/MidiProbes.h"

namespace {

using Unit = EngineFixture;

// An audio input ends up with a single connector. The second Connect puts a ug_adder in front of
// the sink and moves the first source onto it, and further sources join that adder's plug 1.
TEST_F(Unit, SecondAndThirdSourceOfAnAudioInputAreSummedByOneAdder) {
    auto& a = Add<TestSource>(10);
    auto& b = Add<TestSource>(10);
    auto& c = Add<TestSource>(10);
    auto& sink = Add<TestSink>(1);
    ASSERT_TRUE(ug_base::Connect(a.plug(0), sink.plug(0)));
    EXPECT_EQ(Receiver(sink.plug(0)), &sink);

    ASSERT_TRUE(ug_base::Connect(b.plug(0), sink.plug(0)));
    ug_base* adder = Receiver(sink.plug(0));
    ASSERT_NE(adder, &sink);
    EXPECT_EQ(adder->GetName(), "ug_adder");
    EXPECT_EQ(adder->plug(1)->connectors.size(), 2u);
    ASSERT_EQ(sink.plug(0)->connectors.size(), 1u);
    EXPECT_EQ(sink.plug(0)->connectors[0]->from, adder->plug(0));

    ASSERT_TRUE(ug_base::Connect(c.plug(0), sink.plug(0)));
    EXPECT_EQ(Receiver(sink.plug(0)), adder) << "the third source joins the same adder";
    EXPECT_EQ(adder->plug(1)->connectors.size(), 3u);

    // Lies between the 10 of the sources and the 1 of the sink, so the adder sums after the
    // sources have written and before the sink reads, within the same block.
    adder->sortOrder = 5;
    a.level = 1.0f;
    b.level = 2.0f;
    c.level = 4.0f;
    Start();
    master.Run(32);
    EXPECT_EQ(sink.samples.back(), 7.0f);

    // The static a and c still add 1 + 4 = 5, and b adds the sample time, so sample 32 is 37 and
    // sample 63 is 68.
    b.SetRunning(0.0f); // b now writes its sample times
    master.Run(32);
    ASSERT_EQ(sink.samples.size(), 64u);
    for (int i = 32; i < 64; ++i) EXPECT_EQ(sink.samples[i], 5.0f + static_cast<float>(i)) << i;
}

// Unlike audio, plain values can't be summed, so no adder is inserted: Connect returns false and
// leaves the existing connection alone.
TEST_F(Unit, ASecondSourceOfAValueInputIsRefusedAndTheFirstKept) {
    struct Values : ug_base {
        ug_base* Create() override { return new Values; }
        void ListInterface(InterfaceObjectArray& list) override {
            list.Add(number, "Number", DR_IN);
            list.Add(out, "Out", DR_OUT);
        }
        short number = 0;
        short out = 0;
    };
    auto& first = Add<Values>(3);
    auto& second = Add<Values>(3);
    auto& receiver = Add<Values>(1);
    // Set before connecting, because Connect itself hands the current value over: number is 7
    // without the engine having run.
    first.out = 7;
    ASSERT_TRUE(ug_base::Connect(first.plug(1), receiver.plug(0)));
    EXPECT_EQ(receiver.number, 7);
    EXPECT_FALSE(ug_base::Connect(second.plug(1), receiver.plug(0)));
    ASSERT_EQ(receiver.plug(0)->connectors.size(), 1u);
    EXPECT_EQ(receiver.plug(0)->connectors[0]->from, first.plug(1));
}

TEST_F(Unit, OneOneOffPerSampleTimeAndStatesFallBackToStop) {
    auto& source = Add<TestSource>(2);
    auto& sink = Add<TestSink>(1);
    ug_base::Connect(source.plug(0), sink.plug(0));
    Start();
    master.Run(32);
    // Forgets the changes delivered at start, so that only those sent below are compared.
    sink.changes.clear();

    UPlug* out = source.plug(0);
    // The repeat at time 40 is swallowed, while the one at 41 is a new sample time and gets
    // through: three calls make two changes. A one-off describes a single moment, so the plug
    // reads ST_STOP again right after sending.
    out->TransmitState(40, ST_ONE_OFF);
    out->TransmitState(40, ST_ONE_OFF);
    EXPECT_EQ(out->state, ST_STOP);
    out->TransmitState(41, ST_ONE_OFF);
    master.Run(32);
    EXPECT_EQ(sink.changes, (std::vector<TestSink::Change>{{40, ST_ONE_OFF}, {41, ST_ONE_OFF}}));
    EXPECT_EQ(sink.plug(0)->state, ST_STOP);
}

TEST_F(Unit, StaticOutputIsWrittenForOneBlockThenTheUnitSleepsUntilAnEvent) {
    auto& source = Add<TestSource>(2);
    auto& sink = Add<TestSink>(1);
    ug_base::Connect(source.plug(0), sink.plug(0));
    Start();
    // Splits the 32 samples into runs of 20 and 12, so the count of static samples must carry over
    // from one run to the next instead of starting again.
    master.Run(20);
    master.Run(12);
    EXPECT_EQ(source.staticWrites, 32);
    master.Run(64);
    EXPECT_EQ(source.staticWrites, 32) << "exactly one block of its static value";
    EXPECT_FALSE(Listed(source)) << "asleep";
    EXPECT_EQ(sink.samples.back(), 0.0f);

    // 20 + 12 + 64 samples have run, so Now() is 96 and the mark is due at 99.
    source.PostRunFunction(master.Now() + 3, &TestSource::Mark);
    EXPECT_TRUE(Listed(source)) << "the queued event brings it back";
    master.Run(32);
    EXPECT_EQ(source.marks, (std::vector<std::uint32_t>{99}));
}

TEST_F(Unit, AStretchIsSplitAtEventsAndAnEventAtItsEndWaits) {
    auto& sink = Add<TestSink>(1);
    auto& source = Add<TestSource>(2);
    ug_base::Connect(source.plug(0), sink.plug(0));
    Start();
    master.Run(32);
    sink.calls.clear();

    // Two events at 37 cause one split, giving stretches of 5 and 27 samples with no empty stretch
    // between them. Time 64 is one past the last sample of 32 to 63, so that event falls to the
    // next run, where it sits at offset 0 and splits nothing.
    sink.PostRunFunction(32 + 5, &TestSink::Mark);
    sink.PostRunFunction(32 + 5, &TestSink::Mark);
    sink.PostRunFunction(64, &TestSink::Mark);
    master.Run(32);
    EXPECT_EQ(sink.calls, (std::vector<std::pair<int, int>>{{0, 5}, {5, 27}}));
    EXPECT_EQ(sink.marks, (std::vector<std::uint32_t>{37, 37}));
    EXPECT_EQ(sink.queue.Front()->time, 64u) << "the event at the end waits for the next sub-block";
    master.Run(32);
    EXPECT_EQ(sink.marks.back(), 64u);
    EXPECT_EQ(sink.calls.back(), (std::pair<int, int>{0, 32}));
}

TEST_F(Unit, ASuspendedUnitIsNotWokenByStateChangesAndCatchesUpOnResume) {
    auto& source = Add<TestSource>(2);
    auto& sink = Add<TestSink>(1);
    ug_base::Connect(source.plug(0), sink.plug(0));
    Start();
    master.Run(32);
    sink.Suspend();
    sink.changes.clear();
    // Posts changes at 32, 64, 96 and 128 while the sink sleeps; the last run takes the clock to
    // 160.
    for (std::uint32_t t = 32; t < 160; t += 32) {
        source.SetStatic(static_cast<float>(t));
        master.Run(32);
    }
    EXPECT_FALSE(Listed(sink));
    EXPECT_TRUE(sink.changes.empty());

    // The change of 64 has been pruned by now. Those of 32, 96 and 128 are moved to 160, which
    // makes the three equal entries expected below.
    sink.Resume();
    EXPECT_TRUE(Listed(sink));
    master.Run(32);
    // Of the stale changes (32, 64, 96, 128) the oldest and the one of the block before the
    // last post stayed; all are handled at the time of resumption.
    EXPECT_EQ(sink.changes, (std::vector<TestSink::Change>{
                                {160, ST_ONE_OFF}, {160, ST_ONE_OFF}, {160, ST_ONE_OFF}}));
    EXPECT_EQ(sink.samples.back(), 128.0f) << "the last value posted wins";
}

// Giving a value to an unconnected audio input creates a UParameter, owned by the container's
// IoMod, and connects it like any other source. The text is in volts and a sample is a tenth of
// that, so "-2" later arrives as -0.2.
TEST_F(Unit, UnconnectedInputGetsItsValueFromAValueSourceAndLaterPanelValues) {
    auto& sink = Add<TestSink>(1);
    sink.plug(0)->SetValueFromString("5");
    ASSERT_EQ(sink.plug(0)->connectors.size(), 1u);
    auto* source = dynamic_cast<UParameter*>(sink.plug(0)->connectors[0]->from);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->owner, root->IoMod());
    EXPECT_EQ(source->GetSamplePtr()[0], 0.5f) << "5 V is 0.5";
    // The whole block must hold the value, not just its first sample, because the sink reads it as
    // audio.
    EXPECT_EQ(source->GetSamplePtr()[31], 0.5f);

    Start();
    master.Run(32);
    EXPECT_EQ(sink.samples.back(), 0.5f);

    sink.plug(0)->SetValueFromString("-2"); // from the panel, while the engine runs
    EXPECT_EQ(source->GetSamplePtr()[0], 0.5f) << "written on the audio thread, not here";
    master.Run(32);
    EXPECT_EQ(sink.samples.back(), -0.2f);
    EXPECT_EQ(sink.changes.back(), (TestSink::Change{32, ST_ONE_OFF}));
}

// Covers short, string, double, bool and float twice: set before Start, where the members change
// at once, and set while running, where the checks wait until a run has handled the changes.
TEST_F(Unit, ValuesOfEveryDataTypeTravelWithTheirStateChanges) {
    struct Values : ug_base {
        ug_base* Create() override { return new Values; }
        void ListInterface(InterfaceObjectArray& list) override {
            list.Add(number, "Number", DR_IN);
            list.Add(text, "Text", DR_IN);
            list.Add(real, "Real", DR_IN);
            list.Add(flag, "Flag", DR_PARAMETER);
            list.Add(single, "Single", DR_IN);
        }
        short number = 0;
        std::string text;
        double real = 0;
        bool flag = false;
        float single = 0;
    };
    auto& unit = Add<Values>(1);
    unit.FindPlug("Number")->SetValueFromString("-3");
    unit.FindPlug("Text")->SetValueFromString("hello");
    unit.FindPlug("Real")->SetValueFromString("2.5");
    // Any number other than zero counts as true for a bool.
    unit.FindPlug("Flag")->SetValueFromString("4");
    // A float value input is taken as written; the volt scaling applies to audio inputs only.
    unit.FindPlug("Single")->SetValueFromString("0.25");
    EXPECT_EQ(unit.number, -3);
    EXPECT_EQ(unit.text, "hello");
    EXPECT_EQ(unit.real, 2.5);
    EXPECT_TRUE(unit.flag);
    EXPECT_EQ(unit.single, 0.25f);

    Start();
    master.Run(32);
    unit.FindPlug("Number")->SetValueFromString("12");
    unit.FindPlug("Text")->SetValueFromString("a longer text than any small-string buffer holds");
    // Far outside the range of a float, so the test fails if a double is narrowed on its way
    // through the event.
    unit.FindPlug("Real")->SetValueFromString("-1e300");
    unit.FindPlug("Flag")->SetValueFromString("0");
    unit.FindPlug("Single")->SetValueFromString("-7.5");
    master.Run(32);
    EXPECT_EQ(unit.number, 12);
    EXPECT_EQ(unit.text, "a longer text than any small-string buffer holds");
    EXPECT_EQ(unit.real, -1e300);
    EXPECT_FALSE(unit.flag);
    EXPECT_EQ(unit.single, -7.5f);
}

TEST_F(Unit, DeletingAUnitDropsTheStateChangesQueuedForItsConnections) {
    auto& source = Add<TestSource>(2);
    auto& sink = Add<TestSink>(1);
    ug_base::Connect(source.plug(0), sink.plug(0));
    Start();
    master.Run(32);
    // Puts a state change for this connection into the sink's queue. Once the source is gone that
    // event would refer to a connection that no longer exists, so deletion has to remove both.
    source.SetRunning(0.0f);
    ASSERT_FALSE(sink.queue.Empty());
    auto& units = root->voices[0]->units;
    // Destroys the source, so the reference to it must not be used from here on.
    units.erase(std::find_if(units.begin(), units.end(), [&](auto& u) { return u.get() == &source; }));
    EXPECT_TRUE(sink.queue.Empty());
    EXPECT_TRUE(sink.plug(0)->connectors.empty());
}

TEST_F(Unit, ClonesReproduceTheirPrototypesConnections) {
    // shared source -> poly A -> poly B -> shared sink, and shared source -> poly B.
    struct Pass : TestSource {
        ug_base* Create() override { return new Pass; }
        void ListInterface(InterfaceObjectArray& list) override {
            // The base class lists first, which keeps the output at plug 0 and makes In plug 1 and
            // Side plug 2.
            TestSource::ListInterface(list);
            list.Add(in, "In", DR_IN);
            list.Add(side, "Side", DR_IN);
        }
        float* in = nullptr;
        float* side = nullptr;
    };
    auto& shared = Add<TestSource>(4);
    auto& pa = Add<Pass>(3);
    auto& pb = Add<Pass>(2);
    auto& sink = Add<TestSink>(1);
    ug_base::Connect(shared.plug(0), pa.plug(1));
    ug_base::Connect(pa.plug(0), pb.plug(1));
    ug_base::Connect(shared.plug(0), pb.plug(2));
    ug_base::Connect(pb.plug(0), sink.plug(0));
    pa.flags |= UGF_POLYPHONIC;
    pb.flags |= UGF_POLYPHONIC;

    CUGLookupList lookup;
    ug_base* ca = pa.Clone(lookup);
    ug_base* cb = pb.Clone(lookup);
    root->AddUnit(root->LastVoice(), ca);
    root->AddUnit(root->LastVoice(), cb);
    // Both pairs must be in the lookup before either ConnectClone call, since a clone finds its
    // neighbour's clone there. Without the entry for pa, cb couldn't be wired to ca. The shared
    // source has no entry, so the clones connect to the unit itself.
    lookup.Add(&pa, ca);
    lookup.Add(&pb, cb);
    EXPECT_EQ(ca->flags, pa.flags | UGF_CLONE);
    EXPECT_EQ(pa.clones, ca);
    ca->ConnectClone(&pa, lookup);
    cb->ConnectClone(&pb, lookup);

    // at() throws on an unconnected input, so a missing connection fails the test rather than
    // reading past the end.
    auto sourceOf = [](UPlug* input) { return input->connectors.at(0)->from; };
    EXPECT_EQ(sourceOf(ca->plug(1)), shared.plug(0));
    EXPECT_EQ(sourceOf(cb->plug(1)), ca->plug(0)) << "clone feeds clone";
    EXPECT_EQ(sourceOf(cb->plug(2)), shared.plug(0));
    EXPECT_EQ(sourceOf(pb.plug(1)), pa.plug(0)) << "the prototype keeps its own";
    ug_base* adder = Receiver(sink.plug(0));
    ASSERT_NE(adder, &sink) << "both voices reach the shared sink through an adder";
    ASSERT_EQ(adder->plug(1)->connectors.size(), 2u);
    // The clone's connection comes first because the adder takes the new source before the one it
    // replaces on the sink.
    EXPECT_EQ(adder->plug(1)->connectors[0]->from, cb->plug(0));
    EXPECT_EQ(adder->plug(1)->connectors[1]->from, pb.plug(0));
    // The output of ca feeds cb alone; a second connector would mean that it also reached the
    // prototype pb.
    EXPECT_EQ(ca->plug(0)->connectors.size(), 1u);
}

TEST_F(Unit, MidiAdderMergesByTimeTheLaterConnectionFirstOnTies) {
    auto& first = Add<MidiSource>(3);
    auto& second = Add<MidiSource>(3);
    auto& sink = Add<MidiSink>(1);
    ug_base::Connect(first.plug(0), sink.plug(0));
    ug_base::Connect(second.plug(0), sink.plug(0));
    ug_base* adder = Receiver(sink.plug(0));
    ASSERT_NE(adder, &sink);
    // Between the 3 of the sources and the 1 of the sink, so merged messages reach the sink in the
    // same run.
    adder->sortOrder = 2;
    Start();
    master.Run(32);

    // The adder connected the new source first, then the old one.
    first.out.Write(10, UMidiMessage::Pack(0x90, 60, 100));
    first.out.Write(12, UMidiMessage::Pack(0x80, 60, 0));
    second.out.Write(10, UMidiMessage::Pack(0x91, 61, 100));
    // The messages were written straight into the buffers, so the receiver has to be woken by
    // hand. Both sources feed the same adder, so waking through one of them is enough.
    first.plug(0)->WakeReceivers();
    master.Run(32);
    ASSERT_EQ(sink.received.size(), 3u);
    // "Later" means the order at the adder, where the source named first was connected last. Its
    // 0x90 therefore precedes the 0x91 of the same time 10, and the 0x80 of time 12 follows both.
    EXPECT_EQ(sink.received[0].Status(), 0x90) << "equal times: the later connection first";
    EXPECT_EQ(sink.received[1].Status(), 0x91);
    EXPECT_EQ(sink.received[2].Status(), 0x80);
}

} // namespace
