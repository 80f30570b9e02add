#pragma once
// The curve table of one waveshaper module, rewritten from other threads while the audio thread
// reads it, without either side waiting for the other or seeing half a curve.

#include <mutex>
#include <string_view>

#include "engine/core/LookupTable.h"
#include "engine/core/TripleBuffer.h"

/// The transfer curve of one waveshaper module, read by its unit and every voice clone of it on
/// the audio thread and rewritten from the document's threads. The curves pass through a triple
/// buffer, so the audio thread never sees a curve half written and neither side waits for the
/// other; writers take turns behind a lock the audio thread never takes.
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
        tables_.TakeNewest();
        return tables_.Reading();
    }

private:
    TripleBuffer<ULookup> tables_;
    std::mutex writers_;
};
