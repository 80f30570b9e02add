// What a waveshaper costs per sample reading its curve: the input static (one read per
// stretch) and running across the curve (one interpolated read per sample), timed routine by
// routine over one engine block (per_sample: processor time per sample).
#include <benchmark/benchmark.h>

#include <vector>

#include "UnitRig.h"

namespace {

using bench::kBlock;

struct ShaperCase {
    const char* label;
    const char* type;
    bool running;
    /// How far a running input swings around 0.1 (sample units; 0.6 runs past both ends).
    float depth;
};

void RunShaper(benchmark::State& state, const ShaperCase& c) {
    bench::RoutineRig rig(c.type);
    rig.Feed("Signal In", 0.1f, c.running, c.depth);
    rig.Start(kBlock);
    rig.Time(state);
}

const std::vector<ShaperCase>& Cases() {
    static const std::vector<ShaperCase> cases = {
        {"Points/Static", "WaveShaper", false, 0.0f},
        {"Points/Running", "WaveShaper", true, 0.4f},
        {"Formula/Running", "WaveShaper2", true, 0.4f},
        {"Formula/RunningPastTheEnds", "WaveShaper2", true, 0.6f},
    };
    return cases;
}

const bool registered = bench::RegisterCases("WaveshaperRoutine", Cases(), RunShaper);

} // namespace
