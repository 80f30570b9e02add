// The "Soundfont Oscillator" reading tiny banks written by the test: where its read position
// goes (to the end, round a loop, past a loop end), which zone and channel it plays, and that
// broken or extreme zones give silence or clamped steps instead of reads outside the data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/ModuleDocuments.h"
#include "modules/logic/LogicRig.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"
#include "support/SoundfontWriter.h"
#include "support/TempFolder.h"

namespace samples_test {
namespace {

using logic_test::LogicRig;
using logic_test::Signal;
using logic_test::Steps;
using Writer = SoundfontWriter;

constexpr int kSampleModes = 54, kKeyRange = 43, kVelocityRange = 44, kSampleId = 53;
constexpr std::uint32_t kGateOn = 100;
/// "Soundfont Oscillator" has no display name to be found by; its registry number finds it.
constexpr int kOscillatorType = 114;

/// A recording whose value tells where it was read: sample i holds 10 * i.
Writer::Sample Ramp(int length, std::uint32_t loopStart = 0, std::uint32_t loopEnd = 0) {
    Writer::Sample sample{"ramp"};
    for (int i = 0; i < length; ++i) sample.data.push_back(static_cast<std::int16_t>(10 * i));
    sample.loopStart = loopStart;
    sample.loopEnd = loopEnd;
    return sample;
}

Writer::Sample Level(std::int16_t value, int length = 1000) {
    Writer::Sample sample{"level"};
    sample.data.assign(static_cast<std::size_t>(length), value);
    sample.loopEnd = static_cast<std::uint32_t>(length);
    return sample;
}

/// The position a ramp's output value stands for.
double RampPosition(float value) { return value * 131072.0 / 10.0; }

/// The pitch input (volts) of a MIDI key.
float KeyVolts(int key) { return 5.0f + (key - 69) / 12.0f; }

/// A "Soundfont Oscillator" playing a bank written to a file, its gate rising at kGateOn and
/// falling at `gateOff`, both outputs recorded.
struct Oscillator {
    Oscillator(const Writer& bank, float pitchVolts, std::uint32_t gateOff = 1u << 30, float velocityVolts = 8.0f,
               bool gateRuns = false)
        : rig(kOscillatorType) {
        rig.unit.documentModule = &module;
        const std::string path = folder.File("bank.sf2");
        const std::vector<unsigned char> bytes = bank.Bytes();
        EXPECT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        rig.Plug("File Name")->SetValueText(path);
        rig.Feed("Gate", Steps(0.0f, {{kGateOn, 5.0f}, {gateOff, 0.0f}}), gateRuns);
        rig.Feed("Pitch", Steps(pitchVolts), false);
        rig.Feed("Velocity", Steps(velocityVolts), false);
        left = &rig.Watch("Left (mono)");
        right = &rig.Watch("Right");
        rig.Start();
    }
    /// The index of the first sample after kGateOn that is exactly silent (the start itself
    /// may read a recording's silent first sample).
    std::uint32_t FirstSilence() const {
        for (std::size_t i = kGateOn + 1; i < right->samples.size(); ++i) {
            if (right->samples[i] == 0.0f) return static_cast<std::uint32_t>(i);
        }
        return 0;
    }

    TempFolder folder;
    /// The module's document side, where the panel learns whether a note found a sample.
    Cosc_sf module;
    LogicRig rig;
    TestSink* left = nullptr;
    TestSink* right = nullptr;
};

TEST(SoundfontOscillator, AnUnloopedSampleAnOctaveUpEndsAfterHalfItsLengthAndStops) {
    for (bool gateRuns : {false, true}) {
        SCOPED_TRACE(gateRuns ? "running gate" : "static gate");
        Oscillator osc(OneSampleBank(Level(8192, 1000)), KeyVolts(72), 1u << 30, 8.0f, gateRuns);
        osc.rig.RunUntil(2000);
        EXPECT_EQ(osc.right->samples[kGateOn - 1], 0.0f);
        EXPECT_NEAR(osc.right->samples[kGateOn], 8192 / 131072.0, 1e-4) << "the first read is the start";
        EXPECT_NEAR(osc.left->samples[kGateOn + 200], 8192 / 131072.0, 1e-4) << "mono plays on both outputs";
        EXPECT_EQ(osc.FirstSilence(), kGateOn + 500);
        EXPECT_FALSE(osc.module.NoSample());
        ASSERT_FALSE(osc.right->changes.empty());
        EXPECT_EQ(osc.right->changes.back().time, kGateOn + 500);
        EXPECT_EQ(osc.right->changes.back().state, ST_STOP);
        if (!gateRuns) {
            EXPECT_FALSE(osc.rig.Listed()) << "silent with static inputs, it sleeps";
        }
    }
}

TEST(SoundfontOscillator, LoopUntilReleaseLoopsWhileTheGateIsHighThenPlaysToTheEnd) {
    Oscillator osc(OneSampleBank(Ramp(1000, 100, 300), {{kSampleModes, 3}}), KeyVolts(60), kGateOn + 1000);
    osc.rig.RunUntil(3000);
    const auto at = [&](std::uint32_t k) { return RampPosition(osc.right->samples[kGateOn + k]); };
    EXPECT_NEAR(at(50), 50, 0.01);
    EXPECT_NEAR(at(299), 299, 0.01);
    EXPECT_NEAR(at(300), 100, 0.01) << "the loop end returns to the loop start";
    EXPECT_NEAR(at(950), 100 + (950 - 300) % 200, 0.01);
    // Released at 1000 (position 100 + 700 % 200 = 200): on to the loop end, then past it.
    EXPECT_NEAR(at(1000 + 150), 350, 0.01);
    EXPECT_EQ(osc.FirstSilence(), kGateOn + 1000 + 100 + 700);
}

TEST(SoundfontOscillator, OvershootingTheLoopEndResumesAsFarIntoTheLoop) {
    // Recorded at three times the engine's rate: three samples per step.
    Writer::Sample ramp = Ramp(1000, 100, 301);
    ramp.sampleRate = 3 * 44100;
    Oscillator osc(OneSampleBank(ramp, {{kSampleModes, 1}}), KeyVolts(60));
    osc.rig.RunUntil(1000);
    const auto at = [&](std::uint32_t k) { return RampPosition(osc.right->samples[kGateOn + k]); };
    EXPECT_NEAR(at(100), 300, 0.01);
    EXPECT_NEAR(at(101), 102, 0.01) << "303 is 2 past the loop end";
    EXPECT_NEAR(at(102), 105, 0.01);
}

TEST(SoundfontOscillator, FullVelocityChoosesTheZoneThatHolds127) {
    Writer bank;
    bank.samples = {Level(4000), Level(12000)};
    bank.instruments.push_back({"Split",
                                {{{kVelocityRange, Writer::Range(0, 100)}, {kSampleModes, 1}, {kSampleId, 0}},
                                 {{kVelocityRange, Writer::Range(101, 127)}, {kSampleModes, 1}, {kSampleId, 1}}}});
    bank.presets.push_back({"Split", 0, 0, {{{41, 0}}}});
    for (const auto& [volts, level] : {std::pair{10.0f, 12000}, std::pair{5.0f, 4000}}) {
        Oscillator osc(bank, KeyVolts(60), 1u << 30, volts);
        osc.rig.RunUntil(600);
        EXPECT_NEAR(osc.right->samples[kGateOn + 400], level / 131072.0, 1e-4) << volts;
    }
}

TEST(SoundfontOscillator, AStereoZoneOfALeftSamplePlaysItLeftAndItsPartnerRight) {
    Writer bank;
    Writer::Sample left = Level(8000), right = Level(16000);
    left.type = 4;
    left.link = 1;
    right.type = 2;
    right.link = 0;
    bank.samples = {left, right};
    bank.instruments.push_back({"Stereo", {{{kSampleModes, 1}, {kSampleId, 0}}}});
    bank.presets.push_back({"Stereo", 0, 0, {{{41, 0}}}});
    Oscillator osc(bank, KeyVolts(60));
    osc.rig.RunUntil(600);
    EXPECT_NEAR(osc.left->samples[kGateOn + 300], 8000 / 131072.0, 1e-4);
    EXPECT_NEAR(osc.right->samples[kGateOn + 300], 16000 / 131072.0, 1e-4);
}

TEST(SoundfontOscillator, DegenerateZonesPlaySafely) {
    const struct Case {
        const char* what;
        Writer bank;
        float pitchVolts;
        std::uint32_t silentBy; // samples after the gate; 0 for never
    } cases[] = {
        {"a loop of no length plays to the end", OneSampleBank(Ramp(400, 50, 50), {{kSampleModes, 1}}), KeyVolts(60), 400},
        {"a sample shorter than the kernel", OneSampleBank(Ramp(3)), KeyVolts(60), 3},
        {"offsets far outside the data are kept inside it",
         OneSampleBank(Ramp(300, 10, 200), {{kSampleModes, 1}, {0, -30000}, {4, -5}, {1, 30000}, {12, 300}}),
         KeyVolts(60), 0},
        {"a step too large for 8.24 is held at the largest", OneSampleBank(Ramp(100000)), 200.0f, 400},
        {"a pitch that is not a number", OneSampleBank(Ramp(300)), NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Oscillator osc(c.bank, c.pitchVolts);
        osc.rig.RunUntil(1000);
        for (float v : osc.right->samples) ASSERT_TRUE(std::isfinite(v));
        if (c.silentBy != 0) {
            EXPECT_GT(osc.FirstSilence(), 0u);
            EXPECT_LE(osc.FirstSilence(), kGateOn + c.silentBy);
        }
    }
}

TEST(SoundfontOscillator, NoBankOrNoZoneIsSilentAndAnUnreadableFileIsReported) {
    Writer bank = OneSampleBank(Level(8000));
    bank.instruments[0].zones[0].insert(bank.instruments[0].zones[0].begin(), {kKeyRange, Writer::Range(0, 10)});
    Oscillator osc(bank, KeyVolts(60));
    osc.rig.RunUntil(600);
    for (float v : osc.right->samples) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(osc.module.NoSample()) << "the panel shows why the note is silent";

    CapturedMessages messages;
    LogicRig missing(kOscillatorType);
    missing.Plug("File Name")->SetValueText("/no/such/folder/bank.sf2");
    missing.Start();
    missing.app.ShowQueuedMessages();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("Can't load file: /no/such/folder/bank.sf2"), std::string::npos)
        << messages.texts[0];
}

} // namespace
} // namespace samples_test
