// What the delay lines cost per sample, routine by routine: a static modulation reads at a held
// position, a running one recomputes the position every sample; the interpolated read adds a
// second tap (per_sample: processor time per sample).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "UnitRig.h"

namespace {

using bench::R;
using bench::RoutineCase;
using bench::RunRoutine;
using bench::S;

const std::vector<RoutineCase>& Cases() {
    static const std::vector<RoutineCase> cases = {
        {"Delay/StaticRead", "Delay",
         {{"Signal In", 0.3f, R}, {"Modulation", 0.2f, S}, {"Feedback", 0.5f, S}}, {}},
        {"Delay/StaticInterpolatedRead", "Delay",
         {{"Signal In", 0.3f, R}, {"Modulation", 0.2f, S}, {"Feedback", 0.5f, S}},
         {{"Interpolate Output", "1"}}},
        {"Delay/ModulatedRead", "Delay",
         {{"Signal In", 0.3f, R}, {"Modulation", 0.2f, R}, {"Feedback", 0.5f, S}}, {}},
        {"Delay/ModulatedInterpolatedRead", "Delay",
         {{"Signal In", 0.3f, R}, {"Modulation", 0.2f, R}, {"Feedback", 0.5f, S}},
         {{"Interpolate Output", "1"}}},
        {"Delay/AllRunningInterpolated", "Delay",
         {{"Signal In", 0.3f, R}, {"Modulation", 0.2f, R}, {"Feedback", 0.5f, R}},
         {{"Interpolate Output", "1"}}},
    };
    return cases;
}

const bool registered = bench::RegisterCases("DelayRoutine", Cases(), RunRoutine);

} // namespace
