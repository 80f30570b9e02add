// "Audio In": each sample format at its level, the step a pitch gives, the loop while the gate
// is high and the play-out after it falls, a new file name loaded by the worker, and files it
// must refuse with the user's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "modules/filters/FilterRig.h"
#include "modules/midifile/MidiFileRig.h"
#include "modules/wavefile/WaveFileBytes.h"
#include "modules/wavefile/ug_wave_in.h"

namespace {

/// An "Audio In" in File mode playing `name`, its outputs kept sample by sample; its gate held
/// high unless `heldGate` is false (the test then connects one).
struct AudioInRig : MidiFileRig {
    AudioInRig(const std::string& name, const std::vector<std::uint8_t>& file, float sampleRate = 48000.0f,
               bool heldGate = true)
        : MidiFileRig(sampleRate) {
        if (!file.empty()) Put(name + ".wav", file);
        unit = &dynamic_cast<ug_wave_in&>(PlaceType("Audio In", 10));
        unit->plug(ug_wave_in::kFileName)->SetValueFromString(name);
        unit->plug(ug_wave_in::kMode)->SetValueFromString("0");
        // As the type's defaults: 5 V pitch, the gate high.
        unit->plug(ug_wave_in::kPitch)->SetValueFromString("5");
        if (heldGate) unit->plug(ug_wave_in::kGate)->SetValueFromString("1");
    }
    /// Runs whole blocks until `samples` have passed.
    void RunUntil(std::uint32_t samples) {
        while (master.Now() < samples) {
            master.Run(BlockLength());
            const float* l = unit->plug(ug_wave_in::kLeft)->GetSamplePtr();
            const float* r = unit->plug(ug_wave_in::kRight)->GetSamplePtr();
            left.insert(left.end(), l, l + BlockLength());
            right.insert(right.end(), r, r + BlockLength());
        }
    }
    /// Sets an input from the next block on.
    void Set(int plug, const std::string& value) { unit->plug(plug)->SetValueFromString(value); }
    /// The first sample from `from` on at which "Left Out" is silent.
    std::size_t SilentFrom(std::size_t from) const {
        while (from < left.size() && left[from] != 0.0f) ++from;
        return from;
    }
    /// The first sample from `from` on at which "Left Out" sounds.
    std::size_t SoundingFrom(std::size_t from) const {
        while (from < left.size() && left[from] == 0.0f) ++from;
        return from;
    }

    ug_wave_in* unit = nullptr;
    std::vector<float> left;
    std::vector<float> right;
};

std::vector<std::uint8_t> Mono16(std::int16_t level, int frames, std::uint32_t rate = 48000) {
    return WaveFileBytes().Format(1, 1, rate, 16).Data16(std::vector<std::int16_t>(static_cast<std::size_t>(frames), level)).Bytes();
}

TEST(AudioIn, PlaysEachSampleFormatAtItsLevel) {
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 2000; ++i) stereo.insert(stereo.end(), {16384, -8192});
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        float left;
        float right;
    } cases[] = {
        {"8-bit full scale", WaveFileBytes().Format(1, 1, 48000, 8).Chunk("data", std::vector<std::uint8_t>(2000, 255)).Bytes(),
         0.5f * 127 / 256, 0.5f * 127 / 256},
        {"16-bit full scale", Mono16(32767, 2000), 0.5f * 32767 / 32768, 0.5f * 32767 / 32768},
        {"float", WaveFileBytes().Format(3, 1, 48000, 32).DataFloat(std::vector<float>(2000, -0.8f)).Bytes(), -0.4f, -0.4f},
        {"16-bit stereo", WaveFileBytes().Format(1, 2, 48000, 16).Data16(stereo).Bytes(), 0.25f, -0.125f},
    };
    for (const auto& c : cases) {
        AudioInRig rig("level", c.file);
        rig.Start();
        rig.RunUntil(1920);
        for (std::size_t i = 16; i < 1920; ++i) {
            ASSERT_NEAR(rig.left[i], c.left, 1e-6) << c.name << " at " << i;
            ASSERT_NEAR(rig.right[i], c.right, 1e-6) << c.name << " at " << i;
        }
        EXPECT_TRUE(rig.Reports().empty()) << c.name;
    }
}

TEST(AudioIn, StepsThroughTheFileByThePitchAndStopsAtItsEnd) {
    // 44.1 kHz played at 44.1 kHz: the step is whole steps of 2^24 / 44100 times 44100, so 5 V
    // plays 0.11 % slow. The output falls silent at the first sample whose step passes the
    // last frame.
    const struct {
        const char* pitch;
        std::uint32_t increment;
    } cases[] = {{"5", 380u * 44100}, {"6", 760u * 44100}, {"4", 190u * 44100}, {"5.5", 538u * 44100}};
    for (const auto& c : cases) {
        AudioInRig rig("pitch", Mono16(10000, 1000, 44100), 44100.0f);
        rig.Set(ug_wave_in::kPitch, c.pitch);
        rig.Start();
        rig.RunUntil(3000);
        EXPECT_EQ(rig.unit->Increment(std::stof(c.pitch) / 10), c.increment) << c.pitch;
        const std::uint64_t end = (1000ull * 16777216 + c.increment - 1) / c.increment - 1;
        EXPECT_EQ(rig.SilentFrom(0), end) << c.pitch << " V";
        EXPECT_EQ(rig.SoundingFrom(end), rig.left.size()) << c.pitch << " V: silent to the end";
        EXPECT_EQ(rig.unit->plug(ug_wave_in::kLeft)->state, ST_STOP) << c.pitch;
    }
}

TEST(AudioIn, LoopsWhileTheGateIsHighAndPlaysOutAfterItFalls) {
    // 1000 frames with a loop over frames 100 to 199.
    AudioInRig rig("loop", WaveFileBytes().Format(1, 1, 48000, 16).Data16(std::vector<std::int16_t>(1000, 8000)).Loop(100, 199).Bytes());
    rig.Start();
    rig.RunUntil(19200);
    EXPECT_EQ(rig.SilentFrom(0), rig.left.size()) << "still looping";
    rig.Set(ug_wave_in::kGate, "0");
    const std::size_t fall = rig.left.size();
    rig.RunUntil(24000);
    // From somewhere in the loop to the end: 800 to 900 frames, each a little longer than a
    // sample.
    const std::size_t end = rig.SilentFrom(fall);
    EXPECT_GT(end, fall + 800);
    EXPECT_LT(end, fall + 903);
    EXPECT_EQ(rig.SoundingFrom(end), rig.left.size());
}

TEST(AudioIn, ALoopJoinsItsEndToItsStartWithoutAClick) {
    // Ten periods of a cosine looped whole, followed by silence the loop must never reach: the
    // frames around the joint are read from the other end of the loop.
    constexpr int kPeriod = 48;
    std::vector<std::int16_t> frames(960, 0);
    for (int i = 0; i < 480; ++i) frames[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(16000 * std::cos(2 * M_PI * i / kPeriod));
    AudioInRig rig("seam", WaveFileBytes().Format(1, 1, 48000, 16).Data16(frames).Loop(0, 479).Bytes());
    rig.Start();
    rig.RunUntil(4800);
    double worst = 0.0;
    for (std::size_t i = 48; i < rig.left.size(); ++i) {
        const double position = static_cast<double>(i + 1) * (349.0 * 48000) / 16777216;
        const double expected = 0.5 * 16000 / 32768 * std::cos(2 * M_PI * position / kPeriod);
        worst = std::max(worst, std::abs(rig.left[i] - expected));
    }
    EXPECT_LT(worst, 0.002);
}

TEST(AudioIn, ARisingGateStartsTheFileOver) {
    // A first half at +2.5 V and a second at -1.25 V.
    std::vector<std::int16_t> halves(1000, 16384);
    std::fill(halves.begin() + 500, halves.end(), std::int16_t{-8192});
    AudioInRig rig("restart", WaveFileBytes().Format(1, 1, 48000, 16).Data16(halves).Bytes());
    rig.Start();
    rig.RunUntil(768);
    EXPECT_FLOAT_EQ(rig.left[700], -0.125f);
    rig.Set(ug_wave_in::kGate, "0");
    rig.RunUntil(864);
    rig.Set(ug_wave_in::kGate, "5");
    const std::size_t rise = rig.left.size();
    rig.RunUntil(4800);
    EXPECT_FLOAT_EQ(rig.left[rise + 100], 0.25f) << "from the start again";
    // 1000 frames at 349 * 48000 a step.
    EXPECT_EQ(rig.SilentFrom(rise), rise + (1000ull * 16777216 + 349 * 48000 - 1) / (349 * 48000) - 1);
}

TEST(AudioIn, ARunningGateStartsTheFileAtTheSampleItRises) {
    AudioInRig rig("running-gate", Mono16(16384, 1000), 48000.0f, false);
    // Low, high from sample 250 to 400, low again, high from sample 2000.
    std::vector<float> gate(3000, 0.0f);
    std::fill(gate.begin() + 250, gate.begin() + 400, 0.5f);
    std::fill(gate.begin() + 2000, gate.end(), 0.5f);
    auto& source = rig.Add<SignalSource>(20);
    source.samples = gate;
    ug_base::Connect(source.plug(0), rig.unit->plug(ug_wave_in::kGate));
    rig.Start();
    rig.RunUntil(2976);
    EXPECT_EQ(rig.SoundingFrom(0), 250u);
    // Played on after the gate fell: 1000 frames at 349 * 48000 a step.
    const std::size_t end = 250 + (1000ull * 16777216 + 349 * 48000 - 1) / (349 * 48000) - 1;
    EXPECT_EQ(rig.SilentFrom(250), end);
    EXPECT_EQ(rig.SoundingFrom(end), 2000u);
}

TEST(AudioIn, ANewFileNameIsLoadedByTheWorkerAndPlaysAtTheNextRisingGate) {
    AudioInRig rig("first", Mono16(16384, 48000));
    rig.Put("second.wav", Mono16(-16384, 48000));
    rig.Start();
    rig.RunUntil(960);
    EXPECT_FLOAT_EQ(rig.left[900], 0.25f);
    rig.Set(ug_wave_in::kFileName, "second");
    // The first file stops when the second arrives.
    for (int i = 0; i < 400 && rig.left.back() != 0.0f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rig.RunUntil(rig.master.Now() + 96);
    }
    ASSERT_EQ(rig.left.back(), 0.0f);
    rig.Set(ug_wave_in::kGate, "0");
    rig.RunUntil(rig.master.Now() + 96);
    rig.Set(ug_wave_in::kGate, "5");
    rig.RunUntil(rig.master.Now() + 960);
    EXPECT_FLOAT_EQ(rig.left.back(), -0.25f);
    EXPECT_TRUE(rig.Reports().empty());
}

TEST(AudioIn, RefusesFilesItCannotPlayWithTheUsersMessageAndStaysSilent) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> file; // empty: no file at all
        std::string message;
        bool plays;
    } cases[] = {
        {"no file", {},
         "Can't open: refused. Check: filename is correct, check it's a WAVE file, check your directory settings "
         "(Audio/Preferences)",
         false},
        {"24-bit", WaveFileBytes().Format(1, 1, 48000, 24).Data16(std::vector<std::int16_t>(300, 1)).Bytes(),
         WaveFileHeader::kPcmWidth, false},
        {"six channels", WaveFileBytes().Format(1, 6, 48000, 16).Data16(std::vector<std::int16_t>(600, 1)).Bytes(),
         WaveFileHeader::kMultichannel, false},
        {"a loop ending before its start",
         WaveFileBytes().Format(1, 1, 48000, 16).Data16(std::vector<std::int16_t>(600, 1000)).Loop(50, 10).Bytes(),
         WaveFileHeader::kLoopDropped, true},
    };
    for (const auto& c : cases) {
        AudioInRig rig("refused", c.file);
        rig.Start();
        rig.RunUntil(480);
        EXPECT_EQ(rig.SilentFrom(0) != 0, c.plays) << c.name;
        const std::vector<std::string> reports = rig.Reports();
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0], "ug_wave_in : " + c.message) << c.name;
    }
}

TEST(AudioIn, AModeChangeWaitsForTheNextStart) {
    AudioInRig rig("mode", Mono16(16384, 48000));
    rig.Start();
    rig.RunUntil(480);
    rig.Set(ug_wave_in::kMode, "1");
    rig.RunUntil(960);
    EXPECT_FLOAT_EQ(rig.left.back(), 0.25f) << "still playing the file";
    EXPECT_EQ(rig.Reports(), std::vector<std::string>{"ug_wave_in : For change to take effect, Restart sound"});
}

} // namespace
