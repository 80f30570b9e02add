// What the arithmetic and mixing modules cost per sample, routine by routine: each case sets a
// module's inputs static or running, lets the engine choose the routine, then times that
// routine alone over one engine block (per_sample: processor time per sample).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "UnitRig.h"

namespace {

using bench::R;
using bench::RoutineCase;
using bench::RunRoutine;
using bench::S;

// A table of cases drives the whole benchmark: each row gives a label, a module type, its inputs
// with a level and R for running or S for static, and plug settings as text. The rows go to
// bench::RunRoutine through a single registration made during static initialisation. Adding a case
// therefore means adding a row, with no new function.
const std::vector<RoutineCase>& Cases() {
    // Which routine a row measures follows from its R and S marks and its settings, not from its
    // label, so these have to be changed together. Adder/Running4, for instance, has four inputs
    // of which three run and one is static. Where the settings are empty the module's defaults
    // apply: X-Mix sets Fade Law for its linear row but leaves it alone for the equal-power one,
    // so a different default would change what that row times.
    static const std::vector<RoutineCase> cases = {
        {"Adder/Static", "Float Adder", {{"In", 0.1f, S}, {"In", 0.2f, S}}, {}},
        {"Adder/Running4", "Float Adder",
         {{"In", 0.1f, R}, {"In", 0.2f, R}, {"In", 0.3f, R}, {"In", 0.1f, S}}, {}},
        {"VCA/Static", "VCA", {{"Signal", 0.5f, S}, {"Volume", 0.8f, S}}, {}},
        {"VCA/StaticVolume", "VCA", {{"Signal", 0.5f, R}, {"Volume", 0.8f, S}}, {}},
        {"VCA/RunningLinear", "VCA",
         {{"Signal", 0.5f, R}, {"Volume", 0.8f, R}}, {{"Response Curve", "2"}}},
        {"VCA/RunningDecibel", "VCA",
         {{"Signal", 0.5f, R}, {"Volume", 0.8f, R}}, {{"Response Curve", "0"}}},
        {"Pan/Static", "Pan", {{"Input", 0.5f, S}, {"Pan", 0.1f, S}, {"Volume", 1.0f, S}}, {}},
        {"Pan/StaticGains", "Pan", {{"Input", 0.5f, R}, {"Pan", 0.1f, S}, {"Volume", 1.0f, S}}, {}},
        {"Pan/RunningEqualPower", "Pan",
         {{"Input", 0.5f, R}, {"Pan", 0.1f, R}, {"Volume", 1.0f, S}}, {}},
        {"XMix/StaticWeights", "X-Mix",
         {{"Input A", 0.5f, R}, {"Input B", 0.1f, R}, {"Mix", 0.1f, S}}, {}},
        {"XMix/RunningLinear", "X-Mix",
         {{"Input A", 0.5f, R}, {"Input B", 0.1f, R}, {"Mix", 0.1f, R}}, {{"Fade Law", "0"}}},
        {"XMix/RunningEqualPower", "X-Mix",
         {{"Input A", 0.5f, R}, {"Input B", 0.1f, R}, {"Mix", 0.1f, R}}, {}},
        {"Multiply/Static", "Multiply", {{"Input 1", 0.5f, S}, {"Input 2", 0.3f, S}}, {}},
        {"Multiply/Input2Static", "Multiply", {{"Input 1", 0.5f, R}, {"Input 2", 0.3f, S}}, {}},
        {"Multiply/Running", "Multiply", {{"Input 1", 0.5f, R}, {"Input 2", 0.3f, R}}, {}},
        {"Divide/Running", "Divide", {{"Input 1", 0.5f, R}, {"Input 2", 0.3f, R}}, {}},
        {"Quantiser/StepStatic", "Quantiser", {{"Signal In", 0.5f, R}, {"Step Size", 0.1f, S}}, {}},
        {"Rectifier/Running", "Rectifier", {{"Signal in", -0.2f, R}}, {}},
        {"Floor/Running", "Floor", {{"Signal in", -0.2f, R}}, {}},
        {"DenormalCleaner/Running", "Denormal Cleaner", {{"Signal in", 0.2f, R}}, {}},
        {"Clipper/StaticLimits", "Clipper",
         {{"Signal In", 0.3f, R}, {"Hi Limit", 0.5f, S}, {"Lo Limit", -0.2f, S}}, {}},
        {"Clipper/Running", "Clipper",
         {{"Signal In", 0.3f, R}, {"Hi Limit", 0.5f, R}, {"Lo Limit", -0.2f, R}}, {}},
        {"Comparator/BStatic", "Comparator", {{"Input A", 0.3f, R}, {"Input B", 0.2f, S}}, {}},
        {"Comparator/Running", "Comparator", {{"Input A", 0.3f, R}, {"Input B", 0.2f, R}}, {}},
        {"TestTone/Running", "1 KHz Tone", {}, {}},
    };
    // The reference stays valid after registration, since the static vector lives until the
    // program exits.
    return cases;
}

// The constant exists for the side effect of its initialiser, which also makes the first call to
// Cases() and so builds the table.
const bool registered = bench::RegisterCases("MixingRoutine", Cases(), RunRoutine);

} // namespace
