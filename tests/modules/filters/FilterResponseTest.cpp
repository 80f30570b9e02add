// What the filters do to rendered signals, measured from their outputs: the one-pole coefficient,
// the state-variable filter's poles up to its resonance limit, where the four-pole filter peaks,
// the equaliser's gain at its centre, its response across the band against the peaking formula
// and its transparency at 0 V, the all-pass's level and phase.
// Every case runs with the pitch static and, where it matters, running (the per-sample routine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "modules/filters/FilterRig.h"

namespace {

constexpr double kPi = std::numbers::pi;

/// The input of a rig: held at `value` (a sample value), or, running, played as that value in
/// every sample, so the filter takes its per-sample routine with the same tuning.
void Drive(FilterRig& rig, const std::string& plug, float value, bool running, std::size_t length) {
    if (running) {
        rig.Play(plug, std::vector<float>(length, value));
    } else {
        rig.Hold(plug, value);
    }
}

/// The phasor s + i c of the sinusoid of `hertz` closest to the signal over the samples from
/// `from` on (a least-squares fit of s sin + c cos, exact for any length of window).
std::complex<double> Phasor(const std::vector<float>& signal, double hertz, double rate, std::size_t from,
                            std::size_t to) {
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (std::size_t n = from; n < to; ++n) {
        const double s = std::sin(2.0 * kPi * hertz * n / rate);
        const double c = std::cos(2.0 * kPi * hertz * n / rate);
        ss += s * s, sc += s * c, cc += c * c;
        ys += signal[n] * s, yc += signal[n] * c;
    }
    const double det = ss * cc - sc * sc;
    return {(ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det};
}

/// The complex response at `hertz` from a sine of that frequency and what came out of the
/// filter, over the second half of the input (the transient is over by then).
std::complex<double> Response(const std::vector<float>& in, const std::vector<float>& out, double hertz,
                              double rate) {
    return Phasor(out, hertz, rate, in.size() / 2, in.size()) / Phasor(in, hertz, rate, in.size() / 2, in.size());
}

struct OnePoleCase {
    const char* name;
    const char* type;
    float rate;
    float pitch; // sample value
    short scale;
    bool running;
    double hertz; // the cutoff the formula gives, before the limit at 0.495 fs
};

class OnePoleCoefficient : public ::testing::TestWithParam<OnePoleCase> {};

TEST_P(OnePoleCoefficient, IsTheExponentialOfTheCutoff) {
    const OnePoleCase& c = GetParam();
    FilterRig rig(c.type, c.rate);
    const std::size_t length = 8000;
    const std::vector<float> x = Noise(length);
    rig.Play("Signal", x);
    Drive(rig, "Pitch", c.pitch, c.running, length);
    rig.Set("Freq Scale", std::to_string(c.scale));
    TestSink& sink = rig.Watch("Output");
    rig.Start();
    rig.Run(static_cast<int>(length));

    // The low-pass state y follows y[n] - x[n] = a (y[n-1] - x[n]); the high-pass output is
    // x - y. Least squares over the whole record gives a.
    const bool highPass = std::string(c.type) == "1 Pole HP";
    double uv = 0.0, vv = 0.0, previous = 0.0;
    for (std::size_t n = 0; n < length; ++n) {
        const double y = highPass ? x[n] - sink.samples[n] : sink.samples[n];
        uv += (y - x[n]) * (previous - x[n]);
        vv += (previous - x[n]) * (previous - x[n]);
        previous = y;
    }
    const double expected = std::exp(-2.0 * kPi * std::min(c.hertz, 0.495 * c.rate) / c.rate);
    EXPECT_NEAR(uv / vv, expected, 2e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Pitches, OnePoleCoefficient,
    ::testing::Values(OnePoleCase{"LowPassAt5V", "1 Pole LP", 44100, 0.5f, 0, false, 440.0},
                      OnePoleCase{"HighPassAt5V", "1 Pole HP", 44100, 0.5f, 0, false, 440.0},
                      OnePoleCase{"RunningPitchAt5V", "1 Pole LP", 48000, 0.5f, 0, true, 440.0},
                      OnePoleCase{"BetweenEntries", "1 Pole LP", 44100, 0.6789f, 0, false, OctaveHertz(6.789)},
                      OnePoleCase{"RunningBetweenEntries", "1 Pole HP", 96000, 0.3456f, 0, true, OctaveHertz(3.456)},
                      OnePoleCase{"Above10VReadsAt10V", "1 Pole LP", 44100, 1.2f, 0, false, OctaveHertz(10.0)},
                      OnePoleCase{"RunningAbove10V", "1 Pole LP", 44100, 1.2f, 0, true, OctaveHertz(10.0)},
                      OnePoleCase{"NegativeOctaves", "1 Pole LP", 44100, -0.15f, 0, false, OctaveHertz(-1.5)},
                      OnePoleCase{"RunningNegativeOctaves", "1 Pole LP", 44100, -0.15f, 0, true, OctaveHertz(-1.5)},
                      OnePoleCase{"KiloHertz", "1 Pole LP", 44100, 0.3f, 1, false, 3000.0},
                      OnePoleCase{"KiloHertzAboveTheLimit", "1 Pole HP", 44100, 3.0f, 1, true, 30000.0},
                      OnePoleCase{"NegativeKiloHertzIsZeroHertz", "1 Pole LP", 44100, -0.2f, 1, false, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResonatorCase {
    const char* name;
    float pitch;
    float resonance;
    bool running;
    double f; // the frequency coefficient expected
    double q; // the damping expected
};

class StateVariablePoles : public ::testing::TestWithParam<ResonatorCase> {};

TEST_P(StateVariablePoles, FollowTheFrequencyAndDampingUpToTheResonanceLimit) {
    const ResonatorCase& c = GetParam();
    FilterRig rig("SV Filter");
    const std::size_t length = 3000;
    std::vector<float> impulse(length, 0.0f);
    impulse[0] = 0.1f;
    rig.Play("Signal", impulse);
    Drive(rig, "Pitch", c.pitch, c.running, length);
    Drive(rig, "Resonance", c.resonance, c.running, length);
    TestSink& band = rig.Watch("Band Pass");
    rig.Start();
    rig.Run(static_cast<int>(length));

    // After the impulse the output obeys h[n] = c1 h[n-1] + c2 h[n-2], with the poles' sum
    // c1 = 2 - f^2 - f q and product -c2 = 1 - f q. Least squares finds c1 and c2.
    double s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
    const std::vector<float>& h = band.samples;
    for (std::size_t n = 3; n < length; ++n) {
        s11 += double(h[n - 1]) * h[n - 1];
        s12 += double(h[n - 1]) * h[n - 2];
        s22 += double(h[n - 2]) * h[n - 2];
        r1 += double(h[n]) * h[n - 1];
        r2 += double(h[n]) * h[n - 2];
    }
    const double det = s11 * s22 - s12 * s12;
    const double c1 = (r1 * s22 - r2 * s12) / det;
    const double c2 = (r2 * s11 - r1 * s12) / det;
    const double f = std::sqrt(1.0 - c1 - c2);
    EXPECT_NEAR(f, c.f, 1e-4 * c.f);
    EXPECT_NEAR((1.0 + c2) / f, c.q, 1e-3 * c.q + 1e-6);
}

// The highest resonance, 0.9992, reads entry 511 of the limits.
constexpr double kTopLimit = (0.000025 * 511 * 511 + 0.009 * 511 + 7.8) * 0.1;

INSTANTIATE_TEST_SUITE_P(
    Tunings, StateVariablePoles,
    ::testing::Values(ResonatorCase{"MaximumResonanceHitsTheLimit", 1.0f, 1.0f, false, kTopLimit, 0.0016},
                      ResonatorCase{"BeyondMaximumResonance", 1.0f, 1.3f, false, kTopLimit, 0.0016},
                      ResonatorCase{"RunningAtTheLimit", 1.0f, 1.0f, true, kTopLimit, 0.0016},
                      ResonatorCase{"Above10VAtTheLimit", 1.4f, 0.9992f, true, kTopLimit, 0.0016},
                      ResonatorCase{"BelowTheLimit", 0.6f, 0.99f, false, 2 * kPi * 880 / 44100, 0.02},
                      ResonatorCase{"RunningBelowTheLimit", 0.6f, 0.99f, true, 2 * kPi * 880 / 44100, 0.02},
                      ResonatorCase{"LowResonanceLimitsLower", 0.9f, 0.2f, false, (0.000025 * 102 * 102 + 0.009 * 102 + 7.8) * 0.1, 1.6}),
    [](const auto& info) { return std::string(info.param.name); });

struct PeakCase {
    const char* name;
    float rate;
    float pitch;
    short scale;
    bool running;
    double hertz; // the set cutoff
};

class FourPolePeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(FourPolePeak, LiesWithinASemitoneOfThePitch) {
    const PeakCase& c = GetParam();
    FilterRig rig("Moog Filter", c.rate);
    // Long enough for the impulse response to die away, so its transform is the response.
    const std::size_t length = static_cast<std::size_t>(std::max(c.rate / 2.0, 30.0 * c.rate / c.hertz));
    // A small impulse keeps the output clip out of play, so the record is the impulse response.
    std::vector<float> impulse(length, 0.0f);
    impulse[0] = 0.001f;
    rig.Play("Signal", impulse);
    Drive(rig, "Pitch", c.pitch, c.running, length);
    rig.Hold("Resonance", 0.6f); // where the peak shows the cutoff best
    rig.Set("Freq Scale", std::to_string(c.scale));
    TestSink& sink = rig.Watch("Output");
    rig.Start();
    rig.Run(static_cast<int>(length));

    double bestGain = 0.0, bestSemitones = 0.0;
    for (double semitones = -4.0; semitones <= 4.0; semitones += 0.05) {
        const double hertz = c.hertz * std::exp2(semitones / 12.0);
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < length; ++n) {
            sum += std::polar(1.0, -2.0 * kPi * hertz * n / c.rate) * static_cast<double>(sink.samples[n]);
        }
        if (std::abs(sum) > bestGain) {
            bestGain = std::abs(sum);
            bestSemitones = semitones;
        }
    }
    EXPECT_LT(std::abs(bestSemitones), 1.0) << "peak at " << bestSemitones << " semitones";
    EXPECT_GT(bestGain / 0.001, 1.5) << "a resonant peak";
}

INSTANTIATE_TEST_SUITE_P(
    Pitches, FourPolePeak,
    ::testing::Values(PeakCase{"At3V", 44100, 0.3f, 0, false, OctaveHertz(3)},
                      PeakCase{"At5V", 44100, 0.5f, 0, false, 440.0},
                      PeakCase{"At8V", 44100, 0.8f, 0, false, OctaveHertz(8)},
                      PeakCase{"RunningAt5V", 44100, 0.5f, 0, true, 440.0},
                      PeakCase{"RunningAt7V", 96000, 0.7f, 0, true, OctaveHertz(7)},
                      PeakCase{"NegativePitch", 44100, -0.05f, 0, false, OctaveHertz(-0.5)},
                      PeakCase{"KiloHertz", 48000, 0.2f, 1, false, 2000.0},
                      PeakCase{"RunningKiloHertz", 48000, 0.05f, 1, true, 500.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct EqualiserCase {
    const char* name;
    float rate;
    float pitch;
    float resonance;
    float boost;
    bool running;
    double gainDb; // at the cutoff
};

class EqualiserCentre : public ::testing::TestWithParam<EqualiserCase> {};

TEST_P(EqualiserCentre, RaisesOrLowersTheCutoffByTenDecibelsAVolt) {
    const EqualiserCase& c = GetParam();
    FilterRig rig("Parametric EQ", c.rate);
    const double hertz = OctaveHertz(c.pitch * 10.0);
    const std::size_t length = static_cast<std::size_t>(c.rate / 2);
    const std::vector<float> x = Sine(length, hertz, c.rate);
    rig.Play("Signal", x);
    Drive(rig, "Pitch", c.pitch, c.running, length);
    rig.Hold("Resonance", c.resonance);
    rig.Hold("Boost/Cut", c.boost);
    TestSink& sink = rig.Watch("Output");
    rig.Start();
    rig.Run(static_cast<int>(length));

    const double gain = std::abs(Response(x, sink.samples, hertz, c.rate));
    EXPECT_NEAR(20.0 * std::log10(gain), c.gainDb, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Boosts, EqualiserCentre,
    ::testing::Values(EqualiserCase{"Boost1V", 44100, 0.5f, 0.1f, 0.1f, false, 10.0},
                      EqualiserCase{"Cut2V", 44100, 0.3f, 0.2f, -0.2f, false, -20.0},
                      EqualiserCase{"RunningBoost1V", 44100, 0.7f, 0.1f, 0.1f, true, 10.0},
                      EqualiserCase{"WideBoostAt96k", 96000, 0.8f, 0.5f, 0.05f, false, 5.0},
                      EqualiserCase{"NoBoost", 44100, 0.5f, 0.1f, 0.0f, false, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

/// The peaking biquad's response at `hertz` for a cutoff computed exactly from the pitch
/// (440 * 2^(10 v - 5) Hz), bandwidth 10 s octaves and 10 dB of boost per volt.
std::complex<double> PeakingResponse(double pitch, double resonance, double boost, double rate, double hertz) {
    const double w0 = 2.0 * kPi * OctaveHertz(pitch * 10.0) / rate;
    const double a = std::pow(10.0, 2.5 * boost);
    const double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2.0 * 10.0 * resonance * w0 / std::sin(w0));
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hertz / rate);
    const std::complex<double> z2 = z1 * z1;
    return (1.0 + alpha * a - 2.0 * std::cos(w0) * z1 + (1.0 - alpha * a) * z2) /
           (1.0 + alpha / a - 2.0 * std::cos(w0) * z1 + (1.0 - alpha / a) * z2);
}

TEST(Equaliser, FollowsThePeakingFormulaAcrossTheBand) {
    // Sines across two octaves either side of the cutoff, on the skirts where a mistuned
    // cutoff shows most: the measured response matches the formula's to a hundredth of a
    // decibel and a tenth of a degree, static and running.
    constexpr double kRate = 44100.0;
    for (const bool running : {false, true}) {
        for (const double ratio : {0.25, 0.5, 0.8, 0.95, 1.0, 1.05, 1.25, 2.0, 4.0}) {
            const float pitch = 0.4f, resonance = 0.15f, boost = 0.12f;
            const double hertz = OctaveHertz(pitch * 10.0) * ratio;
            SCOPED_TRACE(std::to_string(ratio) + (running ? " of the cutoff, running" : " of the cutoff"));
            FilterRig rig("Parametric EQ");
            const std::size_t length = 22050;
            const std::vector<float> x = Sine(length, hertz, kRate);
            rig.Play("Signal", x);
            Drive(rig, "Pitch", pitch, running, length);
            rig.Hold("Resonance", resonance);
            rig.Hold("Boost/Cut", boost);
            TestSink& sink = rig.Watch("Output");
            rig.Start();
            rig.Run(static_cast<int>(length));
            const std::complex<double> measured = Response(x, sink.samples, hertz, kRate);
            const std::complex<double> expected = PeakingResponse(pitch, resonance, boost, kRate, hertz);
            EXPECT_NEAR(20.0 * std::log10(std::abs(measured)), 20.0 * std::log10(std::abs(expected)), 0.01);
            EXPECT_NEAR(std::arg(measured / expected) * 180.0 / kPi, 0.0, 0.1);
        }
    }
}

TEST(Equaliser, PassesNoiseUnchangedAtZeroBoost) {
    struct Setting {
        float pitch;
        float resonance;
        bool running;
    };
    for (const Setting s : {Setting{0.2f, 0.1f, false}, Setting{0.5f, 0.5f, false}, Setting{0.9f, 0.02f, false},
                            Setting{0.5f, 0.3f, true}, Setting{-0.1f, 0.2f, true}}) {
        SCOPED_TRACE("pitch " + std::to_string(s.pitch) + (s.running ? " running" : " static"));
        FilterRig rig("Parametric EQ");
        const std::vector<float> x = Noise(20000);
        rig.Play("Signal", x);
        Drive(rig, "Pitch", s.pitch, s.running, x.size());
        rig.Hold("Resonance", s.resonance);
        rig.Set("Boost/Cut", "0");
        TestSink& sink = rig.Watch("Output");
        rig.Start();
        rig.Run(static_cast<int>(x.size()));
        for (std::size_t n = 0; n < x.size(); ++n) {
            ASSERT_NEAR(sink.samples[n], x[n], 1e-6f) << "sample " << n;
        }
    }
}

struct AllPassCase {
    const char* name;
    float pitch;
    short scale;
    float resonance;
    bool running;
    double hertz; // the cutoff
};

class AllPassResponse : public ::testing::TestWithParam<AllPassCase> {};

TEST_P(AllPassResponse, KeepsTheLevelAndTurnsThePhaseAsItsPolesSay) {
    const AllPassCase& c = GetParam();
    const double rate = 44100.0;
    // Poles at radius exp(-pi d m) and angle 2 pi d: the phase is
    // -2 atan2((1 - a2) sin w, (1 + a2) cos w - a1).
    const double d = c.hertz / rate;
    const double m = std::clamp(1.5 * c.resonance + 0.5, 0.5, 4.0);
    const double a1 = 2.0 * std::exp(-kPi * d * m) * std::cos(2.0 * kPi * d);
    const double a2 = std::exp(-2.0 * kPi * d * m);
    for (const double ratio : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE("at " + std::to_string(ratio) + " times the cutoff");
        FilterRig rig("All Pass");
        const double hertz = c.hertz * ratio;
        const std::size_t length = 44100;
        const std::vector<float> x = Sine(length, hertz, rate);
        rig.Play("Signal", x);
        Drive(rig, "Pitch", c.pitch, c.running, length);
        rig.Hold("Resonance", c.resonance);
        rig.Set("Freq Scale", std::to_string(c.scale));
        TestSink& sink = rig.Watch("Output");
        rig.Start();
        rig.Run(static_cast<int>(length));

        const std::complex<double> h = Response(x, sink.samples, hertz, rate);
        const double w = 2.0 * kPi * hertz / rate;
        const double phase = -2.0 * std::atan2((1.0 - a2) * std::sin(w), (1.0 + a2) * std::cos(w) - a1);
        EXPECT_NEAR(std::abs(h), 1.0, 1e-3);
        // Read from the tables, the coefficients move the poles by up to a few hundredths of
        // the cutoff at low pitches (the interpolation of the cosine table), which turns the
        // phase near the cutoff by up to about 0.1 rad; computed, they are exact.
        EXPECT_NEAR(std::remainder(std::arg(h) - phase, 2.0 * kPi), 0.0, c.pitch < 0.0f ? 0.01 : 0.12)
            << "phase " << std::arg(h);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tunings, AllPassResponse,
    ::testing::Values(AllPassCase{"At5VNarrow", 0.5f, 0, 0.0f, false, 440.0},
                      AllPassCase{"At7VWide", 0.7f, 0, 0.5f, false, OctaveHertz(7)},
                      AllPassCase{"RunningAt4V", 0.4f, 0, 0.2f, true, OctaveHertz(4)},
                      AllPassCase{"NegativePitch", -0.05f, 0, 0.0f, false, OctaveHertz(-0.5)},
                      AllPassCase{"RunningNegativePitch", -0.05f, 0, 1.0f, true, OctaveHertz(-0.5)},
                      AllPassCase{"KiloHertz", 0.1f, 1, 0.3f, false, 1000.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
