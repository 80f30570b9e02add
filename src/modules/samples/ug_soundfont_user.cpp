/*
 * Turns a slot, key and velocity into a zone of the attached bank and the sample positions it is
 * played from. OpenSoundfontUser has to supply the kernel before anything is read, and AttachBank
 * or ShareBank supplies the bank and slots. SetUpZone then prepares each note: RootKey, Tuning and
 * SetRatio need the zone it found, and Advance and the reads work on the positions it left.
 */
#include "modules/samples/ug_soundfont_user.h"

#include <algorithm>
#include <cmath>

#include "document/model/CUG.h"
#include "document/registry/ModuleRegistry.h"
#include "document/soundfont/SoundfontBankCache.h"
#include "engine/core/ug_base.h"
#include "modules/tables/SineCInterpolation.h"

namespace {

// The generator numbers of the SoundFont 2 format, used to look up a zone's values, so they cannot
// be renumbered.
enum Generator : int {
    kStartOffset = 0,
    kEndOffset = 1,
    kLoopStartOffset = 2,
    kLoopEndOffset = 3,
    kStartCoarseOffset = 4,
    kEndCoarseOffset = 12,
    kLoopStartCoarseOffset = 45,
    kLoopEndCoarseOffset = 50,
    kCoarseTune = 51,
    kFineTune = 52,
    kSampleId = 53,
    kSampleModes = 54,
    kOverridingRootKey = 58,
};

/// Samples moved by one unit of a coarse address offset.
constexpr std::int64_t kCoarseStep = 32768;
/// The percussion bank, played on MIDI channel 10.
constexpr int kPercussionBank = 128;
constexpr int kPercussionSlot = 9;

} // namespace

void ug_soundfont_user::OpenSoundfontUser(const ug_base& unit) {
    kernel_ = SineCInterpolation::Obtain(unit).Data();
    indication_ = dynamic_cast<SampleIndication*>(unit.documentModule);
}

void ug_soundfont_user::AttachBank(ug_base& unit, const std::string& fileName, int bank, int program) {
    // The old zone goes before the bank it was found in is let go, so that no pointer into a freed
    // bank remains.
    ClearZone();
    bank_.reset();
    slots_ = &ownSlots_;
    if (!fileName.empty()) {
        std::string fault;
        if (const ModuleRegistry* registry = ModuleRegistry::Current()) {
            bank_ = SoundfontBankCache::Acquire(*registry, fileName, fault);
        }
        if (!bank_) unit.Report("Can't load file: " + fileName + (fault.empty() ? "" : " (" + fault + ")"));
    }
    data_ = bank_ ? bank_->Samples().data() : nullptr;
    dataSize_ = bank_ ? static_cast<std::int64_t>(bank_->Samples().size()) : 0;
    ownSlots_ = ChannelSlots();
    for (int slot = 0; slot < 16; ++slot) {
        // The bank comes first: with the slots just reset it is only stored, and SelectProgram
        // then looks up the preset.
        SelectBank(slot, slot == kPercussionSlot ? kPercussionBank : bank);
        SelectProgram(slot, program);
    }
}

// The slots are shared by pointer, so the owner must outlive this player. The bank and data
// pointers are copies, so a new AttachBank on the owner calls for another ShareBank.
void ug_soundfont_user::ShareBank(ug_soundfont_user& owner) noexcept {
    ClearZone();
    bank_ = owner.bank_;
    data_ = owner.data_;
    dataSize_ = owner.dataSize_;
    slots_ = owner.slots_;
}

void ug_soundfont_user::SelectProgram(int slot, int program) noexcept {
    ChannelSlots& slots = *slots_;
    const auto s = static_cast<std::size_t>(slot & 15);
    slots.program[s] = static_cast<short>(program);
    slots.preset[s] = bank_ ? bank_->FindPreset(slots.bank[s], program) : nullptr;
}

void ug_soundfont_user::SelectBank(int slot, int bank) noexcept {
    ChannelSlots& slots = *slots_;
    const auto s = static_cast<std::size_t>(slot & 15);
    slots.bank[s] = static_cast<short>(bank);
    // A slot without a program keeps the bank for when one is chosen.
    if (slots.program[s] != ChannelSlots::kNone && bank_) slots.preset[s] = bank_->FindPreset(bank, slots.program[s]);
}

bool ug_soundfont_user::SetUpZone(int slot, int key, int velocity) noexcept {
    const bool found = FindPlayableZone(slot, key, velocity);
    if (indication_) indication_->ReportSample(found);
    return found;
}

// Sets zone_ last, so an early return leaves HasZone false.
bool ug_soundfont_user::FindPlayableZone(int slot, int key, int velocity) noexcept {
    zone_ = nullptr;
    released_ = false;
    if (!bank_) return false;
    const Jzone* zone = CSoundfontBank::FindZone(slots_->preset[static_cast<std::size_t>(slot & 15)], key, velocity);
    if (!zone) return false;
    const auto& headers = bank_->SampleHeaders();
    const SampleHeader& own = headers[static_cast<std::uint16_t>(zone->Generator(kSampleId))];
    if (own.IsRom()) return false;
    const SampleHeader* primary = &own;
    stereo_ = (own.type & (SampleHeader::kLeft | SampleHeader::kRight)) != 0;
    secondaryOffset_ = 0;
    if (stereo_) {
        const SampleHeader* secondary = &headers[own.link];
        // The primary is always the right channel, the secondary the left.
        if (own.type & SampleHeader::kLeft) std::swap(primary, secondary);
        // One position serves both channels: with the primary at 1000 and the secondary at 5000
        // the offset is 4000, and position 1200 reads the secondary at 5200.
        secondaryOffset_ = static_cast<std::int64_t>(secondary->start) - static_cast<std::int64_t>(primary->start);
    }
    const auto address = [&](std::uint32_t base, int fine, int coarse) {
        return static_cast<std::int64_t>(base) + zone->Generator(fine) + kCoarseStep * zone->Generator(coarse);
    };
    // Offsets from the zone may point anywhere; the positions are kept inside the sample data.
    const std::int64_t start = std::clamp<std::int64_t>(address(primary->start, kStartOffset, kStartCoarseOffset), 0, dataSize_);
    // Each clamp uses an earlier result as its bound, so the order matters; it gives loopStart_ <=
    // loopEnd_ <= end_ <= dataSize_.
    end_ = std::clamp<std::int64_t>(address(primary->end, kEndOffset, kEndCoarseOffset), start, dataSize_);
    loopEnd_ = std::clamp<std::int64_t>(address(primary->loopEnd, kLoopEndOffset, kLoopEndCoarseOffset), 0, end_);
    loopStart_ = std::clamp<std::int64_t>(address(primary->loopStart, kLoopStartOffset, kLoopStartCoarseOffset), 0, loopEnd_);
    loopMode_ = zone->Generator(kSampleModes) & 3;
    if ((loopMode_ & 1) == 0) loopEnd_ = end_;
    // A loop without length has nothing to repeat: the zone plays to its end instead.
    if (loopEnd_ <= loopStart_) loopMode_ = 0;
    limit_ = std::min(loopEnd_, end_);
    position_ = start;
    // A negative fraction marks a note not yet stepped; SetRatio has to replace it before the
    // first Advance.
    fraction_ = -1;
    // Root key, correction and rate come from the header the zone names, even when its linked
    // header became the primary.
    recording_ = &own;
    zone_ = zone;
    return true;
}

int ug_soundfont_user::RootKey() const noexcept {
    const int overriding = zone_->Generator(kOverridingRootKey);
    return overriding >= 0 ? overriding : recording_->rootKey;
}

double ug_soundfont_user::Tuning() const noexcept {
    return zone_->Generator(kCoarseTune) + (zone_->Generator(kFineTune) + recording_->correction) / 100.0;
}

// At ratio 1, a 22050 Hz recording played at 44100 Hz steps by 0.5 samples, which is 8388608 in
// 8.24 form.
void ug_soundfont_user::SetRatio(double ratio, float sampleRate) noexcept {
    const double step = ratio * recording_->sampleRate / sampleRate * 16777216.0;
    // The largest step the 8.24 format holds; a higher pitch (or a value that is not a
    // number) would wrap round to a wrong one.
    constexpr double kLargest = 4294967295.0;
    const auto increment = static_cast<std::uint32_t>(step > 0.0 ? std::min(step, kLargest) : 0.0);
    // Until the first step the fraction stands one step before the start, so the first read
    // is exactly the start.
    if (fraction_ < 0) fraction_ = -static_cast<std::int64_t>(increment);
    increment_ = increment;
}

// The top 5 bits of the 24-bit fraction pick a kernel row and the low 19 blend it with the next:
// 0x840000 stands for row 16.5, an equal mix of rows 16 and 17. Row 31 needs a successor too, so
// the table must hold 33 rows. The arithmetic has to match Read, or the sound would jump where one
// takes over from the other.
float ug_soundfont_user::ReadNearEdge(std::int64_t position) const noexcept {
    constexpr int kTaps = 8;
    const auto phase = static_cast<std::uint32_t>(fraction_);
    const float* rowA = kernel_ + (phase >> 19) * kTaps;
    const float* rowB = rowA + kTaps;
    float a = 0.0f;
    float b = 0.0f;
    for (int j = 0; j < kTaps; ++j) {
        const std::int64_t at = position - 3 + j;
        if (at < 0 || at >= dataSize_) continue;
        a += data_[at] * rowA[j];
        b += data_[at] * rowB[j];
    }
    const float blend = static_cast<float>(phase & 0x7FFFF) * (1.0f / 524288.0f);
    return (a + (b - a) * blend) * (1.0f / 131072.0f);
}
