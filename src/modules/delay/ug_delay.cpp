/*
 * Delays a signal through a circular buffer in which the slot about to be overwritten is also the
 * oldest sample. Modulation becomes an offset forward from that slot, so offset 0 gives the full
 * delay and the last offset gives one sample. Open reserves the buffer, sizes the part in use and
 * picks one of eight versions of Run. Plug changes refresh the cached offset, feedback and size,
 * then pick again, so Run tests no plug state per sample.
 */
#include "modules/delay/ug_delay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/connector.h"

namespace {

/// Where a modulation value reads the line: the whole samples back from the oldest one, kept
/// inside the line, and the fraction of the unclamped position for the interpolated read.
struct ReadPosition {
    std::int32_t offset;
    float fraction;
};

// With base 0.5, modulation 0 and 11025 samples the position is 5512.5, giving offset 5512 and
// fraction 0.5.
inline ReadPosition PositionOf(float base, float modulation, std::int32_t size) noexcept {
    const double a = (static_cast<double>(base) - modulation) * size;
    const double whole = std::floor(a);
    // An infinite position minus its floor is not a number; passed on, it would enter the
    // interpolated read and circulate through the feedback, so the fraction becomes 0.
    const float fraction = std::isfinite(a) ? static_cast<float>(a - whole) : 0.0f;
    // Clamped while still a double: a value beyond the line (or not a number) never reaches
    // the integer conversion.
    const double last = static_cast<double>(size - 1);
    const double clamped = a > 0.0 ? (a < last ? a : last) : 0.0;
    return {static_cast<std::int32_t>(clamped), fraction};
}

} // namespace

// The order here must match the Plug enum, whose values are used as plug indexes.
void ug_delay::ListPlugs(InterfaceObjectArray& list, const char* modulationDefault,
                         const char* modulationRange, const char* modulationHint,
                         const char* timeDefault) {
    list.Add(signal_, "Signal In", DR_IN, "", "", IO_NOT_POLYPHONIC);
    list.Add(modulation_, "Modulation", DR_IN, modulationDefault, modulationRange,
             IO_POLYPHONIC_INPUT, modulationHint);
    list.Add(out_, "Signal Out", DR_OUT);
    list.Add(delayTime_, "Delay Time (secs)", DR_PARAMETER, timeDefault, "", 0,
             "Max delay time in Seconds. Limited to maximum 10s.");
    list.Add(interpolate_, "Interpolate Output", DR_PARAMETER, "0", "", 0,
             "Provides smoother modulation of delay time, but increases CPU load");
    list.Add(feedbackIn_, "Feedback", DR_IN, "0", "10,0,10,0", IO_POLYPHONIC_INPUT);
}

void ug_delay::ListInterface(InterfaceObjectArray& list) {
    // The default 5 V is 0.5 in sample units, equal to base_, so the position is 0 and the full
    // time is read. At -5 V the position equals the line size and is clamped to the last offset,
    // one sample of delay.
    ListPlugs(list, "5", "5,-5,5,-5", "Varies the delay time dynamically ( -5V to +5V )", "0.25");
}

void ug_delay2::ListInterface(InterfaceObjectArray& list) {
    // Here base_ is 1.0, so 10 V reads the full time and 0 V is clamped to one sample.
    ListPlugs(list, "10", "10,0,10,0", "Varies the delay time dynamically ( 0 to 10V )", "1.0");
}

std::int32_t ug_delay::LineLength(float seconds, float sampleRate) noexcept {
    // At 44100 Hz the time limit rules, 441000 samples; at 768000 Hz ten seconds would be 7680000,
    // so kLongestLine rules instead.
    const double longest = std::min(static_cast<double>(sampleRate) * kLongestTime,
                                    static_cast<double>(kLongestLine));
    const double length = static_cast<double>(sampleRate) * seconds;
    // Also catches a time or rate that is not a number.
    if (!(length < longest)) {
        return std::max(static_cast<std::int32_t>(longest), std::int32_t{1});
    }
    // A zero or negative time still gives one sample, so the line is never empty and its indexes
    // stay valid.
    return length >= 1.0 ? static_cast<std::int32_t>(length) : 1;
}

void ug_delay::Open() {
    ug_base::Open();
    // The output is declared running here and this class does not withdraw that when the input
    // rests, since echoes can outlast the input.
    plug(kSignalOut)->TransmitState(clock, ST_RUN);
    // The order matters from here: ResizeLine clears the reserved memory, and Modulate scales its
    // offset by the size that ResizeLine sets.
    if (!line_) {
        capacity_ = LineLength(kLongestTime, SampleRate());
        line_ = std::make_unique<float[]>(static_cast<std::size_t>(capacity_));
    }
    ResizeLine();
    Modulate(plug(kModulation)->GetValue());
    feedback_ = plug(kFeedback)->GetValue();
    SelectRoutine();
}

void ug_delay::ResizeLine() noexcept {
    // Capacity is fixed at the first opening, so the minimum keeps the part in use inside the
    // reserved memory even if the sample rate is higher at a later one.
    size_ = std::min(LineLength(delayTime_, SampleRate()), capacity_);
    std::fill_n(line_.get(), size_, 0.0f);
    // The old write index could lie beyond a shortened line, so writing restarts at 0.
    write_ = 0;
}

void ug_delay::Modulate(float modulation) noexcept {
    const ReadPosition position = PositionOf(base_, modulation, size_);
    readOffset_ = position.offset;
    fraction_ = position.fraction;
}

void ug_delay::OnPlugStateChange(std::uint32_t, connector* c, state_type) noexcept {
    switch (c->to->Index()) {
    case kDelayTime:
        ResizeLine();
        // The offset was worked out for the old size and could point past the end of a shorter
        // line.
        Modulate(plug(kModulation)->GetValue());
        break;
    case kFeedback:
        feedback_ = plug(kFeedback)->GetValue();
        break;
    case kModulation:
        Modulate(plug(kModulation)->GetValue());
        break;
    default:
        break;
    }
    // Runs for every plug, because a change may alter interpolate_ or whether an input is running,
    // and both choose the routine.
    SelectRoutine();
}

void ug_delay::SelectRoutine() noexcept {
    // Index order is interpolation, modulation, feedback, the same as Run's template arguments and
    // the table at the end.
    processFunction = kRoutines[interpolate_ ? 1 : 0][plug(kModulation)->state == ST_RUN ? 1 : 0]
                               [plug(kFeedback)->state == ST_RUN ? 1 : 0];
}

// Inputs that are not running use the cached readOffset_, fraction_ and feedback_; running ones
// are read from their buffers for each sample. Only the write index has to be stored back, as the
// next call goes on from there.
template <bool Interpolate, bool ModulationRuns, bool FeedbackRuns>
void ug_delay::Run(int offset, int count) noexcept {
    float* const line = line_.get();
    const std::int32_t size = size_;
    std::int32_t write = write_;
    std::int32_t readOffset = readOffset_;
    float fraction = fraction_;
    const float* signal = signal_ + offset;
    float* out = out_ + offset;
    for (int i = 0; i < count; ++i) {
        if constexpr (ModulationRuns) {
            const ReadPosition position = PositionOf(base_, modulation_[offset + i], size);
            readOffset = position.offset;
            fraction = position.fraction;
        }
        std::int32_t read = write + readOffset;
        // Both terms are below size, so one subtraction is enough: with size 100, write 90 and
        // offset 30, index 120 becomes 20.
        read -= read >= size ? size : 0;
        // Must be read before the write below: at offset 0 both use the same slot, which still
        // holds the sample from a full line ago.
        float y = line[read];
        if constexpr (Interpolate) {
            // The neighbour is the next newer sample, and its index wraps separately because read
            // may be the last slot.
            const std::int32_t next = read + 1 < size ? read + 1 : 0;
            y = y * (1.0f - fraction) + line[next] * fraction;
        }
        const float feedback = FeedbackRuns ? feedbackIn_[offset + i] : feedback_;
        // Adding and removing a tiny constant in double precision turns values too small for a
        // normal float into zero, so a decaying echo never reaches the slow denormal range.
        line[write] = static_cast<float>((static_cast<double>(y) * feedback + signal[i] + 1e-18) - 1e-18);
        // Only the delayed signal goes out; the input is heard once it has passed through the
        // line.
        out[i] = y;
        write = write + 1 < size ? write + 1 : 0;
    }
    write_ = write;
}

// Builds the four routines for one interpolation setting, with modulation as the outer index and
// feedback as the inner one. Changing this order without changing SelectRoutine would run a
// routine that ignores a running input.
#define QV_DELAY_ROUTINES(interpolate)                                                             \
    {                                                                                              \
        {static_cast<ProcessFunction>(&ug_delay::Run<interpolate, false, false>),                 \
         static_cast<ProcessFunction>(&ug_delay::Run<interpolate, false, true>)},                 \
            {static_cast<ProcessFunction>(&ug_delay::Run<interpolate, true, false>),              \
             static_cast<ProcessFunction>(&ug_delay::Run<interpolate, true, true>)},              \
    }

const ug_base::ProcessFunction ug_delay::kRoutines[2][2][2] = {QV_DELAY_ROUTINES(false),
                                                                QV_DELAY_ROUTINES(true)};

#undef QV_DELAY_ROUTINES
