/*
 * Sets up the shared segment envelope with eight pairs of rate and level inputs. Open binds every
 * pair and reads the sustain and end choices before the base opens. Later changes to either choice
 * are read before the base handles the event, so the base works with the new limits.
 */
#include "modules/envelopes/ug_8_stage.h"

#include <algorithm>

#include "engine/core/connector.h"

namespace {

// These names both list the plugs and find them again in Open, so one table serves both uses.
const char* const kRateNames[] = {"Rate 0", "Rate 1", "Rate 2", "Rate 3", "Rate 4", "Rate 5", "Rate 6", "Rate 7"};
const char* const kLevelNames[] = {"Level 0", "Level 1", "Level 2", "Level 3",
                                   "Level 4", "Level 5", "Level 6", "Level 7"};
const char* const kRateDefaults[] = {"2", "5", "6", "3", "6", "6", "6", "6"};
const char* const kLevelDefaults[] = {"10", "6", "8", "2", "0", "0", "0", "0"};

} // namespace

void ug_8_stage::ListInterface(InterfaceObjectArray& list) {
    list.Add(gateIn_, "Gate", DR_IN, "1", "", IO_POLYPHONIC_INPUT,
             "Triggers the Attack phase when greater then 0 V ");
    // Rate k becomes plug 1 + 2k and level k plug 2 + 2k, so the pairs fill plugs 1 to 16, after
    // the gate at 0.
    for (int k = 0; k < kMaxSegments; ++k) {
        list.AddUnbound(DT_AUDIO, kRateNames[k], DR_IN, kRateDefaults[k], "", IO_POLYPHONIC_INPUT,
                        "Segment rate ( 0 - fastest, 10 - slowest )");
        list.AddUnbound(DT_AUDIO, kLevelNames[k], DR_IN, kLevelDefaults[k], "", IO_POLYPHONIC_INPUT,
                        "End level    (0 - 10V)");
    }
    list.Add(overallIn_, "Overall Level", DR_IN, "10", "", IO_POLYPHONIC_INPUT,
             "Controls the overall output level.  Handy for adding Velocity sensitivity");
    list.Add(signalOut_, "Signal Out", DR_OUT, "0", "", 0);
    list.Add(susSeg_, "Sus Seg", DR_IN, "2", "None=10,0=0,1,2,3,4,5,6,7", 0,
             "Which segment to 'hold' at until key is released");
    list.Add(endSeg_, "End Seg", DR_IN, "4", "range 0,7", 0,
             "Which segment to stop at, subsequent segments are ignored.");
}

void ug_8_stage::Open() {
    segmentCount_ = kMaxSegments;
    for (int k = 0; k < kMaxSegments; ++k) BindSegment(k, kRateNames[k], kLevelNames[k], 0.0f);
    ReadSegmentChoices();
    ug_envelope::Open();
}

void ug_8_stage::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    // Plugs 19 and 20 are "Sus Seg" and "End Seg"; adding a plug or a segment before them shifts
    // both numbers.
    if (c->to == plug(19) || c->to == plug(20)) ReadSegmentChoices();
    ug_envelope::OnPlugStateChange(time, c, newState);
}

void ug_8_stage::ReadSegmentChoices() noexcept {
    // Left unclamped because "None" is stored as 10, which equals no segment from 0 to 7, so no
    // segment counts as the sustain one.
    sustain_ = susSeg_;
    // A stored value outside the list must not reach past the eight segments.
    end_ = static_cast<short>(std::clamp<int>(endSeg_, 0, kMaxSegments - 1));
}
