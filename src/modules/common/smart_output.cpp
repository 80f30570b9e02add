/*
 * Moves one output through three states: ramping, filling the block with the settled value, and
 * idle. SetValue sets the target and tells the receivers, Fill writes the samples, and countdown_
 * holds how many settled samples are still to be written. Bind must come first, since SetValue and
 * Fill use its plug and buffer unchecked.
 */
#include "modules/common/smart_output.h"

#include <algorithm>

#include "engine/core/QvAudioMaster.h"
#include "engine/core/UPlug.h"
#include "engine/core/ug_base.h"

void smart_output::Bind(UPlug* output, int mode, int length) noexcept {
    plug_ = output;
    buffer_ = output->GetSamplePtr();
    mode_ = mode;
    length_ = length;
    value_ = buffer_ ? buffer_[0] : 0.0f;
    countdown_ = 0;
    ramping_ = false;
}

void smart_output::SetValue(std::uint32_t time, float newValue, int length) noexcept {
    if (newValue == value_) {
        return;
    }
    const double from = ramping_ ? reached_ : value_;
    value_ = newValue;
    if (mode_ == MODE_STEP || length <= 0) {
        ramping_ = false;
        plug_->TransmitState(time, ST_ONE_OFF);
    } else {
        StartRamp(from, length);
        plug_->TransmitState(time, ST_RUN);
    }
    countdown_ = plug_->owner->BlockLength();
}

void smart_output::StartRamp(double from, int length) noexcept {
    const double delta = static_cast<double>(value_) - from;
    const double steps = length;
    if (mode_ == MODE_SMOOTHSTEP) {
        // from + delta * (3s^2 - 2s^3) with s = k / length, k = 1 .. length.
        const double cube = steps * steps * steps;
        // For a length of 4 and a delta of 1 the differences start at 0.15625, 0.1875 and -0.1875,
        // and adding them up gives 0.15625, 0.5, 0.84375 and 1.
        delta1_ = delta * (3.0 * steps - 2.0) / cube;
        delta2_ = 6.0 * delta * (steps - 2.0) / cube;
        delta3_ = -12.0 * delta / cube;
    } else {
        delta1_ = delta / steps;
        delta2_ = 0.0;
        delta3_ = 0.0;
    }
    reached_ = from;
    rampRemaining_ = length;
    ramping_ = true;
}

bool smart_output::Fill(int offset, int count) noexcept {
    float* out = buffer_ + offset;
    if (ramping_) {
        const bool ends = rampRemaining_ <= count;
        // With 3 steps left in a stretch of 10, two are summed here and positions 2 to 9 receive
        // the exact target below.
        const int computed = ends ? rampRemaining_ - 1 : count;
        for (int i = 0; i < computed; ++i) {
            reached_ += delta1_;
            delta1_ += delta2_;
            delta2_ += delta3_;
            out[i] = static_cast<float>(reached_);
        }
        rampRemaining_ -= computed;
        if (!ends) {
            return false;
        }
        // The last step lands on the target itself, whatever rounding the sums gathered.
        ramping_ = false;
        std::fill(out + computed, out + count, value_);
        const std::uint32_t lastSampleTime = plug_->owner->master->BlockStart() +
                                             static_cast<std::uint32_t>(offset + computed);
        plug_->TransmitState(lastSampleTime, ST_STOP);
        // The samples just filled are not counted, so the following stretches write one full block
        // of the target before the helper reports idle.
        countdown_ = plug_->owner->BlockLength();
        return false;
    }
    if (countdown_ > 0) {
        std::fill(out, out + count, value_);
        countdown_ -= count;
    }
    return countdown_ <= 0;
}

void smart_output::Resume() noexcept {
    // A countdown of 0 is left alone, as no fill was pending.
    if (countdown_ > 0) {
        countdown_ = plug_->owner->BlockLength();
    }
}
