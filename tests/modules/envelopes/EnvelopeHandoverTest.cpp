// The panel hands a multistage envelope's text to its unit while the audio thread reads it:
// the audio thread sees each text whole, never a mix of two.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "modules/envelopes/ug_envelope_ms.h"

namespace {

/// An envelope of `points` points all at `level`.
std::string Flat(int points, const char* level) {
    std::string text;
    for (int k = 0; k < points; ++k) text += "(" + std::to_string(k) + "." + std::to_string(k % 10) + "," + level + ")";
    return text;
}

TEST(EnvelopeHandover, TextsOfferedWhileTheAudioThreadTakesThemArriveWhole) {
    ug_envelope_ms unit;
    const std::string texts[] = {Flat(200, "0.25"), Flat(120, "0.75")};
    std::atomic<bool> done{false};
    std::thread panel([&] {
        for (int i = 0; i < 20000; ++i) unit.OfferStoredValue(0.0, texts[i % 2]);
        done.store(true, std::memory_order_release);
    });
    int taken = 0;
    int torn = 0;
    while (!done.load(std::memory_order_acquire) || taken == 0) {
        unit.SetFromStoredValue(false);
        const EnvelopeSegmentTable& table = unit.Segments();
        const int points = table.Count() - 1;
        const float level = table[0].level;
        ++taken;
        if (points == 3 && level == 1.0f) continue; // the default, before the first text arrived
        bool even = true;
        for (int k = 0; k < points; ++k) even = even && table[k].level == level;
        const bool whole = (points == 200 && level == 0.25f) || (points == 120 && level == 0.75f);
        if (!whole || !even) ++torn;
    }
    panel.join();
    unit.SetFromStoredValue(false);
    EXPECT_EQ(unit.Segments().Count() - 1, 120) << "the last offer is the one that stays";
    EXPECT_EQ(torn, 0);
}

}  // namespace
