/*
 * Chooses and runs the routine for the current envelope segment according to which of its inputs
 * are running. SetUpSegment caches the segment's buffers and target, then installs a hold or a
 * ramp routine. A ramp routine fills samples until it meets its target, sets segmentDone_ and
 * returns the number filled, which may be less than the number asked for. The output is the level
 * times the overall level.
 */
#include "modules/envelopes/ug_envelope.h"

#include <algorithm>

void ug_envelope::BindSegment(int k, const char* rateName, const char* levelName, float fixedLevel) {
    Segment& s = segments_[static_cast<std::size_t>(k)];
    // Used without a null check, so rateName must be the name of a listed plug.
    s.rate = FindPlug(rateName);
    s.rateIn = s.rate->GetSamplePtr();
    s.level = levelName ? FindPlug(levelName) : nullptr;
    // A null levelIn is what tells SetUpSegment to use fixedLevel.
    s.levelIn = s.level ? s.level->GetSamplePtr() : nullptr;
    s.fixedLevel = fixedLevel;
}

const ug_envelope::Segment& ug_envelope::CurrentSegmentPlugs() const noexcept {
    // Keeps the lookup inside the bound segments even when current_ lies outside them.
    const int k = std::clamp<int>(current_, 0, segmentCount_ - 1);
    return segments_[static_cast<std::size_t>(k)];
}

bool ug_envelope::Reshapes(const UPlug* input) const noexcept {
    const Segment& s = CurrentSegmentPlugs();
    // Changes to other segments' inputs can be ignored, since SetUpSegment reads a segment's
    // inputs afresh when it is set up.
    return input == overallPlug_ || input == s.rate || input == s.level;
}

void ug_envelope::SetUpSegment(int position) noexcept {
    const Segment& s = CurrentSegmentPlugs();
    activeRate_ = s.rateIn;
    activeLevel_ = s.levelIn;
    target_ = s.levelIn ? s.levelIn[position] : s.fixedLevel;
    const bool levelRunning = Running(s.level);
    // An increment of 0 means the level is resting, so this branch picks a way to hold and returns
    // without starting a ramp.
    if (increment_ == 0.0f) {
        if (levelRunning) {
            SetSegmentRoutine(&ug_envelope::FollowLevel);
            // A running level comes first because FollowLevel also reads the overall level for
            // each sample and so covers both inputs.
            SendOutputState(position, ST_RUN);
        } else if (Running(overallPlug_) && (current_ == sustain_ || target_ != 0.0f)) {
            // A finished envelope resting above 0 follows the overall level too.
            SetSegmentRoutine(&ug_envelope::FollowOverall);
            SendOutputState(position, ST_RUN);
        } else {
            // With nothing running, or a finished envelope at 0, the product cannot change, so no
            // sample-by-sample routine is needed.
            Settle(position);
        }
        return;
    }
    if (forcedRelease_) {
        // Fades to 0 at the end segment's rate, read sample by sample, whatever that
        // segment's level.
        target_ = 0.0f;
        SetSegmentRoutine(&ug_envelope::RampRunningRate);
    } else if (levelRunning) {
        // Tested before the rate because this routine also reads the rate for each sample; the
        // reverse order would miss a moving level.
        SetSegmentRoutine(&ug_envelope::RampToRunningLevel);
    } else if (Running(s.rate)) {
        SetSegmentRoutine(&ug_envelope::RampRunningRate);
    } else {
        // Neither rate nor level is running, so the slope is worked out once for the whole
        // segment.
        increment_ = RateLaw(s.rateIn[position], sampleRate_);
        if (Running(overallPlug_)) {
            SetSegmentRoutine(&ug_envelope::RampOverallRunning);
        } else {
            overall_ = overallIn_[position];
            SetSegmentRoutine(&ug_envelope::RampStatic);
        }
    }
    // Comes last, when the target, the routine and any fixed increment have been settled.
    StartRamp(position);
}

int ug_envelope::RampRunningRate(int offset, int count) noexcept {
    float* out = signalOut_ + offset;
    const float* rate = activeRate_ + offset;
    const float* overall = overallIn_ + offset;
    // The direction can be fixed for the whole call because target_ does not move here.
    const bool rising = target_ >= level_;
    // Summed in double so that the very small steps of a slow ramp are not lost to float rounding
    // within a block.
    double level = level_;
    for (int i = 0; i < count; ++i) {
        const double step = RateLaw(rate[i], sampleRate_);
        level = rising ? level + step : level - step;
        if (rising ? level >= target_ : level <= target_) {
            // Lands exactly on the target instead of overshooting: from 0.95 toward 1.0 in steps
            // of 0.02 the third sample would be 1.01, so it becomes 1.0 and the call returns 3.
            level_ = target_;
            out[i] = target_ * overall[i];
            segmentDone_ = true;
            return i + 1;
        }
        out[i] = static_cast<float>(level) * overall[i];
    }
    level_ = static_cast<float>(level);
    return count;
}

int ug_envelope::RampToRunningLevel(int offset, int count) noexcept {
    float* out = signalOut_ + offset;
    const float* rate = activeRate_ + offset;
    const float* goal = activeLevel_ + offset;
    const float* overall = overallIn_ + offset;
    double level = level_;
    for (int i = 0; i < count; ++i) {
        const double step = RateLaw(rate[i], sampleRate_);
        bool reached;
        // The direction is chosen again for each sample because the goal moves: a level of 0.5
        // climbs toward 0.6, then falls if the goal drops to 0.4. A level already equal to the
        // goal takes the other branch and is finished at once.
        if (level < goal[i]) {
            level += step;
            reached = level >= goal[i];
        } else {
            level -= step;
            reached = level <= goal[i];
        }
        if (reached) {
            level_ = goal[i];
            out[i] = goal[i] * overall[i];
            segmentDone_ = true;
            return i + 1;
        }
        out[i] = static_cast<float>(level) * overall[i];
    }
    level_ = static_cast<float>(level);
    return count;
}

int ug_envelope::FollowLevel(int offset, int count) noexcept {
    float* out = signalOut_ + offset;
    const float* goal = activeLevel_ + offset;
    const float* overall = overallIn_ + offset;
    for (int i = 0; i < count; ++i) out[i] = goal[i] * overall[i];
    // Keeps the last level followed, so that a later ramp starts from where the output stands. It
    // needs count to be at least 1.
    level_ = goal[count - 1];
    return count;
}
