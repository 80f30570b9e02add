/*
 * Records both signals in step into fixed-length frames and publishes each full frame to the
 * display. The stages go round in a circle: capture, wait for signal A to be at or below zero,
 * wait for it to rise above zero, capture again. Run loops because one block can hold the end of a
 * frame, a trigger and the start of the next.
 */
#include "modules/analysis/ug_scope.h"

#include <algorithm>

ug_scope::ug_scope() { flags |= UGF_DISPLAY | UGF_NEVER_POLYPHONIC; }

void ug_scope::ListInterface(InterfaceObjectArray& list) {
    list.Add(a_, "Signal A", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    list.Add(b_, "Signal B", DR_IN, "0", "", IO_NOT_POLYPHONIC);
}

void ug_scope::Open() {
    ug_base::Open();
    stage_ = Stage::kCapturing;
    captured_ = 0;
    SetProcess(&ug_scope::Run);
}

bool ug_scope::TakeFrame(Frame& frame) {
    return frames_.TakeNewest(frame);
}

void ug_scope::Run(int offset, int count) noexcept {
    int at = offset;
    const int end = offset + count;
    while (at < end) {
        if (stage_ == Stage::kCapturing) {
            at += Capture(at, end - at);
            continue;
        }
        const int start = Trigger(at, end - at);
        // No crossing in the rest of the block; Trigger has already charged it to the hold-off.
        if (start < 0) {
            return;
        }
        at = start;
    }
}

int ug_scope::Capture(int at, int count) noexcept {
    Frame& frame = frames_.Writing();
    if (captured_ == 0) frame.time = clock + static_cast<std::uint32_t>(at - BufferPosition());
    const int n = std::min(count, kFrameLength - captured_);
    std::copy_n(a_ + at, n, frame.a.begin() + captured_);
    std::copy_n(b_ + at, n, frame.b.begin() + captured_);
    captured_ += n;
    if (captured_ == kFrameLength) {
        frames_.Publish();
        QueueDocumentRefresh();
        captured_ = 0;
        // A third of a second, 14700 samples at 44100 Hz.
        holdOff_ = static_cast<int>(SampleRate()) / 3;
        stage_ = Stage::kWaitingForLow;
    }
    return n;
}

int ug_scope::Trigger(int offset, int count) noexcept {
    for (int i = offset; i < offset + count; ++i) {
        // Requiring a low first stops a signal that stays positive from triggering at once.
        if (stage_ == Stage::kWaitingForLow) {
            if (a_[i] <= 0.0f) stage_ = Stage::kWaitingForRise;
        } else if (a_[i] > 0.0f) {
            frames_.Writing().staticCrossing = i > 0 && plug(0)->state == ST_STOP;
            stage_ = Stage::kCapturing;
            return i;
        }
    }
    // Once negative, the hold-off stays so until the next full frame, so the second stage waits at
    // most one more stretch.
    holdOff_ -= count;
    if (holdOff_ < 0) {
        // No crossing within the hold-off: the first stage gives up its wait for a low, the
        // second captures from the next stretch on (free running).
        if (stage_ == Stage::kWaitingForLow) {
            stage_ = Stage::kWaitingForRise;
        } else {
            frames_.Writing().staticCrossing = false;
            stage_ = Stage::kCapturing;
        }
    }
    return -1;
}
