// What the phase-distortion oscillator costs per sample, shape by shape, with a static pitch
// and a running depth (the usual case: an envelope bends the wave), and with both running
// (per_sample: processor time per sample).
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
    static const std::vector<RoutineCase> cases = [] {
        std::vector<RoutineCase> list;
        const char* shapes[] = {"Saw", "Square", "Pulse", "DblSine", "SawPulse", "Reso1", "Reso2", "Reso3"};
        static const std::string values[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
        for (int shape = 0; shape < 8; ++shape) {
            list.push_back({shapes[shape], "Phase Dist Osc", {{"Pitch", 0.5f, S}, {"Modulation Depth", 0.5f, R}},
                            {{"Wave1", values[shape].c_str()}, {"Wave2", "-1"}}});
        }
        list.push_back({"SawThenReso2", "Phase Dist Osc", {{"Pitch", 0.5f, S}, {"Modulation Depth", 0.5f, R}},
                        {{"Wave1", "0"}, {"Wave2", "6"}}});
        list.push_back({"SquareRunningPitch", "Phase Dist Osc", {{"Pitch", 0.5f, R}, {"Modulation Depth", 0.5f, R}},
                        {{"Wave1", "1"}, {"Wave2", "-1"}}});
        list.push_back({"Silent", "Phase Dist Osc", {{"Pitch", 1.2f, S}, {"Modulation Depth", 0.5f, R}}, {}});
        return list;
    }();
    return cases;
}

const bool registered = bench::RegisterCases("PhaseDistortionRoutine", Cases(), RunRoutine);

} // namespace
