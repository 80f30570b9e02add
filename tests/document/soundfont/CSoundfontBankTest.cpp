// SoundFont banks read from tiny files written in code: how presets and instruments merge into
// zones, and that every broken index or position is refused with a fault instead of being read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/soundfont/CRiffFile.h"
#include "document/soundfont/CSoundfontBank.h"
#include "support/SoundfontWriter.h"

namespace {

using Writer = SoundfontWriter;

// Generator numbers, used both to write zones into the test bank and to ask a loaded zone for its
// values.
constexpr int kKeyRange = 43, kVelocityRange = 44, kCoarseTune = 51, kSampleModes = 54, kInstrument = 41,
              kSampleId = 53, kPan = 17;

// Point i has the value i * 100, which fits 16 bits up to i = 327. The loop from 10 to 90 lies
// inside the default 100 points; a length below 90 would put the loop end past the data.
Writer::Sample Ramp(const std::string& name, int length = 100) {
    Writer::Sample sample{name};
    for (int i = 0; i < length; ++i) sample.data.push_back(static_cast<std::int16_t>(i * 100));
    sample.loopStart = 10;
    sample.loopEnd = 90;
    return sample;
}

/// Two samples; instrument 0 has a global zone (sample modes 1, coarse tune 7) then a zone per
/// sample, the second overriding the tune; instrument 1 has two overlapping zones. Preset 0 plays
/// instrument 0 over keys 60 to 72 only, preset 1 (bank 1, program 5) instrument 1.
Writer Layered() {
    Writer bank;
    bank.samples = {Ramp("low"), Ramp("high")};
    bank.instruments.push_back({"Layered",
                                {{{kSampleModes, 1}, {kCoarseTune, 7}},
                                 {{kKeyRange, Writer::Range(0, 64)}, {kSampleId, 0}},
                                 {{kKeyRange, Writer::Range(65, 127)}, {kCoarseTune, -2}, {kSampleId, 1}}}});
    // Only the second zone sets the pan, so a pan of 3 shows which of the two answered.
    bank.instruments.push_back({"Overlapping",
                                {{{kKeyRange, Writer::Range(0, 100)}, {kSampleId, 0}},
                                 {{kKeyRange, Writer::Range(50, 127)}, {kPan, 3}, {kSampleId, 1}}}});
    // After the name come the program and then the bank, the reverse of FindPreset, which takes
    // the bank first: "Overlap", 5, 1 is found with FindPreset(1, 5).
    bank.presets.push_back({"Narrow", 0, 0, {{{kKeyRange, Writer::Range(60, 72)}, {kInstrument, 0}}}});
    bank.presets.push_back({"Overlap", 5, 1, {{{kInstrument, 1}}}});
    return bank;
}

std::unique_ptr<CSoundfontBank> Load(const std::vector<unsigned char>& bytes, std::string& fault) {
    return CSoundfontBank::Load(bytes, fault);
}

// Three instrument zones load as two, since the global one only passes its values on. Key 62 falls
// in the zone for sample 0, which inherits tune 7; key 70 falls in the zone for sample 1, which
// has its own tune of -2 but still inherits sample modes 1.
TEST(SoundfontBank, GlobalZoneDefaultsApplyToTheZonesAfterIt) {
    std::string fault;
    const auto bank = Load(Layered().Bytes(), fault);
    ASSERT_TRUE(bank) << fault;
    const SoundfontPreset* preset = bank->FindPreset(0, 0);
    ASSERT_TRUE(preset);
    ASSERT_EQ(preset->zones.size(), 2u) << "the global zone plays nothing itself";
    const Jzone* low = CSoundfontBank::FindZone(preset, 62, 100);
    const Jzone* high = CSoundfontBank::FindZone(preset, 70, 100);
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->Generator(kSampleId), 0);
    EXPECT_EQ(low->Generator(kSampleModes), 1);
    EXPECT_EQ(low->Generator(kCoarseTune), 7);
    EXPECT_EQ(high->Generator(kSampleId), 1);
    EXPECT_EQ(high->Generator(kSampleModes), 1);
    EXPECT_EQ(high->Generator(kCoarseTune), -2) << "a zone's own value beats the default";
    // Untouched generators keep the format's defaults.
    EXPECT_EQ(low->Generator(8), 13500);
    EXPECT_EQ(low->Generator(34), -12000);
    EXPECT_EQ(low->Generator(58), -1);
    EXPECT_EQ(low->Generator(200), low->Generator(0)) << "a number past the table reads generator 0";
}

// The preset's 60 to 72 is intersected with the instrument's 0 to 64 and 65 to 127, leaving 60 to
// 64 for sample 0 and 65 to 72 for sample 1. Both ends are inclusive, so 59 and 73 are the first
// keys without a zone.
TEST(SoundfontBank, APresetRangeNarrowsItsInstrumentsZones) {
    std::string fault;
    const auto bank = Load(Layered().Bytes(), fault);
    ASSERT_TRUE(bank) << fault;
    const SoundfontPreset* preset = bank->FindPreset(0, 0);
    for (int key : {0, 59, 73, 127}) EXPECT_EQ(CSoundfontBank::FindZone(preset, key, 64), nullptr) << key;
    for (int key : {60, 64}) EXPECT_EQ(CSoundfontBank::FindZone(preset, key, 64)->Generator(kSampleId), 0) << key;
    for (int key : {65, 72}) EXPECT_EQ(CSoundfontBank::FindZone(preset, key, 64)->Generator(kSampleId), 1) << key;
}

// Both zones cover keys 50 to 100, and there the second wins; key 40 is in the first alone.
// Neither zone limits velocity, so the extremes 1 and 127 match too.
TEST(SoundfontBank, TheLaterOfTwoOverlappingZonesAnswers) {
    std::string fault;
    const auto bank = Load(Layered().Bytes(), fault);
    ASSERT_TRUE(bank) << fault;
    const SoundfontPreset* preset = bank->FindPreset(1, 5);
    ASSERT_TRUE(preset);
    EXPECT_EQ(CSoundfontBank::FindZone(preset, 40, 1)->Generator(kSampleId), 0);
    EXPECT_EQ(CSoundfontBank::FindZone(preset, 50, 1)->Generator(kSampleId), 1);
    EXPECT_EQ(CSoundfontBank::FindZone(preset, 100, 127)->Generator(kPan), 3);
}

TEST(SoundfontBank, AMissingProgramGivesNoZones) {
    std::string fault;
    const auto bank = Load(Layered().Bytes(), fault);
    ASSERT_TRUE(bank) << fault;
    EXPECT_EQ(bank->FindPreset(0, 1), nullptr);
    EXPECT_EQ(bank->FindPreset(1, 0), nullptr) << "program 0 exists, but not in bank 1";
    // FindZone accepts the null preset of a missing program and answers null, so the two calls can
    // be chained.
    EXPECT_EQ(CSoundfontBank::FindZone(bank->FindPreset(0, 1), 60, 64), nullptr);
    // State 1 means there is no such preset and 0 that it can be played; the choice list test
    // shows 2, for a preset with nothing but ROM samples.
    EXPECT_EQ(bank->PresetState(0, 1), 1);
    EXPECT_EQ(bank->PresetState(1, 5), 0);
}

TEST(SoundfontBank, ChoiceListsNameUsableBanksAndPlayablePrograms) {
    Writer writer = Layered();
    Writer::Sample rom = Ramp("rom");
    // This type marks the sample as ROM. The new sample, instrument and preset are all at index 2,
    // after the two that Layered() makes of each.
    rom.type = 0x8001;
    writer.samples.push_back(rom);
    writer.instruments.push_back({"Rom only", {{{kSampleId, 2}}}});
    writer.presets.push_back({"In ROM", 3, 2, {{{kInstrument, 2}}}});
    std::string fault;
    const auto bank = Load(writer.Bytes(), fault);
    ASSERT_TRUE(bank) << fault;
    EXPECT_EQ(bank->PresetState(2, 3), 2);
    EXPECT_FALSE(bank->BankUsable(2));
    // Entries read label=value. Bank 2 is left out because its only preset cannot be played.
    EXPECT_EQ(bank->BankChoiceList(), "Bank   0=0,Bank   1=1");
    // The label counts programs from 1 while the value stays zero-based, so program 5 is shown as
    // 6.
    EXPECT_EQ(bank->PatchChoiceList(1), "  6 - Overlap=5");
    EXPECT_EQ(bank->PatchChoiceList(2), "<none>");
    EXPECT_EQ(bank->PresetName(0, 0), "Narrow");
}

/// Where a chunk's data starts in a bank's bytes.
std::size_t ChunkAt(const std::vector<unsigned char>& bytes, const char (&id)[5]) {
    // Both rows below write to this one offset, so the caller need not say whether the chunk is in
    // the pdta or the sdta list.
    std::uint32_t offset = 0;
    const riff_match wanted[] = {
        {"", CRiffFile::FourCC("pdta"), CRiffFile::FourCC(id), nullptr, nullptr, 1, &offset},
        {"", CRiffFile::FourCC("sdta"), CRiffFile::FourCC(id), nullptr, nullptr, 1, &offset},
    };
    std::string fault;
    CRiffFile(bytes).Walk(wanted, fault);
    return offset;
}

// Writes the low byte first, as RIFF files store numbers. There is no bounds check, so both bytes
// must lie inside the vector.
void Poke16(std::vector<unsigned char>& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

// The low half goes first: 100000 is 0x186A0 and becomes the bytes A0 86 01 00.
void Poke32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
    Poke16(bytes, at, value & 0xFFFF);
    Poke16(bytes, at + 2, value >> 16);
}

// Positions are record size times index plus the field's offset: 38 bytes for phdr, 22 for inst,
// 46 for shdr, 4 for the bag and generator chunks. A record's bags or generators end where the
// next record's begin, so a bad index is often blamed on the record before: phdr + 2 * 38 + 24 is
// the bag index of the closing record, which ends preset 1. Stepping back 4 from a chunk's data
// reaches its size field.
TEST(SoundfontBank, EveryBrokenIndexIsRefusedWithAFaultNamingIt) {
    Writer writer = Layered();
    writer.samples[1].type = 2; // a right sample linked to sample 0
    // Sample 0 exists, so the untouched bank loads, and the last case breaks it only by changing
    // this link to 7.
    writer.samples[1].link = 0;
    const std::vector<unsigned char> good = writer.Bytes();
    const struct Case {
        const char* what;
        // Edits a copy in place without changing its length, so positions looked up in the intact
        // bytes hold for the copy too.
        std::function<void(std::vector<unsigned char>&)> corrupt;
        const char* fault;
    } cases[] = {
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF file"},
        {"another form", [](auto& b) { b[8] = 'X'; }, "not a SoundFont bank"},
        {"RIFF size past the end", [](auto& b) { Poke32(b, 4, static_cast<std::uint32_t>(b.size())); }, "past the end of the file"},
        {"RIFF size without the form type", [](auto& b) { Poke32(b, 4, 2); }, "too short to hold its form type"},
        {"chunk size past its list", [&](auto& b) { Poke32(b, ChunkAt(good, "pbag") - 4, 100000); }, "chunk 'pbag' runs past"},
        {"preset bag index", [&](auto& b) { Poke16(b, ChunkAt(good, "phdr") + 2 * 38 + 24, 40); }, "preset 1: bags"},
        {"preset bags backwards", [&](auto& b) { Poke16(b, ChunkAt(good, "phdr") + 24, 2); }, "preset 0: bags"},
        {"preset generator index", [&](auto& b) { Poke16(b, ChunkAt(good, "pbag") + 4, 90); }, "preset bag 0: generators"},
        {"instrument index", [&](auto& b) { Poke16(b, ChunkAt(good, "pgen") + 4 + 2, 2); }, "instrument 2 does not exist"},
        {"instrument bag index", [&](auto& b) { Poke16(b, ChunkAt(good, "inst") + 2 * 22 + 20, 60); }, "instrument 1: bags"},
        {"instrument generator index", [&](auto& b) { Poke16(b, ChunkAt(good, "ibag") + 8, 70); }, "instrument bag 1: generators"},
        {"sample index", [&](auto& b) { Poke16(b, ChunkAt(good, "igen") + 3 * 4 + 2, 9); }, "sample 9 does not exist"},
        {"sample end", [&](auto& b) { Poke32(b, ChunkAt(good, "shdr") + 24, 100000); }, "sample header 0: start and end"},
        {"sample start after end", [&](auto& b) { Poke32(b, ChunkAt(good, "shdr") + 20, 120); }, "sample header 0: start and end"},
        {"loop end", [&](auto& b) { Poke32(b, ChunkAt(good, "shdr") + 46 + 32, 100000); }, "sample header 1: loop points"},
        {"loop start after loop end", [&](auto& b) { Poke32(b, ChunkAt(good, "shdr") + 28, 95); }, "sample header 0: loop points"},
        {"linked sample", [&](auto& b) { Poke16(b, ChunkAt(good, "shdr") + 46 + 42, 7); }, "linked sample 7"},
    };
    std::string fault;
    // The intact bank has to load first, or the refusals below would prove nothing about the
    // single change each case makes.
    ASSERT_TRUE(Load(good, fault)) << fault;
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        c.corrupt(bytes);
        // Without this, text left by the previous case could satisfy the search below.
        fault.clear();
        EXPECT_FALSE(Load(bytes, fault)) << c.what;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
}

// Runs through all lengths from 0 to one byte short of the whole. Each cut is copied into its own
// vector, so the reader is given the shortened size and not the full one.
TEST(SoundfontBank, EveryTruncationOfABankIsReadSafely) {
    const std::vector<unsigned char> bytes = Layered().Bytes();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        std::string fault;
        const auto bank = Load(cut, fault);
        // A shortened file whose RIFF size still claims the whole is refused; whatever loads
        // (nothing here) must be consistent.
        EXPECT_FALSE(bank) << length;
        EXPECT_FALSE(fault.empty()) << length;
    }
}

// The RIFF size of 4 covers just the form type: 12 bytes in all, less the 8 of the id and size.
// With no bank to offer, the choice list falls back to a bare "Bank 0" without a value.
TEST(SoundfontBank, MissingChunksLeaveAnEmptyBank) {
    // A RIFF sfbk with nothing in it loads, and finds nothing.
    const std::vector<unsigned char> bytes = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'};
    std::string fault;
    const auto bank = Load(bytes, fault);
    ASSERT_TRUE(bank) << fault;
    EXPECT_EQ(bank->FindPreset(0, 0), nullptr);
    EXPECT_EQ(bank->BankChoiceList(), "Bank 0");
}

} // namespace
