// The WAVE header: the formats it plays, the formats and damage it refuses with the user's
// message, the loop it keeps or drops, and every truncation of a file refused or read whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "document/wave/WaveFileHeader.h"
#include "document/wave/WaveSound.h"
#include "modules/wavefile/WaveFileBytes.h"

namespace {

// Builds small WAVE files in memory, hands them to WaveFileHeader::Read and checks what comes out.
// Read answers true and fills the header's fields, or answers false and leaves the user's message
// in the refusal string, so each file gets a fresh header and string. An unusable loop does not
// make Read fail: the header then has no loop and, in some cases, a correction text. The decoding
// test goes one step further and passes the header, once read, to WaveSound together with the same
// bytes.
std::vector<std::int16_t> Ramp(int frames) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(static_cast<std::int16_t>(i * 100 - 3200));
    return samples;
}

TEST(WaveFileHeader, ReadsTheFormatTheDataAndTheFirstLoop) {
    const std::vector<std::uint8_t> file =
        WaveFileBytes().Format(1, 2, 44100, 16).Chunk("LIST", {'I', 'N', 'F', 'O'}).Data16(Ramp(64)).Loop(4, 11).Bytes();
    WaveFileHeader header;
    std::string refusal;
    ASSERT_TRUE(header.Read(file, refusal)) << refusal;
    EXPECT_EQ(header.formatTag, 1);
    EXPECT_EQ(header.channels, 2);
    EXPECT_EQ(header.sampleRate, 44100u);
    EXPECT_EQ(header.bitsPerSample, 16);
    // 64 samples interleaved over two channels make 32 frames.
    EXPECT_EQ(header.frames, 32u);
    // RIFF header 12, format chunk 8 + 16, LIST chunk 8 + 4, then the data chunk's own 8-byte
    // header: the samples start at byte 56. The LIST chunk has to be stepped over to get there.
    EXPECT_EQ(header.dataOffset, 12u + 24 + 12 + 8);
    EXPECT_TRUE(header.looped);
    EXPECT_EQ(header.loopStart, 4u);
    // The file names the last frame of the loop, 11, while loopEnd is one past it, so loopEnd -
    // loopStart is the length, 8 frames.
    EXPECT_EQ(header.loopEnd, 12u) << "the end frame plays as part of the loop";
    EXPECT_TRUE(header.correction.empty());
}

// 8-bit samples become (byte - 128) / 256, so 0 gives -0.5 and 192 gives 0.25; 16-bit samples are
// divided by 32768 and reach -1. Floats pass unclipped, 1.5 included, but a NaN becomes 0.
TEST(WaveFileHeader, DecodesEachSampleFormatToFullScale) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<float> frames;
    } cases[] = {
        {"8-bit counts from 128", WaveFileBytes().Format(1, 1, 8000, 8).Chunk("data", {0, 128, 255, 192}).Bytes(),
         {-0.5f, 0.0f, 127.0f / 256, 0.25f}},
        {"16-bit", WaveFileBytes().Format(1, 1, 8000, 16).Data16({-32768, 0, 32767, 16384}).Bytes(),
         {-1.0f, 0.0f, 32767.0f / 32768, 0.5f}},
        {"float, a value that is no number as silence",
         WaveFileBytes().Format(3, 1, 8000, 32).DataFloat({-0.75f, 0.0f, 1.5f, std::nanf("")}).Bytes(),
         {-0.75f, 0.0f, 1.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        WaveFileHeader header;
        std::string refusal;
        ASSERT_TRUE(header.Read(c.file, refusal)) << c.name << ": " << refusal;
        const WaveSound sound(header, c.file);
        ASSERT_EQ(sound.Frames(), 4) << c.name;
        // Exact comparison works because 256 and 32768 are powers of two, so no expected value is
        // rounded. The files are mono, so the pointer leads to the frame's one sample.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(*sound.Frame(i), c.frames[static_cast<std::size_t>(i)]) << c.name << " " << i;
        // Frames -kPad to -1 and 4 to 3 + kPad must be readable and silent; these four positions
        // are the ends of both stretches.
        for (std::int64_t i : {-WaveSound::kPad, std::int64_t{-1}, std::int64_t{4}, 3 + WaveSound::kPad}) {
            EXPECT_EQ(*sound.Frame(i), 0.0f) << c.name << ": silence around the data at " << i;
        }
    }
}

TEST(WaveFileHeader, RefusesWhatItCannotPlayWithTheUsersMessage) {
    const std::string notValid = WaveFileHeader::kNotValid;
    std::vector<std::uint8_t> dataPastTheEnd = WaveFileBytes().Format(1, 1, 8000, 16).Data16(Ramp(8)).Bytes();
    // Byte 40 is 12 + 24 + 4, the low byte of the size: it goes from 16 to 255 while only 16 bytes
    // follow.
    dataPastTheEnd[40] = 0xFF; // the data chunk's size
    std::vector<std::uint8_t> riffPastTheEnd = WaveFileBytes().Format(1, 1, 8000, 16).Data16(Ramp(8)).Bytes();
    // The RIFF size leaves out the file's first 8 bytes, so it is 52 here; 54 claims two bytes
    // that do not exist.
    riffPastTheEnd[4] += 2;
    // The 14-byte format chunk stops just before the bits-per-sample field. Ramp(9) gives 18
    // bytes, whole frames both for three 16-bit channels (3 x 6) and for 24-bit mono (6 x 3), so
    // those refusals come from the format and not from the length.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::string message;
    } cases[] = {
        {"no RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, notValid + " (not a RIFF file)"},
        {"another form", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, notValid},
        {"no format", WaveFileBytes().Data16(Ramp(8)).Bytes(), notValid},
        {"no data", WaveFileBytes().Format(1, 1, 8000, 16).Bytes(), notValid},
        {"a short format chunk", WaveFileBytes().Format(1, 1, 8000, 16, 14).Data16(Ramp(8)).Bytes(), notValid},
        {"no channels", WaveFileBytes().Format(1, 0, 8000, 16).Data16(Ramp(8)).Bytes(), notValid},
        {"no sample rate", WaveFileBytes().Format(1, 1, 0, 16).Data16(Ramp(8)).Bytes(), notValid},
        {"data past the end", dataPastTheEnd, notValid + " (chunk 'data' runs past the end of its list)"},
        {"RIFF past the end", riffPastTheEnd, notValid + " (the RIFF chunk runs past the end of the file)"},
        {"three channels", WaveFileBytes().Format(1, 3, 8000, 16).Data16(Ramp(9)).Bytes(), WaveFileHeader::kMultichannel},
        {"24-bit PCM", WaveFileBytes().Format(1, 1, 8000, 24).Data16(Ramp(9)).Bytes(), WaveFileHeader::kPcmWidth},
        {"12-bit PCM", WaveFileBytes().Format(1, 1, 8000, 12).Data16(Ramp(9)).Bytes(), WaveFileHeader::kPcmWidth},
        {"compressed", WaveFileBytes().Format(2, 1, 8000, 4).Data16(Ramp(9)).Bytes(), WaveFileHeader::kOtherFormat},
        {"64-bit float", WaveFileBytes().Format(3, 1, 8000, 64).Data16(Ramp(8)).Bytes(), WaveFileHeader::kOtherFormat},
        {"16-bit float", WaveFileBytes().Format(3, 1, 8000, 16).Data16(Ramp(8)).Bytes(), WaveFileHeader::kOtherFormat},
    };
    for (const auto& c : cases) {
        WaveFileHeader header;
        std::string refusal;
        EXPECT_FALSE(header.Read(c.file, refusal)) << c.name;
        EXPECT_EQ(refusal, c.message) << c.name;
    }
}

// The data has frames 0 to 15. A loop whose end is not after its start is dropped with the
// kLoopDropped text, one that runs beyond the data is dropped without a text, and the file itself
// is accepted each time.
TEST(WaveFileHeader, KeepsOnlyALoopThatEndsAfterItsStartInsideTheData) {
    const struct {
        const char* name;
        std::uint32_t start;
        // Inclusive, as in the file. One past 0xFFFFFFFF wraps to 0 in 32 bits, so the range check
        // must not rest on that sum.
        std::uint32_t end;
        bool looped;
        bool corrected;
    } cases[] = {
        {"inside", 2, 5, true, false},
        {"the whole data", 0, 15, true, false},
        {"ending on its start", 5, 5, false, true},
        {"ending before its start", 9, 3, false, true},
        {"the largest frames", 0xFFFFFFF0u, 0xFFFFFFFFu, false, false},
        {"ending beyond the data", 2, 16, false, false},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> file = WaveFileBytes().Format(1, 1, 8000, 16).Data16(Ramp(16)).Loop(c.start, c.end).Bytes();
        WaveFileHeader header;
        std::string refusal;
        ASSERT_TRUE(header.Read(file, refusal)) << c.name;
        EXPECT_EQ(header.looped, c.looped) << c.name;
        EXPECT_EQ(header.correction, c.corrected ? WaveFileHeader::kLoopDropped : "") << c.name;
    }
    // A sampler chunk too short for its loop record has no loop.
    const std::vector<std::uint8_t> shortSampler =
        WaveFileBytes().Format(1, 1, 8000, 16).Data16(Ramp(16)).Chunk("smpl", std::vector<std::uint8_t>(40, 1)).Bytes();
    WaveFileHeader header;
    std::string refusal;
    // The 40 bytes cover the sampler chunk's 36-byte fixed part and 4 of the 24 bytes of a loop
    // record. As each byte is 1, the loop count is not zero, and the chunk's length has to be
    // checked as well.
    ASSERT_TRUE(header.Read(shortSampler, refusal));
    EXPECT_FALSE(header.looped);
}

TEST(WaveFileHeader, EveryTruncationIsRefusedOrReadInsideItsBytes) {
    const std::vector<std::uint8_t> whole = WaveFileBytes().Format(1, 2, 8000, 16).Data16(Ramp(40)).Loop(3, 9).Bytes();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // Each prefix, its RIFF size still that of the whole file, is refused.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        WaveFileHeader header;
        std::string refusal;
        EXPECT_FALSE(header.Read(cut, refusal)) << size;
        // rfind from position 0 matches only at the very start, so a detail in parentheses may
        // follow kNotValid.
        EXPECT_EQ(refusal.rfind(WaveFileHeader::kNotValid, 0), 0u) << size << ": " << refusal;
    }
}

} // namespace
