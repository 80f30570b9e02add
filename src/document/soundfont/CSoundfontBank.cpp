/*
 * Turns the bytes of a SoundFont 2 file into a bank and answers questions about it. Load hands the
 * bytes to a Loader, which gathers the chunks into byte buffers, converts the samples, and then
 * runs three stages: sample headers, instruments, presets. Each stage checks its indexes against
 * what the stage before it built, so their order is fixed. The result is a flat zone list per
 * preset, with instrument defaults and preset ranges already worked in. The query methods only
 * read that result and index it without further checks, relying on what the Loader refused.
 */
#include "document/soundfont/CSoundfontBank.h"

#include <algorithm>
#include <cstdio>

#include "document/soundfont/CRiffFile.h"

namespace {

// Generator numbers the loader acts on; other generators are stored by number without being
// interpreted.
constexpr int kInstrument = 41;
constexpr int kKeyRange = 43;
constexpr int kVelocityRange = 44;
constexpr int kSampleId = 53;

/// Reads little-endian fields out of a chunk's records.
class Records {
public:
    Records(const std::vector<unsigned char>& bytes, std::uint32_t count, std::uint32_t size)
        : bytes_(bytes), count_(count), size_(size) {}
    /// Records in the chunk, the terminal one included.
    std::uint32_t Count() const noexcept { return count_; }
    /// Records that are items (the last one only closes the list).
    std::uint32_t Items() const noexcept { return count_ > 0 ? count_ - 1 : 0; }
    // No bounds check here: the record must be below Count() and the offset inside the record,
    // which callers ensure through Items() and CheckRange.
    std::uint32_t U8(std::uint32_t record, int at) const noexcept { return bytes_[record * size_ + at]; }
    std::uint32_t U16(std::uint32_t record, int at) const noexcept {
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        return U8(record, at) | U8(record, at + 1) << 8;
    }
    std::uint32_t U32(std::uint32_t record, int at) const noexcept {
        return U16(record, at) | U16(record, at + 2) << 16;
    }
    std::string Name(std::uint32_t record) const {
        std::string name;
        // A name that fills all 20 bytes has no closing zero, so the length bound ends it too.
        for (int i = 0; i < 20 && U8(record, i) != 0; ++i) name += static_cast<char>(U8(record, i));
        return name;
    }

private:
    // A reference, not a copy: the chunk's bytes must outlive this reader.
    const std::vector<unsigned char>& bytes_;
    std::uint32_t count_;
    std::uint32_t size_;
};

// The values a zone holds before its instrument sets anything; generators not named here start at
// 0.
std::array<std::int16_t, Jzone::kGenerators> DefaultGenerators() {
    std::array<std::int16_t, Jzone::kGenerators> values{};
    values[8] = 13500;
    // These are delay and envelope times in timecents: -12000 is 2^(-12000/1200), or 1/1024 of a
    // second, which is as good as none.
    for (int timed : {21, 23, 25, 26, 27, 28, 30, 33, 34, 35, 36, 38}) values[static_cast<std::size_t>(timed)] = -12000;
    // A range keeps its low end in the low byte and its high end in the high byte, so 127 << 8
    // spans 0 to 127.
    values[kKeyRange] = 127 << 8;
    values[kVelocityRange] = 127 << 8;
    // For these three, -1 means that the zone overrides nothing: not the key, the velocity or the
    // root key.
    values[46] = -1;
    values[47] = -1;
    values[58] = -1;
    // Scale tuning in cents per key: 100 is the usual semitone.
    values[56] = 100;
    return values;
}

// The unsigned cast keeps a high byte above 127 from turning the value negative in either helper.
// For example, 0x483C splits into low 60 and high 72.
int RangeLow(std::int16_t range) noexcept { return static_cast<std::uint16_t>(range) & 0xFF; }
int RangeHigh(std::int16_t range) noexcept { return static_cast<std::uint16_t>(range) >> 8; }

/// The part of two ranges both hold (empty when low ends above high).
std::int16_t Narrowed(std::int16_t zone, std::int16_t preset) noexcept {
    // The higher low end and the lower high end win: 0 to 127 with 60 to 72 gives 60 to 72, while
    // 0 to 50 with 60 to 72 gives 60 to 50, which no key can satisfy.
    const int low = std::max(RangeLow(zone), RangeLow(preset));
    const int high = std::min(RangeHigh(zone), RangeHigh(preset));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

} // namespace

// Both ends of a range are inclusive, and a range whose low end lies above its high end answers
// nothing.
bool Jzone::Answers(int key, int velocity) const noexcept {
    const std::int16_t keys = generators[kKeyRange];
    const std::int16_t velocities = generators[kVelocityRange];
    return RangeLow(keys) <= key && key <= RangeHigh(keys) && RangeLow(velocities) <= velocity &&
           velocity <= RangeHigh(velocities);
}

/// Reads the chunks of a bank and expands its presets, checking every index on the way.
class CSoundfontBank::Loader {
public:
    Loader(CSoundfontBank& bank, std::string& fault) : bank_(bank), fault_(fault) {}

    // Stops at the first problem with the fault set. The bank may be partly filled by then, so a
    // caller must discard it on false.
    bool Run(std::span<const unsigned char> bytes) {
        std::uint32_t sampleCount = 0;
        // Each row ties a chunk to its buffer, its record count and its record size in bytes. The
        // sizes must match those given to the Records readers below, and the slots of counts_ are
        // fixed by this table. The modulator rows have no buffer, so modulators never reach the
        // zones.
        const riff_match wanted[] = {
            {"Sample Data", CRiffFile::FourCC("sdta"), CRiffFile::FourCC("smpl"), &smpl_, &sampleCount, 2, nullptr},
            {"Preset Headers", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("phdr"), &phdr_, &counts_[0], 38, nullptr},
            {"Preset Bag Headers", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("pbag"), &pbag_, &counts_[1], 4, nullptr},
            {"Preset Layer Modulators", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("pmod"), nullptr, nullptr, 10, nullptr},
            {"Preset Layers", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("pgen"), &pgen_, &counts_[2], 4, nullptr},
            {"Instruments", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("inst"), &inst_, &counts_[3], 22, nullptr},
            {"Inst Splits", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("ibag"), &ibag_, &counts_[4], 4, nullptr},
            {"Inst Split Modulators", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("imod"), nullptr, nullptr, 10, nullptr},
            {"Inst Split Split Gens", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("igen"), &igen_, &counts_[5], 4, nullptr},
            {"Sample Headers", CRiffFile::FourCC("pdta"), CRiffFile::FourCC("shdr"), &shdr_, &counts_[6], 46, nullptr},
        };
        CRiffFile file(bytes);
        if (!file.Walk(wanted, fault_)) return false;
        if (file.FormType() != CRiffFile::FourCC("sfbk")) return Fail("not a SoundFont bank (the RIFF form is not sfbk)");

        bank_.samples_.resize(sampleCount);
        for (std::uint32_t i = 0; i < sampleCount; ++i) {
            // Joins two bytes, low first, and reinterprets them as signed: 0xFF 0xFF becomes 65535
            // and then -1.
            bank_.samples_[i] = static_cast<std::int16_t>(smpl_[2 * i] | smpl_[2 * i + 1] << 8);
        }
        // Instruments check their samples against the headers, and presets copy the finished
        // instruments, so this order must hold; && stops at the first stage that fails.
        return ReadSampleHeaders() && ExpandInstruments() && ExpandPresets();
    }

private:
    // Returns false so that a check can set its fault and leave in one statement.
    bool Fail(const std::string& fault) {
        fault_ = fault;
        return false;
    }

    /// Checks that records [first, next) of a list lie inside it. A bag range reads one record
    /// more (the bag after it closes its generator range), so bags pass `closed` true.
    bool CheckRange(const char* what, std::uint32_t item, std::uint32_t first, std::uint32_t next,
                    std::uint32_t records, const char* of, bool closed) {
        // Widened to 64 bits so that adding one cannot wrap. With 10 bags, a closed range may end
        // at 9 (10 records needed) but not at 10.
        const std::uint64_t needed = std::uint64_t{next} + (closed ? 1 : 0);
        // An empty range passes wherever it lies, because the caller's loop then reads nothing.
        if (first > next || (first < next && needed > records)) {
            return Fail(std::string(what) + " " + std::to_string(item) + ": " + of + " " + std::to_string(first) +
                        " to " + std::to_string(next) + " lie outside the " + std::to_string(records) + " in the file");
        }
        return true;
    }

    bool ReadSampleHeaders() {
        const Records shdr(shdr_, counts_[6], 46);
        const auto sampleCount = static_cast<std::uint32_t>(bank_.samples_.size());
        for (std::uint32_t i = 0; i < shdr.Items(); ++i) {
            SampleHeader header;
            header.name = shdr.Name(i);
            header.start = shdr.U32(i, 20);
            header.end = shdr.U32(i, 24);
            header.loopStart = shdr.U32(i, 28);
            header.loopEnd = shdr.U32(i, 32);
            header.sampleRate = shdr.U32(i, 36);
            header.rootKey = static_cast<std::uint8_t>(shdr.U8(i, 40));
            // Signed: the byte 0xFB is a correction of -5.
            header.correction = static_cast<std::int8_t>(shdr.U8(i, 41));
            header.link = static_cast<std::uint16_t>(shdr.U16(i, 42));
            header.type = static_cast<std::uint16_t>(shdr.U16(i, 44));
            const std::string which = "sample header " + std::to_string(i);
            // A ROM sample's positions do not refer to the data in this file, so they stay
            // unchecked; readers must ask IsRom before using them.
            if (!header.IsRom()) {
                // The end may equal the sample count, since it is the position just past the last
                // sample.
                if (header.start > header.end || header.end > sampleCount) {
                    return Fail(which + ": start and end lie outside the sample data");
                }
                // Loop points are held against the whole sample data, not against this header's
                // own start and end.
                if (header.loopStart > header.loopEnd || header.loopEnd > sampleCount) {
                    return Fail(which + ": loop points lie outside the sample data");
                }
                // Only left and right samples need a partner; the link of other types is stored
                // without a check.
                if ((header.type & (SampleHeader::kLeft | SampleHeader::kRight)) && header.link >= shdr.Items()) {
                    return Fail(which + ": linked sample " + std::to_string(header.link) + " does not exist");
                }
            }
            // ROM headers are kept as well, so that an index into this list stays the sample
            // number that zones name.
            bank_.sampleHeaders_.push_back(std::move(header));
        }
        return true;
    }

    // Builds the zone list of each instrument. A bag starts from the current defaults, its own
    // generators overwrite them, and the last generator decides whether the bag becomes a zone or
    // the new defaults.
    bool ExpandInstruments() {
        const Records inst(inst_, counts_[3], 22);
        const Records ibag(ibag_, counts_[4], 4);
        const Records igen(igen_, counts_[5], 4);
        // Sized up front, so an instrument without zones still holds its place and instrument
        // numbers remain valid indexes.
        instruments_.resize(inst.Items());
        for (std::uint32_t i = 0; i < inst.Items(); ++i) {
            const std::uint32_t firstBag = inst.U16(i, 20);
            // The bags end where the next record's begin; for the last instrument that is the
            // terminal record, which Items() leaves out but Count() includes.
            const std::uint32_t nextBag = inst.U16(i + 1, 20);
            if (!CheckRange("instrument", i, firstBag, nextBag, ibag.Count(), "bags", true)) return false;
            // Fresh for each instrument, so one instrument's global zone cannot reach the next.
            std::array<std::int16_t, Jzone::kGenerators> defaults = DefaultGenerators();
            for (std::uint32_t b = firstBag; b < nextBag; ++b) {
                const std::uint32_t firstGen = ibag.U16(b, 0);
                const std::uint32_t nextGen = ibag.U16(b + 1, 0);
                if (!CheckRange("instrument bag", b, firstGen, nextGen, igen.Count(), "generators", false)) return false;
                Jzone zone{defaults};
                // Stays -1 for a bag without generators, which then counts as a global zone that
                // changes nothing.
                int lastOperator = -1;
                for (std::uint32_t g = firstGen; g < nextGen; ++g) {
                    lastOperator = static_cast<int>(igen.U16(g, 0));
                    // An operator past the table is not stored, yet it still counts as the bag's
                    // last one.
                    if (lastOperator < Jzone::kGenerators) {
                        zone.generators[static_cast<std::size_t>(lastOperator)] = static_cast<std::int16_t>(igen.U16(g, 2));
                    }
                }
                if (lastOperator != kSampleId) {
                    defaults = zone.generators; // a global zone: defaults for the zones after it
                    continue;
                }
                // Read as unsigned so that numbers from 0x8000 up do not turn negative.
                // PresetState relies on this check when it indexes the sample headers.
                const auto sample = static_cast<std::uint16_t>(zone.generators[kSampleId]);
                if (sample >= bank_.sampleHeaders_.size()) {
                    return Fail("instrument bag " + std::to_string(b) + ": sample " + std::to_string(sample) +
                                " does not exist");
                }
                instruments_[i].push_back(zone);
            }
        }
        return true;
    }

    // Gives each preset its own copies of the zones of the instruments its bags name, narrowed by
    // the bag's key and velocity ranges.
    bool ExpandPresets() {
        const Records phdr(phdr_, counts_[0], 38);
        const Records pbag(pbag_, counts_[1], 4);
        const Records pgen(pgen_, counts_[2], 4);
        for (std::uint32_t p = 0; p < phdr.Items(); ++p) {
            SoundfontPreset preset;
            preset.name = phdr.Name(p);
            preset.program = static_cast<int>(phdr.U16(p, 20));
            preset.bank = static_cast<int>(phdr.U16(p, 22));
            const std::uint32_t firstBag = phdr.U16(p, 24);
            const std::uint32_t nextBag = phdr.U16(p + 1, 24);
            if (!CheckRange("preset", p, firstBag, nextBag, pbag.Count(), "bags", true)) return false;
            for (std::uint32_t b = firstBag; b < nextBag; ++b) {
                const std::uint32_t firstGen = pbag.U16(b, 0);
                const std::uint32_t nextGen = pbag.U16(b + 1, 0);
                if (!CheckRange("preset bag", b, firstGen, nextGen, pgen.Count(), "generators", false)) return false;
                // Walked from the last generator back: the instrument comes last in a zone, and
                // the ranges met after it narrow what it brought in.
                std::size_t instrumentZones = std::string::npos;
                // The test compares before it decrements, so the unsigned counter ends correctly
                // even when firstGen is 0: a range from 4 to 7 visits 6, 5 and 4.
                for (std::uint32_t g = nextGen; g-- > firstGen;) {
                    const std::uint32_t op = pgen.U16(g, 0);
                    const auto amount = static_cast<std::int16_t>(pgen.U16(g, 2));
                    if (op == kInstrument) {
                        const auto instrument = static_cast<std::uint16_t>(amount);
                        if (instrument >= instruments_.size()) {
                            return Fail("preset bag " + std::to_string(b) + ": instrument " +
                                        std::to_string(instrument) + " does not exist");
                        }
                        // Marks where this instrument's zones begin, so that narrowing leaves
                        // those of earlier bags alone: with 3 zones present and 2 added, only 3
                        // and 4 are narrowed.
                        instrumentZones = preset.zones.size();
                        // Copied, because narrowing edits the zones in place and other presets may
                        // use the same instrument.
                        preset.zones.insert(preset.zones.end(), instruments_[instrument].begin(),
                                            instruments_[instrument].end());
                    } else if ((op == kKeyRange || op == kVelocityRange) && instrumentZones != std::string::npos) {
                        for (std::size_t z = instrumentZones; z < preset.zones.size(); ++z) {
                            std::int16_t& range = preset.zones[z].generators[op];
                            range = Narrowed(range, amount);
                        }
                    }
                }
            }
            // Presets keep the file's order, which decides the one FindPreset returns when numbers
            // repeat.
            bank_.presets_.push_back(std::move(preset));
        }
        return true;
    }

    CSoundfontBank& bank_;
    std::string& fault_;
    // The raw chunks live only as long as the loader; nothing in the finished bank points into
    // them.
    std::vector<unsigned char> smpl_, phdr_, pbag_, pgen_, inst_, ibag_, igen_, shdr_;
    std::array<std::uint32_t, 7> counts_{};
    std::vector<std::vector<Jzone>> instruments_;
};

std::unique_ptr<CSoundfontBank> CSoundfontBank::Load(std::span<const unsigned char> bytes, std::string& fault) {
    auto bank = std::unique_ptr<CSoundfontBank>(new CSoundfontBank);
    // The loader is a temporary, so its buffers are freed before the bank is returned; on failure
    // the half-built bank goes with the unique_ptr.
    if (!Loader(*bank, fault).Run(bytes)) return nullptr;
    return bank;
}

const SoundfontPreset* CSoundfontBank::FindPreset(int bank, int program) const noexcept {
    for (const SoundfontPreset& preset : presets_) {
        if (preset.bank == bank && preset.program == program) return &preset;
    }
    return nullptr;
}

const Jzone* CSoundfontBank::FindZone(const SoundfontPreset* preset, int key, int velocity) noexcept {
    if (!preset) return nullptr;
    // Searched from the back so that a later zone wins an overlap: with 0 to 127 followed by 60 to
    // 72, key 64 gets the second. The pointer refers into the preset and lives no longer than it.
    for (auto zone = preset->zones.rbegin(); zone != preset->zones.rend(); ++zone) {
        if (zone->Answers(key, velocity)) return &*zone;
    }
    return nullptr;
}

int CSoundfontBank::PresetState(int bank, int program) const noexcept {
    const SoundfontPreset* preset = FindPreset(bank, program);
    if (!preset || preset->zones.empty()) return 1;
    for (const Jzone& zone : preset->zones) {
        // One sample in memory is enough, so a mix of ROM and memory samples counts as playable.
        if (!sampleHeaders_[static_cast<std::uint16_t>(zone.generators[kSampleId])].IsRom()) return 0;
    }
    return 2;
}

bool CSoundfontBank::BankUsable(int bank) const noexcept {
    for (const SoundfontPreset& preset : presets_) {
        // PresetState looks the number up again, so among presets with equal numbers the first one
        // decides.
        if (preset.bank == bank && PresetState(bank, preset.program) == 0) return true;
    }
    return false;
}

std::string CSoundfontBank::PresetName(int bank, int program) const {
    const SoundfontPreset* preset = FindPreset(bank, program);
    return preset ? preset->name : std::string();
}

std::string CSoundfontBank::BankChoiceList() const {
    std::string list;
    char item[32];
    for (int bank = 0; bank <= 128; ++bank) {
        if (!BankUsable(bank)) continue;
        // The text before the equals sign is shown and the number after it is the value, as in
        // "Bank   0=0".
        std::snprintf(item, sizeof item, "Bank %3d=%d", bank, bank);
        list += (list.empty() ? "" : ",") + std::string(item);
    }
    return list.empty() ? "Bank 0" : list;
}

std::string CSoundfontBank::PatchChoiceList(int bank) const {
    std::string list;
    char number[16];
    for (int program = 0; program <= 127; ++program) {
        if (PresetState(bank, program) != 0) continue;
        // Shown counting from 1 but valued from 0: program 0 named Piano becomes "  1 - Piano=0".
        std::snprintf(number, sizeof number, "%3d", program + 1);
        list += (list.empty() ? "" : ",") + std::string(number) + " - " + PresetName(bank, program) + "=" +
                std::to_string(program);
    }
    return list.empty() ? "<none>" : list;
}
