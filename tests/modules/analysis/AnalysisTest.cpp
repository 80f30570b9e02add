// The analysis modules on captured data: the analyser's bins and bands for a sine, when the
// scope captures its frames, the volt meter at any block length, and the monitor's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "modules/analysis/ug_freq_anal.h"
#include "modules/analysis/ug_monitor.h"
#include "modules/analysis/ug_scope.h"
#include "modules/analysis/ug_volt_meter.h"
#include "modules/filters/FilterRig.h"

namespace {

/// One unit fed by a played signal (running) or a held level, at a chosen block length.
template <class Unit>
struct AnalysisRig : UnitRig {
    explicit AnalysisRig(int block, float rate = 44100.0f) : UnitRig(block, rate), unit(Place(new Unit, 50)) {}
    SignalSource& Feed(int plug) {
        auto& source = Add<SignalSource>(100 + sources++);
        EXPECT_TRUE(ug_base::Connect(source.plug(0), unit.plug(plug)));
        return source;
    }
    void Run(int samples) {
        for (int done = 0; done < samples; done += BlockLength()) master.Run(BlockLength());
    }
    Unit& unit;
    int sources = 0;
};

TEST(FreqAnalyser, AKilohertzSinePeaksNearBin23AndInTheBandOfItsPitch) {
    AnalysisRig<ug_freq_anal> rig(64);
    rig.Feed(0).samples = Sine(44100, 1000.0, 44100.0, 0.5f);
    rig.Start();
    rig.Run(8192);
    ug_freq_anal::Spectrum spectrum;
    ASSERT_TRUE(rig.unit.TakeSpectrum(spectrum));
    EXPECT_FALSE(rig.unit.TakeSpectrum(spectrum)) << "a spectrum is taken once";
    const auto peakBin = std::max_element(spectrum.bins.begin(), spectrum.bins.end()) - spectrum.bins.begin();
    EXPECT_EQ(peakBin, 23); // 1000 * 1024 / 44100 = 23.2
    const auto peakBand = std::max_element(spectrum.bands.begin(), spectrum.bands.end()) - spectrum.bands.begin();
    EXPECT_EQ(peakBand, std::lround(std::log2(100.0) * 528.0 / 11.0)); // 6.64 octaves above 10 Hz
}

TEST(FreqAnalyser, MagnitudesAreThoseOfTheWindowedTransform) {
    // A cosine on bin 100 exactly: the Hann window spreads it over bins 99 to 101 as 1/4, 1/2,
    // 1/4 of its full-scale sum N/2.
    std::array<float, ug_freq_anal::kSize> x;
    for (int n = 0; n < ug_freq_anal::kSize; ++n) x[static_cast<std::size_t>(n)] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 100.0 * n / 1024.0));
    const auto m = ug_freq_anal::Magnitudes(x);
    EXPECT_NEAR(m[100], 256.0f, 1e-2f);
    EXPECT_NEAR(m[99], 128.0f, 1e-2f);
    EXPECT_NEAR(m[101], 128.0f, 1e-2f);
    EXPECT_NEAR(m[50], 0.0f, 1e-2f);
    x.fill(1.0f);
    EXPECT_NEAR(ug_freq_anal::Magnitudes(x)[0], 256.0f, 1e-2f) << "the DC bin counts half";
}

TEST(Scope, ASineTriggersOnItsRisingCrossingsAndAConstantOnlyAfterTheHoldOff) {
    {
        AnalysisRig<ug_scope> rig(64);
        // 441 Hz: a rising crossing every 100 samples, the first at sample 0.
        rig.Feed(0).samples = Sine(44100, 441.0, 44100.0);
        rig.Start();
        rig.Run(128);
        ug_scope::Frame frame;
        ASSERT_TRUE(rig.unit.TakeFrame(frame)) << "the first frame starts at once";
        EXPECT_EQ(frame.time, 0u);
        rig.Run(256);
        ASSERT_TRUE(rig.unit.TakeFrame(frame));
        EXPECT_EQ(frame.time % 100, 1u) << "each later frame starts at the first sample above 0";
        EXPECT_GT(frame.a[0], 0.0f);
    }
    {
        AnalysisRig<ug_scope> rig(64);
        rig.Feed(0).level = 0.5f;
        rig.Start();
        std::vector<std::uint32_t> starts;
        for (int block = 0; block < 44100 / 64; ++block) {
            rig.Run(64);
            ug_scope::Frame frame;
            if (rig.unit.TakeFrame(frame)) starts.push_back(frame.time);
        }
        ASSERT_GE(starts.size(), 3u);
        // A frame of 102 samples ends 38 samples into its second block; the third of a second
        // (14700 samples) is then counted off by the rest of that block and whole blocks until
        // it runs out (230 more), and the next block's first sample starts the next frame:
        // 232 blocks after the last.
        EXPECT_EQ(starts[1] - starts[0], 232u * 64u);
        EXPECT_EQ(starts[2] - starts[1], 232u * 64u);
    }
}

class VoltMeter : public ::testing::TestWithParam<int> {};

TEST_P(VoltMeter, SettlesOnTheMeanAndStopsUpdatingOnceItStandsStill) {
    AnalysisRig<ug_volt_meter> rig(GetParam());
    rig.Feed(0).level = 0.5f; // 5 V
    rig.Start();
    rig.Run(44100 * 2);
    EXPECT_NEAR(rig.unit.Published(), 0.5f, 1e-4f);
    rig.Run(44100 * 2);
    EXPECT_FALSE(rig.Listed(rig.unit)) << "asleep once the value stands";
}

TEST_P(VoltMeter, TheRmsModeAveragesTheSquare) {
    AnalysisRig<ug_volt_meter> rig(GetParam());
    rig.Feed(0).samples = Sine(44100 * 2, 1000.0, 44100.0, 0.5f);
    rig.unit.plug(ug_volt_meter::kMode)->SetValueFromString("1");
    rig.Start();
    rig.Run(44100);
    EXPECT_NEAR(rig.unit.Published(), 0.125f, 0.005f); // (0.5 / sqrt 2)^2
}

INSTANTIATE_TEST_SUITE_P(BlockLengths, VoltMeter, ::testing::Values(64, 4093));

TEST(Monitor, PrintsMessagesStateChangesAndVoltages) {
    const struct {
        std::uint32_t message;
        const char* line;
    } cases[] = {
        {UMidiMessage::Pack(0x90, 60, 0), "Note Off ( 60,  0)\n"},
        {UMidiMessage::Pack(0x90, 61, 9), "Note On  ( 61,  9)\n"},
        {UMidiMessage::Pack(0xB0, 7, 16), "Control (7 - Volume 0x10 )\n"},
        {UMidiMessage::Pack(0xE0, 5, 64), "Bender (  5)\n"},
        {UMidiMessage::Pack(0xA0, 3, 0), "Patern (3)\n"},
        {UMidiMessage::Pack(0x00, 0, 0), "Zeros bytes!\n"},
        {0xF8, "Byte = f8 00 00\n"},
    };
    for (const auto& c : cases) EXPECT_STREQ(ug_monitor::Describe(c.message).data(), c.line);

    AnalysisRig<ug_monitor> rig(64);
    auto& source = rig.Feed(ug_monitor::kSignalIn);
    source.level = 0.25f;
    rig.unit.plug(ug_monitor::kPrintStates)->SetValueFromString("1");
    rig.unit.plug(ug_monitor::kPrintTime)->SetValueFromString("0.01");
    rig.unit.plug(ug_monitor::kDisplayMode)->SetValueFromString("2");
    rig.Start();
    rig.Run(640);
    std::vector<std::string> lines;
    for (std::string line; rig.unit.TakeLine(line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  0.000 sec (00000 samps) Inp Status ST_ONE_OFF.   2.50 V\n");
    EXPECT_EQ(lines[1], "2.500000 Volts\n");
    EXPECT_EQ(lines.size(), 2u) << "the voltage is printed again only when it changes";
}

} // namespace
