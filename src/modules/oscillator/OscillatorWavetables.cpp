/*
 * Builds the process-wide wavetables by adding up harmonics. Prepare runs BuildAll once, which
 * fills the sets and then the silent table, whose range is read from the finished sine set. Build
 * turns the list from SeriesFor into tables from one harmonic up to the full series, putting each
 * richer one in front and storing the increments between which it serves.
 */
#include "modules/oscillator/OscillatorWavetables.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace {

struct Harmonic {
    double amplitude;
    int number;
};

struct HarmonicSeries {
    std::vector<Harmonic> harmonics;
    bool cosine = false;
};

/// The harmonics of a waveform type, scaled so that the wave spans about +-0.5 (+-5 V).
HarmonicSeries SeriesFor(int type) {
    HarmonicSeries series;
    switch (type) {
    case OscillatorWavetables::kSine:
        series.harmonics.push_back({0.5, 1});
        break;
    case OscillatorWavetables::kSaw:
        // The sum of sin(h x) / h peaks near 1.57, so 0.32 brings it to about 0.5; the minus sign
        // makes the wave rise.
        for (int h = 1; h <= 256; ++h) {
            series.harmonics.push_back({-0.32 / h, h});
        }
        break;
    case OscillatorWavetables::kTriangle:
        for (int h = 1; h <= 255; h += 2) {
            series.harmonics.push_back({0.405 / (static_cast<double>(h) * h), h});
        }
        series.cosine = true;
        break;
    default:
        break;
    }
    return series;
}

} // namespace

void OscillatorWavetables::Prepare() {
    // Engines of several plug-in instances may open their first oscillators at once, each on
    // its own thread; the sets are built exactly once and only read after that.
    static std::once_flag built;
    std::call_once(built, BuildAll);
}

void OscillatorWavetables::BuildAll() {
    Build(sine_, kSine, true);
    Build(smoothSaw_, kSaw, true);
    Build(plainSaw_, kSaw, false);
    Build(triangle_, kTriangle, false);
    silent_.SetSize(kEntries);
    for (int v = 0; v < kEntries; ++v) {
        silent_.SetValue(v, 0.0f);
    }
    // Each set's poorest table holds the fundamental alone and ends at this same increment, so one
    // silent table can follow them all.
    silent_.lowIncrement = sine_.front().highIncrement;
    silent_.highIncrement = 0xFFFFFFFFu;
    silent_.switchThreshold = sine_.front().highIncrement;
}

void OscillatorWavetables::Build(Set& set, int type, bool smoothing) {
    constexpr double pi = std::numbers::pi;
    const HarmonicSeries series = SeriesFor(type);
    const std::vector<Harmonic>& harmonics = series.harmonics;
    const int n = static_cast<int>(harmonics.size());
    set.clear();
    int m = 0;
    while (m < n) {
        // The next table adds harmonics up to half an octave above this one's top harmonic.
        int next = m + 1;
        // For the saw the top harmonics run 1, 2, 3, 5, 8, 12 and so on; the bound makes the last
        // table hold the whole series.
        while (next < n - 1 && harmonics[next].number < std::sqrt(2.0) * harmonics[m].number) {
            ++next;
        }
        if (m == n - 1) {
            next = n;
        }

        set.insert(set.begin(), Uwavetable());
        Uwavetable& table = set.front();
        table.SetSize(kEntries);
        const double top = std::floor(2147483648.0 * std::pow(2.0, -1.0 / 6.0) / harmonics[m].number);
        table.highIncrement = static_cast<std::uint32_t>(top);
        if (set.size() >= 2) {
            Uwavetable& poorer = set[1];
            poorer.switchThreshold = table.highIncrement;
            poorer.lowIncrement =
                static_cast<std::uint32_t>(std::floor(table.highIncrement * std::pow(2.0, -1.0 / 12.0)));
        }

        std::vector<double> amplitudes(static_cast<std::size_t>(m) + 1);
        for (int j = 0; j <= m; ++j) {
            double a = harmonics[j].amplitude;
            if (smoothing) {
                // Harmonic 1 keeps its full weight, so the sine is unchanged; with two harmonics
                // the second gets 0.54.
                a *= 0.54 + 0.46 * std::cos((harmonics[j].number - 1) * pi / (m + 1));
            }
            amplitudes[static_cast<std::size_t>(j)] = a;
        }
        for (int v = 0; v < kEntries; ++v) {
            // A cycle is 512 steps, so entries 512 and 513 repeat 0 and 1 and interpolation can
            // read index + 1 without wrapping.
            const double theta = v * 2.0 * pi / 512.0;
            double sum = 0.0;
            for (int j = 0; j <= m; ++j) {
                const double angle = harmonics[j].number * theta;
                sum += amplitudes[static_cast<std::size_t>(j)] *
                       (series.cosine ? std::cos(angle) : std::sin(angle));
            }
            table.SetValue(v, static_cast<float>(sum));
        }
        m = next;
    }
    if (!set.empty()) {
        set.front().switchThreshold = 0;
        set.front().lowIncrement = 0;
    }
}
