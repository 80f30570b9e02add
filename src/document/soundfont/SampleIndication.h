#pragma once
#include <atomic>

/// What a sample player's module shows on its panel: whether the last note it was given found
/// no sample to play (no bank, no preset for the note, or a zone naming only a ROM sample), so
/// a silent player tells the user why. The player's units write it on the audio thread; the
/// panel reads it whenever it draws.
class SampleIndication {
public:
    void ReportSample(bool found) noexcept { noSample_.store(!found, std::memory_order_relaxed); }
    bool NoSample() const noexcept { return noSample_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> noSample_{false};
};
