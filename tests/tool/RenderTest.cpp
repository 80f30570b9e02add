// `quorvel render` as a user runs it: the built tool playing a copy of the built plug-in.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/ProcessRun.h"
#include "modules/midi/MidiFileBytes.h"
#include "platform/os/Files.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"
#include "tool/WaveFile.h"

namespace {

// Renders through the built tool and checks the resulting wave files, the printed summary and the
// exit codes. The plug-in under test only passes its input through, so the expected output can be
// worked out from the input, sample by sample and message by message. Helpers write the wave and
// MIDI files a test needs, the tool runs as a separate process, and the output is read back from
// one fixed path that successive renders in a test overwrite. Failures while working exit with 1
// and wrong arguments exit with 2, and the tests for them also require that no output file
// appears.
const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;

/// A copy of the plug-in beside a patch that passes two audio channels and MIDI straight
/// through, and the files a render reads and writes, in a temporary folder.
class Render : public ::testing::Test {
protected:
    // The patch takes the plug-in's base name, Render.dat beside Render.so. The failure test
    // copies the plug-in under another name without such a file to get the error for missing data.
    void SetUp() override {
        PatchBuilder patch;
        patch.PassThrough(2, true);
        ASSERT_TRUE(CopyFile(kPlugin, plugin));
        ASSERT_TRUE(WriteFileBytes(folder.File("Render.dat"), patch.Store()));
    }

    // The plug-in path is put in front of the arguments, so a test that passes it again gives the
    // tool two.
    ProcessRun Run(const std::string& arguments) const {
        return RunCommand(Quoted(kTool) + " render " + Quoted(plugin) + " " + arguments);
    }
    std::string OutputArgument() const { return "-o " + Quoted(output); }

    // Needs at least one channel, and all channels as long as the first, because one frame count
    // serves them all. Float32 stores the samples unchanged, which lets the tests compare output
    // with input exactly. The file is closed here so that it is complete before the tool opens it.
    void WriteInput(const std::string& path, int rate, const std::vector<std::vector<float>>& channels) const {
        std::vector<const float*> pointers;
        for (const auto& channel : channels) pointers.push_back(channel.data());
        WaveFile file(path, static_cast<int>(channels.size()), rate, WaveSampleFormat::Float32);
        file.Write(pointers.data(), channels.front().size());
        file.Close();
    }

    /// A MIDI file of one note that ends `seconds` after its start at 120 bpm, 96 ticks a quarter.
    void WriteMidi(const std::string& path, double seconds) const {
        // At 120 bpm a second has two quarters, so 2 * 96 = 192 ticks.
        const auto ticks = static_cast<std::uint32_t>(seconds * 192);
        // MIDI delta times carry seven bits a byte, with the top bit set on all but the last. For
        // 1.5 s the 288 ticks become 0x82 0x20, as 2 * 128 + 32 = 288. Two bytes reach 16383
        // ticks, so `seconds` must stay below about 85.
        const auto high = static_cast<std::uint8_t>(0x80 | ticks >> 7), low = static_cast<std::uint8_t>(ticks & 0x7F);
        MidiFileBytes midi(0, 1, 96);
        midi.Chunk({0x00, 0x90, 0x3C, 0x64, high, low, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
        ASSERT_TRUE(WriteFileBytes(path, midi.Bytes()));
    }

    // Has to come before the two paths, which are initialised from it in declaration order.
    TempFolder folder;
    const std::string plugin = folder.File("Render.so");
    const std::string output = folder.File("out.wav");
};

// The cases without --rate or --format also pin the defaults, 44100 Hz and 32-bit float. A length
// that falls between samples is rounded: 0.25 s at 22050 Hz is 5512.5 samples and gives 5513.
TEST_F(Render, WritesEveryOutputAtTheRateLengthAndFormatAsked) {
    const struct {
        const char* arguments;
        int rate;
        std::size_t frames;
        int formatTag;  // 1 integer PCM, 3 float
        int bits;
    } cases[] = {
        {"--seconds 1", 44100, 44100, 3, 32},
        {"--seconds 0.5 --rate 48000", 48000, 24000, 3, 32},
        {"--seconds 1 --block 64", 44100, 44100, 3, 32},  // 689 full blocks and one of 4 samples
        {"--seconds 0.01 --block 1", 44100, 441, 3, 32},
        {"--seconds 0.25 --rate 22050 --block 1000 --format 16", 22050, 5513, 1, 16},
        {"--block 4096 --seconds 0.1 --format 24", 44100, 4410, 1, 24},
    };
    for (const auto& c : cases) {
        const ProcessRun run = Run(std::string(c.arguments) + " " + OutputArgument());
        ASSERT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
        const WaveAudio audio = WaveFile::Read(output);
        EXPECT_EQ(audio.channels.size(), 2u) << c.arguments;
        EXPECT_EQ(audio.sampleRate, c.rate) << c.arguments;
        EXPECT_EQ(audio.Frames(), c.frames) << c.arguments;
        // In a plain wave header the format tag starts at byte 20 and the bits per sample at byte
        // 34, so 36 bytes cover both. They are stored low byte first and the values here are below
        // 256, so comparing one byte is enough.
        const auto header = ReadFileRange(output, 0, 36);
        ASSERT_TRUE(header) << c.arguments;
        EXPECT_EQ((*header)[20], c.formatTag) << c.arguments;
        EXPECT_EQ((*header)[34], c.bits) << c.arguments;
    }
}

TEST_F(Render, LengthComesFromSecondsThenTheInputThenTheMidiFileThenFiveSeconds) {
    WriteInput(folder.File("in.wav"), 22050, {std::vector<float>(6000, 0.25f)});
    WriteMidi(folder.File("song.mid"), 1.5);
    const std::string in = "--in " + Quoted(folder.File("in.wav"));
    const std::string midi = "--midi " + Quoted(folder.File("song.mid"));
    // Each source of length gives a different frame count, so the result shows which one won. With
    // input and MIDI together, 6000 frames come from the input; the MIDI file's 3.5 s at 22050 Hz
    // would have given 77175.
    const struct {
        std::string arguments;
        int rate;
        std::size_t frames;
    } cases[] = {
        {"", 44100, 5 * 44100},
        {midi, 44100, 154350},             // 1.5 s and 2 s of tail
        {midi + " --rate 8000", 8000, 28000},
        {in + " " + midi, 22050, 6000},    // the input's rate and length
        {in + " --seconds 0.5", 22050, 11025},
        {midi + " --seconds 0.5", 44100, 22050},
    };
    for (const auto& c : cases) {
        const ProcessRun run = Run(c.arguments + " " + OutputArgument());
        ASSERT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
        const WaveAudio audio = WaveFile::Read(output);
        EXPECT_EQ(audio.sampleRate, c.rate) << c.arguments;
        EXPECT_EQ(audio.Frames(), c.frames) << c.arguments;
    }
}

// Gives every sample its own value, so a sample that is lost, repeated or shifted by one breaks
// the comparison. A constant signal would hide that.
std::vector<float> Ramp(std::size_t frames, float step) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) samples[i] = step * static_cast<float>(i);
    return samples;
}

TEST_F(Render, FeedsTheInputSampleForSampleAndSilenceAfterItsEnd) {
    // 1000 frames in blocks of 64, which do not divide it, and on for 500 frames past its end.
    const std::vector<float> left = Ramp(1000, 0.001f), right = Ramp(1000, -0.001f), mono = Ramp(1000, 0.0005f);
    // At 8000 Hz, 0.1875 s is exactly 1500 frames. The input runs out 40 samples into the
    // sixteenth block (15 * 64 = 960), so that block is part signal and part silence, and later
    // blocks are all silence.
    const struct {
        const char* what;
        std::vector<std::vector<float>> input;
        std::vector<std::vector<float>> expected;
    } cases[] = {
        {"stereo", {left, right}, {left, right}},
        {"mono feeds every input", {mono}, {mono, mono}},
    };
    for (const auto& c : cases) {
        WriteInput(folder.File("in.wav"), 8000, c.input);
        const ProcessRun run =
            Run("--in " + Quoted(folder.File("in.wav")) + " --seconds 0.1875 --block 64 " + OutputArgument());
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        const WaveAudio audio = WaveFile::Read(output);
        ASSERT_EQ(audio.channels.size(), 2u) << c.what;
        for (std::size_t channel = 0; channel < 2; ++channel) {
            std::vector<float> expected = c.expected[channel];
            // Pads the expected signal with the 500 zeros that follow the input's end. The
            // comparison below is exact, with no tolerance, because a pass-through must not change
            // a sample.
            expected.resize(1500, 0.0f);
            EXPECT_EQ(audio.channels[channel], expected) << c.what << ", channel " << channel + 1;
        }
    }
}

TEST_F(Render, PrintsOneSummaryLine) {
    const ProcessRun run = Run("--seconds 1 --block 300 " + OutputArgument());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A channel with no signal has a level of -inf, which is why the pattern accepts it beside a
    // number with two decimals.
    const std::string level = "(-inf|-?[0-9]+\\.[0-9]{2}) dBFS";
    const std::regex summary(".*out\\.wav: 1\\.000 s, 44100 samples at 44100 Hz"
                             "; channel 1 peak " + level + " RMS " + level +
                             "; channel 2 peak " + level + " RMS " + level +
                             "; real-time factor [0-9]+\\.[0-9]+; MIDI to host [0-9]+ events\n");
    // The match must cover the entire output, and "." does not match a line break, so a second
    // line before or after the summary fails. The speed and event count vary freely within the
    // pattern.
    EXPECT_TRUE(std::regex_match(run.out, summary)) << run.out;
}

TEST_F(Render, EveryMidiMessageGoesThroughThePluginOnceWhateverTheBlockSize) {
    // Messages at 0, 0.5, 0.5 and 1 s (samples 0, 22050, 22050 and 44100), which the patch sends
    // back to the host; block starts fall on them for some of the sizes.
    MidiFileBytes midi(0, 1, 96);
    // The delta 0x60 is 96 ticks, half a second, and a delta of 0x00 puts two messages on the same
    // sample.
    midi.Chunk({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0x90, 0x3E, 0x64, 0x60, 0x80, 0x3E, 0x00, 0x00,
                0xFF, 0x2F, 0x00});
    ASSERT_TRUE(WriteFileBytes(folder.File("song.mid"), midi.Bytes()));
    // For sizes 1, 7, 441 and 22050 the messages at 22050 and 44100 fall on block starts; with
    // 44100 only the last does, as the first sample of the second block; with 512 neither does. A
    // message dropped or sent twice at a boundary would change the count of 4.
    for (const char* block : {"1", "7", "441", "512", "22050", "44100"}) {
        const ProcessRun run =
            Run("--midi " + Quoted(folder.File("song.mid")) + " --block " + block + " " + OutputArgument());
        ASSERT_EQ(run.exitCode, 0) << block << ": " << run.err;
        EXPECT_NE(run.out.find("; MIDI to host 4 events\n"), std::string::npos) << block << ": " << run.out;
    }
}

TEST_F(Render, FailuresExitOneWithTheReason) {
    ASSERT_TRUE(WriteFileBytes(folder.File("text.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'}));
    WriteInput(folder.File("in.wav"), 48000, {std::vector<float>(100), std::vector<float>(100)});
    // The track chunk still claims four bytes after its last one is removed. It begins at byte 14,
    // right after the file header chunk, which is where the expected message places it.
    std::vector<std::uint8_t> cutMidi = MidiFileBytes(0, 1, 96).Chunk({0x00, 0x90, 0x3C, 0x64}).Bytes();
    cutMidi.pop_back();
    ASSERT_TRUE(WriteFileBytes(folder.File("cut.mid"), cutMidi));
    ASSERT_TRUE(CopyFile(kPlugin, folder.File("Lonely.so")));
    // Inputs whose header claims a rate that --rate would refuse: played, they would take
    // gigabytes, or have no sample at all.
    const auto atRate = [&](std::uint32_t rate) {
        const std::string path = folder.File("at" + std::to_string(rate) + ".wav");
        WriteInput(path, 48000, {std::vector<float>(100)});
        auto bytes = ReadFileRange(path, 0, static_cast<std::size_t>(FileSize(path).value_or(0))).value_or(std::vector<std::uint8_t>());
        if (bytes.size() < 28) ADD_FAILURE() << "no wave header";
        for (std::size_t i = 0; i < 4 && bytes.size() >= 28; ++i) bytes[24 + i] = static_cast<std::uint8_t>(rate >> 8 * i);
        if (!WriteFileBytes(path, bytes)) ADD_FAILURE() << path;
        return Run("--in " + Quoted(path) + " " + OutputArgument());
    };
    // The renders run while this table is being built, so all of them are over before the first
    // check. 999 and 768001 lie just outside the accepted rates.
    const struct {
        ProcessRun run;
        std::string message;
    } cases[] = {
        {atRate(2147483647), "at2147483647.wav is at 2147483647 Hz; render plays at 1000 to 768000 Hz"},
        {atRate(768001), "at768001.wav is at 768001 Hz; render plays at 1000 to 768000 Hz"},
        {atRate(999), "at999.wav is at 999 Hz; render plays at 1000 to 768000 Hz"},
        {atRate(1), "at1.wav is at 1 Hz; render plays at 1000 to 768000 Hz"},
        {Run("--in " + Quoted(folder.File("missing.wav")) + " " + OutputArgument()), folder.File("missing.wav")},
        {Run("--in " + Quoted(folder.File("text.wav")) + " " + OutputArgument()), folder.File("text.wav") + ": "},
        {Run("--in " + Quoted(folder.File("in.wav")) + " --rate 44100 " + OutputArgument()),
         "is at 48000 Hz, not 44100 Hz"},
        {Run("--midi " + Quoted(folder.File("missing.mid")) + " " + OutputArgument()),
         folder.File("missing.mid") + ": cannot read the file"},
        {Run("--midi " + Quoted(folder.File("cut.mid")) + " " + OutputArgument()),
         folder.File("cut.mid") + ": the chunk at byte 14 claims 4 bytes but only 3 remain"},
        {Run("--seconds 1 -o " + Quoted(folder.File("no/such/folder/out.wav"))), folder.File("no/such/folder/out.wav")},
        {RunCommand(Quoted(kTool) + " render " + Quoted(folder.File("Lonely.so")) + " " + OutputArgument()),
         "Can't find plugin data file"},
        {RunCommand(Quoted(kTool) + " render /nonexistent/Nothing.so " + OutputArgument()),
         "quorvel: /nonexistent/Nothing.so: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.run.exitCode, 1) << c.message;
        EXPECT_NE(c.run.err.find(c.message), std::string::npos) << c.message << "\n" << c.run.err;
    }
    // Every case above failed before anything was written.
    EXPECT_FALSE(FileReadable(output));
}

TEST_F(Render, BadUsageExitsTwo) {
    const std::string out = OutputArgument();
    // In order, the first three lack an output, lack it again despite a length, and name the
    // plug-in twice. The rest have values that are malformed or out of range, an unknown option,
    // and an option at the end with no value. 2147483648 is one more than a signed 32-bit integer
    // can hold. A bad rate given as an argument exits with 2, while the same rate found in an
    // input file exits with 1.
    const std::vector<std::string> cases = {
        "",  "--seconds 1", Quoted(plugin) + " " + out, "--seconds abc " + out, "--seconds 0 " + out,
        "--seconds -1 " + out, "--rate 10 " + out, "--rate 768001 " + out, "--rate 2147483648 " + out, "--rate 44100.5 " + out, "--block 0 " + out,
        "--format 8 " + out, "--loud 1 " + out, out + " --in",
    };
    for (const std::string& arguments : cases) {
        const ProcessRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.err.find("quorvel: "), std::string::npos) << arguments << ": " << run.err;
    }
    // Checked once after the loop: a file left by any of the runs would still be there.
    EXPECT_FALSE(FileReadable(output));
}

}  // namespace
