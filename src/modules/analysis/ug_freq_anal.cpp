/*
 * Gathers the input into blocks of 1024 samples, turns each full block into bin magnitudes and
 * then into smoothed decibel levels, and passes the result to the display through a triple buffer.
 * Open must come first, because the band edges depend on the sample rate and Collect is installed
 * there. Collect calls Analyse whenever a block fills, and TakeSpectrum picks up the published
 * copy from the user-interface thread.
 */
#include "modules/analysis/ug_freq_anal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kHalf = ug_freq_anal::kSize / 2;

/// The Hann window and the transform's twiddle factors, made once and then only read.
struct Tables {
    std::array<float, ug_freq_anal::kSize> window{};
    std::array<std::complex<double>, kHalf> twiddles{};
    Tables() {
        for (int i = 0; i < ug_freq_anal::kSize; ++i) {
            // Dividing by kSize, not kSize - 1, makes the window periodic: it is 0 at sample 0,
            // 0.5 at 256 and 1 at 512.
            const double s = std::sin(std::numbers::pi * i / ug_freq_anal::kSize);
            window[static_cast<std::size_t>(i)] = static_cast<float>(s * s);
        }
        for (int k = 0; k < kHalf; ++k) {
            // Half a turn of factors is enough: the other half are their negatives, which
            // Transform gets by subtracting.
            twiddles[static_cast<std::size_t>(k)] = std::polar(1.0, -2.0 * std::numbers::pi * k / ug_freq_anal::kSize);
        }
    }
};

const Tables& SharedTables() {
    static const Tables tables;
    return tables;
}

/// An in-place radix-2 transform of 1024 points (no scaling).
void Transform(std::array<std::complex<double>, ug_freq_anal::kSize>& x) noexcept {
    constexpr int n = ug_freq_anal::kSize;
    // Puts the samples in bit-reversed order, with j counting from the top bit down: i = 1, 2, 3
    // gives j = 512, 256, 768. Swapping only when i < j exchanges each pair once; without that
    // test a second swap would undo the first.
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(j)]);
    }
    const auto& twiddles = SharedTables().twiddles;
    for (int length = 2; length <= n; length <<= 1) {
        // Stride through the shared factors: 512 for length 2, where only factor 0 is used, down
        // to 1 for length 1024.
        const int step = n / length;
        for (int start = 0; start < n; start += length) {
            for (int k = 0; k < length / 2; ++k) {
                const std::complex<double> odd = x[static_cast<std::size_t>(start + k + length / 2)] *
                                                 twiddles[static_cast<std::size_t>(k * step)];
                std::complex<double>& even = x[static_cast<std::size_t>(start + k)];
                // The difference is stored before the sum, since even is a reference and the next
                // line overwrites it.
                x[static_cast<std::size_t>(start + k + length / 2)] = even - odd;
                even += odd;
            }
        }
    }
}

/// The integral of the magnitudes from position a to position b, where bin k spans the
/// positions k to k + 1 and its magnitude stands at the middle, k + 0.5, linear in between.
float Integral(const std::array<float, ug_freq_anal::kBins>& m, float a, float b) noexcept {
    const auto at = [&m](float p) {
        const float centred = std::max(p - 0.5f, 0.0f);
        // Capping k at 511 keeps k + 1 inside the 513 bins; positions below 0.5 read as bin 0.
        const int k = std::min(static_cast<int>(centred), ug_freq_anal::kBins - 2);
        return m[static_cast<std::size_t>(k)] + (centred - static_cast<float>(k)) * (m[static_cast<std::size_t>(k + 1)] - m[static_cast<std::size_t>(k)]);
    };
    float sum = 0.0f;
    for (float from = a; from < b;) {
        // Advances by trapezoids that end at whole positions: 2.3 to 3.6 is summed as 2.3 to 3 and
        // 3 to 3.6. An empty or reversed range gives 0.
        const float to = std::min(b, std::floor(from) + 1.0f);
        sum += 0.5f * (at(from) + at(to)) * (to - from);
        from = to;
    }
    return sum;
}

// The floor of 1e-11 keeps the logarithm finite on silence: a zero band comes out near -120 dB and
// a zero bin near -131 dB.
float Decibels(float value, float scale) noexcept { return 10.0f * std::log10(std::max(value, 1e-11f) * scale); }

} // namespace

ug_freq_anal::ug_freq_anal() { flags |= UGF_DISPLAY | UGF_NEVER_POLYPHONIC; }

void ug_freq_anal::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    list.Add(scale_, "Frequency Scale", DR_PARAMETER, "1", "Linear, Log", 0, "Changes Frequency scaling");
}

void ug_freq_anal::Open() {
    ug_base::Open();
    // Builds the tables now, so that the first Analyse does not have to do it on the audio thread.
    SharedTables();
    const double toBin = kSize / static_cast<double>(SampleRate());
    for (int i = 0; i < kBands; ++i) {
        // Centres lie 1/48 octave apart and each edge 1/96 octave from its centre, so neighbouring
        // bands meet without a gap. The added 0.5 matches Integral, where bin k is centred on k +
        // 0.5: at 44100 Hz, 10 Hz falls at about 0.73.
        const double centre = i * 11.0 / kBands;
        const auto edge = [&](double octaves) { return static_cast<float>(10.0 * std::exp2(octaves) * toBin + 0.5); };
        bandLow_[static_cast<std::size_t>(i)] = edge(centre - 11.0 / 1056.0);
        bandHigh_[static_cast<std::size_t>(i)] = std::min(edge(centre + 11.0 / 1056.0), static_cast<float>(kHalf));
    }
    filled_ = 0;
    SetProcess(&ug_freq_anal::Collect);
}

std::array<float, ug_freq_anal::kBins> ug_freq_anal::Magnitudes(const std::array<float, kSize>& samples) {
    const Tables& tables = SharedTables();
    std::array<std::complex<double>, kSize> x;
    for (std::size_t i = 0; i < samples.size(); ++i) x[i] = static_cast<double>(samples[i]) * tables.window[i];
    Transform(x);
    std::array<float, kBins> m;
    // The input is real, so bins 0 and 512 have no imaginary part and the bins above 512 only
    // mirror the lower ones. With bin 0 halved, a constant 1 gives 256, as does a sine of
    // amplitude 1 centred on a bin.
    m[0] = static_cast<float>(std::abs(x[0].real()) * 0.5);
    for (std::size_t k = 1; k < kHalf; ++k) m[k] = static_cast<float>(std::abs(x[k]));
    m[kHalf] = static_cast<float>(std::abs(x[kHalf].real()));
    return m;
}

bool ug_freq_anal::TakeSpectrum(Spectrum& spectrum) {
    return spectra_.TakeNewest(spectrum);
}

void ug_freq_anal::Collect(int offset, int count) noexcept {
    while (count > 0) {
        // A block may straddle two spectra: with 1000 samples held and 100 arriving, 24 complete
        // the first and 76 begin the next.
        const int n = std::min(count, kSize - filled_);
        std::copy_n(in_ + offset, n, collected_.begin() + filled_);
        filled_ += n;
        offset += n;
        count -= n;
        if (filled_ == kSize) {
            Analyse();
            filled_ = 0;
        }
    }
}

void ug_freq_anal::Analyse() noexcept {
    const std::array<float, kBins> m = Magnitudes(collected_);
    // Three parts old level to one part new. From the initial 0, a steady -120 dB shows as -30,
    // then -52.5, and so on.
    const auto smooth = [](float& shown, float level) { shown = (shown * 3.0f + level) * 0.25f; };
    for (int i = 0; i < kBands; ++i) {
        const float low = bandLow_[static_cast<std::size_t>(i)];
        // The low edge is not capped in Open, so at low sample rates a high band can lie wholly
        // above the last bin; it then shows the floor level.
        const float value = low > kHalf ? 0.0f : Integral(m, low, bandHigh_[static_cast<std::size_t>(i)]);
        smooth(shown_.bands[static_cast<std::size_t>(i)], Decibels(value, 0.1025390625f));
    }
    for (std::size_t k = 0; k < kBins; ++k) smooth(shown_.bins[k], Decibels(m[k], 0.008398438f));
    // A copy is published because shown_ must survive as the memory for the next smoothing.
    spectra_.Writing() = shown_;
    spectra_.Publish();
    QueueDocumentRefresh();
}
