// State chunks from outside: each kind of damage named and refused whole, and chunks of
// millions of programs or parameters read in little memory, keeping what the patch's 128
// programs can hold.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/archive/Archive.h"
#include "fuzz/ChunkPatch.h"
#include "shell/StateChunk.h"

namespace {

/// A chunk in the new form keyed by `keys`, with `programs` program names and every key's value
/// in each program.
std::vector<std::uint8_t> Chunk(const std::vector<std::int32_t>& keys, std::int32_t programs,
                                const std::function<std::string(std::int32_t)>& name,
                                const std::function<std::string(std::size_t, std::int32_t)>& value) {
    Archive ar = Archive::OpenForStoring();
    ar.WriteInt(StateChunk::kMagic);
    ar.WriteInt(static_cast<std::int32_t>(keys.size()));
    for (std::int32_t key : keys) ar.WriteInt(key);
    ar.WriteInt(programs);
    for (std::int32_t k = 0; k < programs; ++k) ar.WriteString(name(k));
    for (std::size_t j = 0; j < keys.size(); ++j) {
        for (std::int32_t k = 0; k < programs; ++k) ar.WriteString(value(j, k));
    }
    return ar.TakeBytes();
}

std::string Empty(std::int32_t) { return {}; }
std::string NoValue(std::size_t, std::int32_t) { return {}; }

/// Little-endian words, for chunks whose counts say more than their bytes hold.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return bytes;
}

std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
}

/// The kilobytes by which the resident memory of a child process running `work` rose above
/// what it had when the work started: the work's own cost, measured away from the memory the
/// rest of the test binary holds. Nothing when it cannot be measured.
std::optional<long> PeakGrowthKb(const std::function<void()>& work) {
    const auto status = [](const char* field) {
        std::ifstream file("/proc/self/status");
        for (std::string line; std::getline(file, line);) {
            if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
        }
        return -1L;
    };
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        long growth = -1;
        // The peak starts again from what the child holds now ("5" resets it).
        if (std::ofstream("/proc/self/clear_refs") << "5" << std::flush) {
            const long before = status("VmHWM:");
            work();
            growth = status("VmHWM:") - before;
        }
        (void)!write(pipeEnds[1], &growth, sizeof growth);
        _exit(0);
    }
    close(pipeEnds[1]);
    long growth = -1;
    const bool read = ::read(pipeEnds[0], &growth, sizeof growth) == sizeof growth;
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    if (!read || growth < 0) return std::nullopt;
    return growth;
}

TEST(StateChunkFaults, AreNamedAndChangeNothing) {
    using Outcome = StateChunk::Outcome;
    const std::vector<std::uint8_t> sound = Chunk({1}, 1, Empty, NoValue);
    std::vector<std::uint8_t> cutName = Chunk({}, 2, [](std::int32_t) { return std::string("abc"); }, NoValue);
    cutName.pop_back();
    std::vector<std::uint8_t> cutValue = Chunk({1}, 1, Empty, [](std::size_t, std::int32_t) { return std::string("7"); });
    cutValue.pop_back();
    const struct {
        std::vector<std::uint8_t> chunk;
        Outcome outcome;
        const char* fault;
    } cases[] = {
        {{}, Outcome::NotAChunk, "the state chunk is empty"},
        {{0xBA, 0x00}, Outcome::NotAChunk, "the state chunk is 2 bytes long, too short to be one"},
        {Words({1234, 0, 0}), Outcome::NotAChunk, "the state chunk is of an unknown kind (it starts with 1234)"},
        {Words({852154}), Outcome::Damaged, "the state chunk is cut short or damaged in its parameter count"},
        {Words({852154, 0x80000000u}), Outcome::Damaged, "the state chunk counts -2147483648 parameters"},
        {Words({852154, 0x7FFFFFFF, 1}), Outcome::Damaged,
         "the state chunk counts 2147483647 parameters, more than its remaining 4 bytes can hold"},
        {Words({852218, 9, 0}), Outcome::Damaged, "the state chunk counts 9 parameters, more than its remaining 4"},
        {Words({852154, 1, 1, 0x7FFFFFFF}), Outcome::Damaged,
         "the state chunk counts 2147483647 programs of 1 parameters, more than its remaining 0 bytes can hold"},
        {Words({852154, 1, 1}), Outcome::Damaged, "the state chunk is cut short or damaged in its program count"},
        {Joined(Words({852218, 1}), {5, 'a'}), Outcome::Damaged,
         "the state chunk is cut short or damaged in its parameter keys"},
        {cutName, Outcome::Damaged, "the state chunk is cut short or damaged in its program names"},
        {cutValue, Outcome::Damaged, "the state chunk is cut short or damaged in its values"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> fault = StateChunk::Fault(c.chunk);
        ASSERT_TRUE(fault.has_value()) << c.fault;
        EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
        ChunkPatch patch;
        for (const bool preset : {false, true}) {
            EXPECT_EQ(StateChunk::Read(patch.Container(), patch.Parameters(), c.chunk, preset), c.outcome) << c.fault;
            EXPECT_FALSE(patch.Changed()) << c.fault;
        }
    }
    EXPECT_EQ(StateChunk::Fault(sound), std::nullopt);
}

TEST(StateChunks, ProgramsBeyondThePatchs128AreReadPast) {
    // Key 1 is the patch's "Level" slider, key 42 is not in the patch.
    const std::vector<std::uint8_t> chunk = Chunk(
        {1, 42}, 300, [](std::int32_t k) { return "N" + std::to_string(k); },
        [](std::size_t j, std::int32_t k) { return j == 0 ? std::to_string(k % 7) : std::string("9"); });
    // The texts the slider shows for the values the chunk gives it.
    ChunkPatch reference;
    auto* shown = dynamic_cast<CControl*>(reference.Parameters()[0]);
    ASSERT_NE(shown, nullptr);
    for (int k = 0; k < CContainer::kProgramCount; ++k) shown->SetProgramValueText(k, std::to_string(k % 7));

    ChunkPatch bank;
    EXPECT_EQ(StateChunk::Read(bank.Container(), bank.Parameters(), chunk, false), StateChunk::Outcome::SomeMissing);
    const auto* level = dynamic_cast<const CControl*>(bank.Parameters()[0]);
    for (int k = 0; k < CContainer::kProgramCount; ++k) {
        EXPECT_EQ(bank.Container().programNames[static_cast<std::size_t>(k)], "N" + std::to_string(k));
        EXPECT_EQ(level->ProgramValueText(k), shown->ProgramValueText(k)) << k;
    }

    // A preset takes the first stored program into the current one only.
    ChunkPatch preset;
    preset.Container().currentProgram = 5;
    const auto* presetLevel = dynamic_cast<const CControl*>(preset.Parameters()[0]);
    const std::string otherName = preset.Container().programNames[6];
    const std::string otherValue = presetLevel->ProgramValueText(6);
    EXPECT_EQ(StateChunk::Read(preset.Container(), preset.Parameters(), chunk, true), StateChunk::Outcome::SomeMissing);
    EXPECT_EQ(preset.Container().programNames[5], "N0");
    EXPECT_EQ(presetLevel->ProgramValueText(5), shown->ProgramValueText(0));
    EXPECT_EQ(preset.Container().programNames[6], otherName);
    EXPECT_EQ(presetLevel->ProgramValueText(6), otherValue);
}

TEST(StateChunks, OfMillionsOfProgramsOrParametersAreReadInLittleMemory) {
    // Each empty name or value is one byte of the chunk; kept as strings, they would take tens
    // of times that.
    constexpr long kAllowedGrowthKb = 16 * 1024;
    const struct {
        std::vector<std::int32_t> keys;
        std::int32_t programs;
        StateChunk::Outcome outcome;
    } cases[] = {
        {{}, 4'000'000, StateChunk::Outcome::Applied},
        {std::vector<std::int32_t>(2'000'000, 999), 1, StateChunk::Outcome::SomeMissing},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> chunk = Chunk(c.keys, c.programs, Empty, NoValue);
        ChunkPatch patch;
        const auto growth = PeakGrowthKb([&] {
            if (StateChunk::Read(patch.Container(), patch.Parameters(), chunk, false) != c.outcome) _exit(1);
        });
        ASSERT_TRUE(growth.has_value()) << "the child's peak memory could not be measured";
        EXPECT_LT(*growth, kAllowedGrowthKb) << c.keys.size() << " keys, " << c.programs << " programs";
        EXPECT_EQ(StateChunk::Read(patch.Container(), patch.Parameters(), chunk, false), c.outcome);
    }
}

} // namespace
