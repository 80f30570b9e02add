// "Audio Out": files that libsndfile reads back sample for sample with the expected header,
// the engine stop after the recording's length, names kept to the data folder; and, with
// "Audio In", no file call and no free on the audio thread while files play and record.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/filters/FilterRig.h"
#include "modules/midifile/MidiFileRig.h"
#include "modules/wavefile/WaveFileBytes.h"
#include "modules/wavefile/ug_wave_in.h"
#include "modules/wavefile/ug_wave_out.h"
#include "support/CountedCalls.h"
#include "support/TempFolder.h"
#include "tool/WaveFile.h"

namespace {

/// An "Audio Out" recording into `name` in File mode, without playing the file afterwards.
struct AudioOutRig : MidiFileRig {
    // The unit is placed first because Set writes through it. Sample time, sample format and
    // statistics keep their defaults unless a test sets them, and this must happen before Start.
    explicit AudioOutRig(const std::string& name, float sampleRate = 48000.0f) : MidiFileRig(sampleRate) {
        unit = &dynamic_cast<ug_wave_out&>(PlaceType("Audio Out", 5));
        Set(ug_wave_out::kFileName, name);
        Set(ug_wave_out::kMode, "0");
        Set(ug_wave_out::kPlay, "0");
    }
    void Set(int plug, const std::string& value) { unit->plug(plug)->SetValueFromString(value); }
    /// Feeds an input from a source that plays `signal`.
    void Feed(int plug, std::vector<float> signal) {
        auto& source = Add<SignalSource>(10);
        source.samples = std::move(signal);
        ug_base::Connect(source.plug(0), unit->plug(plug));
    }
    /// Runs until the engine stops (or a limit), then closes it as the application does.
    void RecordToTheEnd(std::uint32_t limit) {
        while (master.Running() && master.Now() < limit) master.Run(BlockLength());
        // The tests read the file back only after this call. If the engine never stops by itself,
        // the loop still ends at the limit, and the frame count then fails the test.
        root->Close();
    }

    ug_wave_out* unit = nullptr;
};

// The index squared modulo 9973 makes the sine jump about, so a lost, repeated or shifted frame
// shows up as a mismatch. Index 2 gives scale * sin(0.04), for example. The length must be at
// least 9, because samples 7 and 8 are overwritten below, whatever the scale.
std::vector<float> Signal(std::size_t length, float scale) {
    std::vector<float> signal;
    for (std::size_t i = 0; i < length; ++i) signal.push_back(scale * std::sin(0.01f * static_cast<float>(i * i % 9973)));
    // Past full scale, where 16-bit samples are clamped.
    signal[7] = 1.5f;
    signal[8] = -2.0f;
    return signal;
}

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest: 80
// BB 00 00 gives 0xBB80, which is 48000. The width may be at most 4, and the caller must make sure
// that the bytes exist.
std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

TEST(AudioOut, WritesFilesThatLibsndfileReadsBackSampleForSample) {
    // The format plug takes "0" for 16-bit and "1" for float samples. Mono 16-bit is left to the
    // test of the recording's length below.
    const struct {
        const char* name;
        bool stereo;
        const char* format;
        int bits;
    } cases[] = {{"stereo 16-bit", true, "0", 16}, {"mono float", false, "1", 32}, {"stereo float", true, "1", 32}};
    for (const auto& c : cases) {
        AudioOutRig rig("take");
        rig.Set(ug_wave_out::kSampleTime, "0.1"); // 4800 samples
        rig.Set(ug_wave_out::kFormat, c.format);
        // 6000 samples outlast the longest run accepted below, 4800 + 192 = 4992, so fed[i] stays
        // in range. The two channels differ in scale and sign, so swapped channels would be
        // noticed.
        const std::vector<float> left = Signal(6000, 0.9f);
        const std::vector<float> right = Signal(6000, -0.45f);
        rig.Feed(ug_wave_out::kLeft, left);
        // Leaving the right input unconnected is what makes the file mono.
        if (c.stereo) rig.Feed(ug_wave_out::kRight, right);
        rig.Start();
        rig.RecordToTheEnd(20000);
        const std::uint32_t frames = rig.master.Now();
        EXPECT_GE(frames, 4800u) << c.name;
        EXPECT_LE(frames, 4800u + 2 * 96) << c.name << ": the engine stops after the recording's length";

        const std::string path = MidiFileRig::Folder() + "take.wav";
        const WaveAudio audio = WaveFile::Read(path);
        const int channels = c.stereo ? 2 : 1;
        // Fatal, as are the size checks below, because the code after them indexes by these
        // counts.
        ASSERT_EQ(audio.channels.size(), static_cast<std::size_t>(channels)) << c.name;
        EXPECT_EQ(audio.sampleRate, 48000) << c.name;
        ASSERT_EQ(audio.Frames(), frames) << c.name;
        for (int channel = 0; channel < channels; ++channel) {
            const std::vector<float>& fed = channel == 0 ? left : right;
            for (std::size_t i = 0; i < frames; ++i) {
                float expected = fed[i];
                // The 16-bit path clamps before it scales: 1.5 becomes 0.999, then 32735 / 32768.
                // Float files must keep 1.5 and -2.0 unclamped. Comparing exactly works because a
                // float holds any 16-bit value over 32768 without rounding.
                if (c.bits == 16) expected = std::lround(std::clamp(expected, -0.999f, 0.999f) * 32768.0f) / 32768.0f;
                ASSERT_EQ(audio.channels[static_cast<std::size_t>(channel)][i], expected)
                    << c.name << " channel " << channel << " frame " << i;
            }
        }
        const std::vector<std::uint8_t> bytes = MidiFileRig::Read(path);
        // Bytes per frame over all channels: 4 for stereo 16-bit and mono float, 8 for stereo
        // float.
        const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * c.bits / 8);
        // The 44 bytes are 12 of RIFF header, 24 of format chunk and 8 of data chunk header, so no
        // further chunk may appear, not even for float. The RIFF size at offset 4 leaves out its
        // own first 8 bytes, hence 36.
        ASSERT_EQ(bytes.size(), 44 + frames * blockAlign) << c.name;
        EXPECT_EQ(Word(bytes, 4, 4), 36 + frames * blockAlign) << c.name;
        EXPECT_EQ(Word(bytes, 16, 4), 16u) << c.name;
        // Format tag 1 is PCM and 3 is IEEE float.
        EXPECT_EQ(Word(bytes, 20, 2), c.bits == 32 ? 3u : 1u) << c.name;
        EXPECT_EQ(Word(bytes, 28, 4), 48000 * blockAlign) << c.name << ": byte rate";
        EXPECT_EQ(Word(bytes, 32, 2), blockAlign) << c.name;
        EXPECT_EQ(Word(bytes, 40, 4), frames * blockAlign) << c.name;
        EXPECT_TRUE(rig.Reports().empty()) << c.name;
    }
}

// No sample time is set, so this pins the default: 4 s at 44100 Hz is 176400 samples. That is
// 1837.5 blocks of 96, and the file keeps the whole last block instead of being cut at the exact
// length.
TEST(AudioOut, StopsTheEngineAfterTheSampleTimeWithAMonoFileForTheLeftInputAlone) {
    AudioOutRig rig("length", 44100.0f);
    rig.Feed(ug_wave_out::kLeft, Signal(1000, 0.5f));
    rig.Start();
    rig.RecordToTheEnd(200000);
    // The stop is asked for at sample 176399, in the block that ends at 176448.
    EXPECT_EQ(rig.master.Now(), 176448u);
    const std::vector<std::uint8_t> bytes = MidiFileRig::Read(MidiFileRig::Folder() + "length.wav");
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(Word(bytes, 22, 2), 1u) << "channels";
    EXPECT_EQ(Word(bytes, 28, 4), 88200u) << "byte rate";
    EXPECT_EQ(Word(bytes, 32, 2), 2u) << "block align";
    EXPECT_EQ(Word(bytes, 40, 4), 176448u * 2);
}

TEST(AudioOut, NoAudioModeOnlyTimesTheRunAndReportsItsStatistics) {
    AudioOutRig rig("unwritten");
    rig.Set(ug_wave_out::kMode, "2");
    rig.Set(ug_wave_out::kSampleTime, "0.5");
    rig.Set(ug_wave_out::kReportStats, "1");
    rig.Start();
    rig.RecordToTheEnd(100000);
    // 0.5 s is exactly 250 blocks of 96, so nothing is rounded up here.
    EXPECT_EQ(rig.master.Now(), 24000u);
    EXPECT_FALSE(std::filesystem::exists(MidiFileRig::Folder() + "unwritten.wav"));
    const std::vector<std::string> reports = rig.Reports();
    ASSERT_EQ(reports.size(), 1u);
    // rfind with position 0 matches only at the start of the text. The measured time and
    // efficiency vary from run to run, so only the fixed words around them are compared.
    EXPECT_EQ(reports[0].rfind("ug_wave_out : 0.5 seconds of sound rendered in ", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find(" s.  Efficiency = "), std::string::npos) << reports[0];
}

TEST(AudioOut, WritesOnlyIntoTheDataFolder) {
    // Each name must come down to kept.wav in the data folder: directories are dropped for both
    // kinds of slash, and ".wav" is added only where it is absent.
    for (const char* name : {"../outside/kept", "/tmp/kept.wav", "folder\\kept"}) {
        AudioOutRig rig(name);
        rig.Set(ug_wave_out::kSampleTime, "0.01");
        rig.Start();
        rig.RecordToTheEnd(20000);
        // 0.01 s is 480 samples, or five whole blocks. Nothing is connected to the inputs, and the
        // frames are written all the same.
        EXPECT_EQ(WaveFile::Read(MidiFileRig::Folder() + "kept.wav").Frames(), 480u) << name;
        EXPECT_TRUE(rig.Reports().empty()) << name;
    }
}

TEST(AudioOut, PlaysTheFinishedFileThroughTheSystemPlayerWithoutAShell) {
    // A stand-in player early on the PATH writes down the arguments it was started with.
    TempFolder bin;
    const std::string log = bin.File("played");
    {
        std::ofstream script(bin.File("aplay"));
        // The arguments go to a ".part" file that is then renamed, so the log appears only once it
        // is complete. The wait below checks for its existence alone and could otherwise read half
        // of it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log << ".part' && mv '" << log << ".part' '" << log << "'\n";
    }
    std::filesystem::permissions(bin.File("aplay"), std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.Path() + ":" + path).c_str(), 1);
    std::string recorded;
    {
        AudioOutRig rig("played; rm -rf x");
        recorded = MidiFileRig::Folder() + "played; rm -rf x.wav";
        rig.Set(ug_wave_out::kPlay, "1");
        rig.Set(ug_wave_out::kSampleTime, "0.01");
        rig.Start();
        rig.RecordToTheEnd(20000);
    }
    setenv("PATH", path.c_str(), 1);
    // The player runs as a process of its own, so its log may come late; the wait gives up after
    // about 2 s.
    for (int i = 0; i < 400 && !std::filesystem::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream played(log);
    const std::string arguments{std::istreambuf_iterator<char>(played), std::istreambuf_iterator<char>()};
    // One argument per line: the path arrives whole, and "--" ends the options before it.
    EXPECT_EQ(arguments, "-q\n--\n" + recorded + "\n");
}

TEST(WaveFilesOnTheAudioThread, PlayingAndRecordingNeitherFreesNorTouchesFiles) {
    // An "Audio In" loops a file into an "Audio Out" for thousands of blocks, and is given a
    // new file on the way, which the worker loads and the audio thread takes over.
    MidiFileRig rig;
    const auto file = [](std::int16_t level) {
        // 20000 values make 10000 stereo frames, and the loop reaches the last one, so the file
        // cannot run out while the gate is high.
        return WaveFileBytes().Format(1, 2, 48000, 16).Data16(std::vector<std::int16_t>(20000, level)).Loop(1000, 9999).Bytes();
    };
    rig.Put("steady.wav", file(8000));
    rig.Put("other.wav", file(-8000));
    auto& in = dynamic_cast<ug_wave_in&>(rig.PlaceType("Audio In", 10));
    auto& out = dynamic_cast<ug_wave_out&>(rig.PlaceType("Audio Out", 5));
    ug_base::Connect(in.plug(ug_wave_in::kLeft), out.plug(ug_wave_out::kLeft));
    ug_base::Connect(in.plug(ug_wave_in::kRight), out.plug(ug_wave_out::kRight));
    in.plug(ug_wave_in::kFileName)->SetValueFromString("steady");
    in.plug(ug_wave_in::kMode)->SetValueFromString("0");
    in.plug(ug_wave_in::kGate)->SetValueFromString("1");
    in.plug(ug_wave_in::kPitch)->SetValueFromString("5");
    out.plug(ug_wave_out::kFileName)->SetValueFromString("steady-take");
    out.plug(ug_wave_out::kMode)->SetValueFromString("0");
    out.plug(ug_wave_out::kPlay)->SetValueFromString("0");
    rig.Start();
    // Lets the start-up work pass before the counters are noted, so that only steady running is
    // measured.
    rig.RunBlocks(10);

    const long allocations = counted::allocations, frees = counted::frees, fileCalls = counted::fileCalls;
    const auto run = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            // Counting is on only around the engine's run, which keeps the test's own sleeps and
            // plug changes out of the totals.
            counted::counting = true;
            rig.master.Run(rig.BlockLength());
            counted::counting = false;
            // Paced a little, so that the worker visits between blocks as it would in a host.
            if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    // Taken once and read after later blocks, so the test relies on the output buffer staying
    // where it is. played[0] is the first sample of the latest block.
    const float* played = in.plug(ug_wave_in::kLeft)->GetSamplePtr();
    run(1000);
    in.plug(ug_wave_in::kFileName)->SetValueFromString("other");
    // The first file stops when the second arrives.
    for (int i = 0; i < 400 && played[0] != 0.0f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run(16);
    }
    ASSERT_EQ(played[0], 0.0f);
    // The new file waits for a rising gate, so the gate must be seen low for some blocks before it
    // goes high again.
    in.plug(ug_wave_in::kGate)->SetValueFromString("0");
    run(2);
    in.plug(ug_wave_in::kGate)->SetValueFromString("5");
    run(1000);
    EXPECT_EQ(counted::allocations - allocations, 0);
    EXPECT_EQ(counted::frees - frees, 0);
    if (counted::FileCallsCounted()) {
        EXPECT_EQ(counted::fileCalls - fileCalls, 0);
    }
    // Output is half of full scale: -8000 / 32768 * 0.5.
    EXPECT_FLOAT_EQ(played[0], -8000.0f / 65536) << "the new file plays";
    rig.root->Close();

    const WaveAudio recorded = WaveFile::Read(MidiFileRig::Folder() + "steady-take.wav");
    // As many frames as samples run, with none dropped, shows that the recording kept up through
    // the change of file.
    EXPECT_EQ(recorded.Frames(), rig.master.Now());
    EXPECT_EQ(out.Dropped(), 0u);
    EXPECT_TRUE(rig.Reports().empty());
}

} // namespace
