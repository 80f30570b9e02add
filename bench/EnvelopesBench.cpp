// What the envelopes cost per sample, routine by routine: each case sets an envelope's inputs
// static or running and lets it reach the segment or hold that the case names (its slopes so
// slow that the segment outlasts the benchmark), then times the envelope's span routine, with
// the segment routine it runs, over one engine block (per_sample: processor time per sample).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UnitRig.h"
#include "engine/core/ug_base.h"
#include "modules/controls/ug_control.h"

namespace {

using bench::Input;
using bench::kBlock;
using bench::R;
using bench::S;


struct EnvelopeCase {
    const char* label;
    int type;                 // registry number: 2 "ADSR", 96 "Multistage Env"
    std::vector<Input> inputs;
    const char* drawing;      // the multistage envelope's points
};

/// One envelope fed by its held inputs (marked running or static, but never moving), run until
/// it has reached the segment the case names, and that segment's routine timed.
void RunEnvelope(benchmark::State& state, const EnvelopeCase& c) {
    bench::RoutineRig rig(c.type);
    ug_base* unit = rig.unit;
    for (const Input& input : c.inputs) rig.Feed(input.plug, 0.1f * input.level, input.running, 0.0f);
    InterfaceObjectArray list;
    unit->ListInterface(list);
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        UPlug* p = unit->plug(static_cast<int>(i));
        if (p->direction != DR_OUT && p->dataType != DT_MIDI && p->connectors.empty()) {
            p->SetValueFromString(list.Items()[i].defaultValue);
        }
    }
    if (c.drawing) {
        auto* control = static_cast<ug_control*>(unit);
        control->OfferStoredValue(0.0, c.drawing);
        control->HandleUINotify(2, 0);
    }
    rig.Start(16 * kBlock); // past the fast segments to the one the case names
    rig.Time(state);
}

// A rate of 30 V: full scale takes some 10^7 seconds, so the segment never ends here.
constexpr float kEndless = 30.0f;

const std::vector<EnvelopeCase>& Cases() {
    static const std::vector<EnvelopeCase> cases = {
        {"ADSR/RampStatic", 2, {{"Gate", 10, S}, {"Attack", kEndless, S}}, nullptr},
        {"ADSR/RampOverallRunning", 2, {{"Gate", 10, S}, {"Attack", kEndless, S}, {"Overall Level", 8, R}}, nullptr},
        {"ADSR/RampRunningRate", 2, {{"Gate", 10, S}, {"Attack", kEndless, R}}, nullptr},
        {"ADSR/RampToRunningLevel", 2, {{"Gate", 10, S}, {"Decay", kEndless, S}, {"Sustain", 5, R}}, nullptr},
        {"ADSR/FollowLevel", 2, {{"Gate", 10, S}, {"Decay", 0, S}, {"Sustain", 5, R}}, nullptr},
        {"ADSR/FollowOverall", 2, {{"Gate", 10, S}, {"Decay", 0, S}, {"Overall Level", 8, R}}, nullptr},
        {"ADSR/Settled", 2, {{"Gate", 10, S}, {"Decay", 0, S}}, nullptr},
        {"ADSR/ScanGateRampStatic", 2, {{"Gate", 10, R}, {"Attack", kEndless, S}}, nullptr},
        {"Multistage/RampStatic", 96, {{"Gate", 10, S}}, "(1000000,1.0)S(2000000,0.5)"},
        {"Multistage/RampOverallRunning", 96, {{"Gate", 10, S}, {"Overall Level", 8, R}}, "(1000000,1.0)S(2000000,0.5)"},
    };
    return cases;
}

const bool registered = bench::RegisterCases("EnvelopeRoutine", Cases(), RunEnvelope);

} // namespace
