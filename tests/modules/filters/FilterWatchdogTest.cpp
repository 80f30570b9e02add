// The filters' life around their arithmetic: a NaN that reached the state is cleared within a
// second and the filter plays on; a static input settles the filter on its final values, after
// which it sleeps until its signal changes; the state-variable filter computes only the outputs
// that are connected, and each of its routines gives the same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modules/filters/FilterRig.h"
#include "modules/filters/ug_filter_base.h"

namespace {

struct Output {
    const char* plug;
    float settled; // the held value once settled on an input of 0.3
};

struct FilterCase {
    const char* name;
    const char* type;
    std::vector<Output> outputs;
    bool settles;
};

const std::vector<FilterCase>& Filters() {
    static const std::vector<FilterCase> cases = {
        {"OnePoleLowPass", "1 Pole LP", {{"Output", 0.3f}}, true},
        {"OnePoleHighPass", "1 Pole HP", {{"Output", 0.0f}}, true},
        {"StateVariable", "SV Filter",
         {{"Low Pass", 0.3f}, {"Hi Pass", 0.0f}, {"Band Pass", 0.0f}, {"Band Reject", 0.3f}}, true},
        {"FourPole", "Moog Filter", {{"Output", 0.3f}}, true},
        {"Equaliser", "Parametric EQ", {{"Output", 0.3f}}, true},
        {"AllPass", "All Pass", {{"Output", 0.0f}}, false},
    };
    return cases;
}

class FilterLife : public ::testing::TestWithParam<FilterCase> {
protected:
    /// Pitch and resonance at 5 V (a new module's values), a boost of 1 V where there is one,
    /// and every output recorded.
    void Build(FilterRig& rig, std::vector<TestSink*>& sinks) {
        rig.Set("Pitch", "5");
        if (rig.unit->FindPlug("Resonance")) rig.Set("Resonance", "5");
        if (rig.unit->FindPlug("Boost/Cut")) rig.Set("Boost/Cut", "1");
        for (const Output& output : GetParam().outputs) sinks.push_back(&rig.Watch(output.plug));
    }
};

TEST_P(FilterLife, ANaNInTheStateIsClearedWithinASecond) {
    const FilterCase& c = GetParam();
    FilterRig rig(c.type);
    std::vector<float> signal = Noise(4 * 44100, 0.3f);
    const std::size_t poisoned = 10000;
    signal[poisoned] = std::numeric_limits<float>::quiet_NaN();
    rig.Play("Signal", signal);
    std::vector<TestSink*> sinks;
    Build(rig, sinks);
    rig.Start();
    rig.Run(static_cast<int>(signal.size()));

    for (std::size_t o = 0; o < sinks.size(); ++o) {
        SCOPED_TRACE(c.outputs[o].plug);
        const std::vector<float>& out = sinks[o]->samples;
        EXPECT_TRUE(std::isnan(out[poisoned + 1])) << "the NaN reached the state";
        for (std::size_t n = poisoned + 44100 + FilterRig::kBlock; n < signal.size(); ++n) {
            ASSERT_TRUE(std::isfinite(out[n]) && std::fabs(out[n]) < 10.0f) << "sample " << n << ": " << out[n];
        }
    }
}

TEST_P(FilterLife, AStaticInputSettlesTheFilterWhichSleepsUntilItsSignalChanges) {
    const FilterCase& c = GetParam();
    FilterRig rig(c.type);
    SignalSource& source = rig.Hold("Signal", 0.3f);
    std::vector<TestSink*> sinks;
    Build(rig, sinks);
    rig.Start();
    const int second = 44100;
    rig.Run(second + 2 * FilterRig::kBlock);
    const auto& filter = dynamic_cast<const ug_filter_base&>(*rig.unit);
    if (!c.settles) {
        EXPECT_FALSE(filter.Settled());
        EXPECT_TRUE(rig.Listed());
        return;
    }
    ASSERT_TRUE(filter.Settled()) << "settled within a second";
    EXPECT_FALSE(rig.Listed()) << "asleep";
    for (std::size_t o = 0; o < sinks.size(); ++o) {
        const std::vector<float>& out = sinks[o]->samples;
        EXPECT_EQ(out.back(), c.outputs[o].settled) << c.outputs[o].plug;
        EXPECT_EQ(sinks[o]->changes.back().state, ST_STOP) << c.outputs[o].plug;
        const float* block = rig.Plug(c.outputs[o].plug)->GetSamplePtr();
        for (int i = 0; i < FilterRig::kBlock; ++i) {
            ASSERT_EQ(block[i], c.outputs[o].settled) << c.outputs[o].plug << " holds its value, position " << i;
        }
    }

    // Another pitch changes nothing that a settled filter outputs: it stays asleep.
    rig.Plug("Pitch")->SetValueFromString("7");
    rig.Run(4 * FilterRig::kBlock);
    EXPECT_TRUE(filter.Settled());
    EXPECT_FALSE(rig.Listed());

    // A new signal value wakes it; it runs until it has arrived there and settles again.
    source.Hold(-0.2f);
    rig.Run(FilterRig::kBlock);
    EXPECT_FALSE(filter.Settled());
    EXPECT_TRUE(rig.Listed());
    EXPECT_EQ(sinks[0]->changes.back().state, ST_RUN);
    rig.Run(second + FilterRig::kBlock);
    EXPECT_TRUE(filter.Settled());
    EXPECT_FALSE(rig.Listed());
    for (std::size_t o = 0; o < sinks.size(); ++o) {
        const float expected = c.outputs[o].settled == 0.0f ? 0.0f : -0.2f;
        EXPECT_EQ(sinks[o]->samples.back(), expected) << c.outputs[o].plug;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, FilterLife, ::testing::ValuesIn(Filters()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilterSleep, AnUnconnectedFilterSleepsFromTheStart) {
    for (const FilterCase& c : Filters()) {
        if (!c.settles) continue;
        SCOPED_TRACE(c.type);
        FilterRig rig(c.type);
        TestSink& sink = rig.Watch(c.outputs[0].plug);
        rig.Start();
        rig.Run(2 * FilterRig::kBlock);
        EXPECT_FALSE(rig.Listed());
        EXPECT_EQ(sink.samples.back(), 0.0f);
    }
}

/// Which state-variable outputs are connected decides what is computed; the samples of an
/// output are the same whichever routine computes them.
TEST(StateVariableRoutines, ComputeOnlyTheConnectedOutputsAndAgree) {
    const std::vector<float> x = Noise(5000);
    const char* outputs[] = {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"};
    struct Connection {
        std::vector<int> watched;
        std::vector<int> computed;
    };
    const Connection connections[] = {
        {{0}, {0}},                   // low-pass alone
        {{1}, {1}},                   // high-pass alone
        {{0, 1}, {0, 1, 2, 3}},       // both: every output
        {{3}, {0, 1, 2, 3}},          // band-reject: every output
        {{0, 1, 2, 3}, {0, 1, 2, 3}}, // all
    };
    for (const bool running : {false, true}) {
        std::vector<float> reference[4];
        for (const Connection& connection : connections) {
            SCOPED_TRACE(std::string(running ? "running" : "static") + " pitch, watching " +
                         outputs[connection.watched.front()] + " and " + std::to_string(connection.watched.size() - 1) +
                         " more");
            FilterRig rig("SV Filter");
            rig.Play("Signal", x);
            if (running) {
                rig.Play("Pitch", std::vector<float>(x.size(), 0.62f));
            } else {
                rig.Hold("Pitch", 0.62f);
            }
            rig.Hold("Resonance", 0.7f);
            std::vector<TestSink*> sinks;
            for (const int o : connection.watched) sinks.push_back(&rig.Watch(outputs[o]));
            rig.Start();
            rig.Run(static_cast<int>(x.size()));

            for (int o = 0; o < 4; ++o) {
                const float* block = rig.Plug(outputs[o])->GetSamplePtr();
                const bool computed = std::find(connection.computed.begin(), connection.computed.end(), o) !=
                                      connection.computed.end();
                bool written = false;
                for (int i = 0; i < FilterRig::kBlock; ++i) written = written || block[i] != 0.0f;
                EXPECT_EQ(written, computed) << outputs[o];
            }
            for (std::size_t s = 0; s < sinks.size(); ++s) {
                std::vector<float>& expected = reference[connection.watched[s]];
                if (expected.empty()) {
                    expected = sinks[s]->samples;
                } else {
                    EXPECT_EQ(sinks[s]->samples, expected) << outputs[connection.watched[s]];
                }
            }
            if (sinks.size() == 4) {
                for (std::size_t n = 0; n < x.size(); ++n) {
                    ASSERT_EQ(sinks[3]->samples[n], sinks[0]->samples[n] + sinks[1]->samples[n]) << "band reject " << n;
                }
            }
        }
    }
}

} // namespace
