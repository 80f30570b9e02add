#pragma once
// The curve table of one waveshaper module, rewritten from other threads while the audio thread
// reads it, without either side waiting for the other or seeing half a curve.

#include <array>
#include <atomic>
#include <mutex>
#include <string_view>

#include "engine/core/LookupTable.h"

/// The transfer curve of one waveshaper module, read by its unit and every voice clone of it on
/// the audio thread and rewritten from the document's threads. Of three tables the audio thread
/// reads one, the newest complete curve waits in the second, and a writer fills the third. The
/// writer then trades its table for the waiting one, and the audio thread trades its table for
/// the waiting one when that is newer. A writer only ever fills the table it got back in a
/// trade, which no reader holds any more: the audio thread never sees a curve half written and
/// neither side waits for the other.
class ShaperCurveTable {
public:
    /// Writes a table from a text, as the curve filling functions do.
    using Fill = void (*)(ULookup& table, std::string_view text);

    ShaperCurveTable();
    ShaperCurveTable(const ShaperCurveTable&) = delete;
    ShaperCurveTable& operator=(const ShaperCurveTable&) = delete;

    /// Fills a table with `fill` from `text` and hands it over as the newest curve. Not on the
    /// audio thread: writers take turns behind a lock, which the audio thread never takes.
    void Publish(Fill fill, std::string_view text);

    /// The newest complete curve (audio thread only). It stays valid until the next call.
    const ULookup& Current() noexcept {
        if (waiting_.load(std::memory_order_relaxed) & kNewer) {
            reading_ = waiting_.exchange(reading_, std::memory_order_acq_rel) & kIndex;
        }
        return tables_[static_cast<std::size_t>(reading_)];
    }

private:
    static constexpr int kIndex = 3;  // the bits that say which table
    static constexpr int kNewer = 4;  // set while the waiting table has not been read

    std::array<ULookup, 3> tables_;
    std::mutex writers_;
    int writing_ = 0;  // the writers' table, behind writers_
    std::atomic<int> waiting_{1};
    int reading_ = 2;  // the audio thread's table
};
