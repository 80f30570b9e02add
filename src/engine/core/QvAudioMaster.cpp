#include "engine/core/QvAudioMaster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineHost.h"
#include "engine/core/ug_base.h"

QvAudioMaster::QvAudioMaster(EngineHost* host, float sampleRate, int blockLength)
    : EventProcessor(nullptr), context_(host, sampleRate, blockLength) {
    master = this;
}

int QvAudioMaster::BlockSizeFor(int h) noexcept {
    if (h < 1) {
        return EngineContext::kDefaultBlockLength;
    }
    if (h < 96) {
        return h;
    }
    // The smallest divisor of h that is at least 96...
    const int q = h / 96;
    int d = q;
    while (d > 1 && h % d != 0) {
        --d;
    }
    int c = h / d;
    // ...unless a somewhat smaller one is not too far below 96.
    const int limit = std::max(192 - c, 30);
    const int m = h / limit;
    for (int e = q + 1; e < m; ++e) {
        if (h % e == 0) {
            c = h / e;
            break;
        }
    }
    return std::min(c, EngineContext::kMaxBlockLength);
}

void QvAudioMaster::StartMaster(ug_base* root) {
    now_ = blockStart_ = subEnd_ = hostStart_ = 0;
    clock = 0;
    attention_ = false;
    stopping_ = false;
    parametersPending_ = false;
    runList_ = current_ = nullptr;
    root->master = this;
    root->Open();
}

void QvAudioMaster::Run(int sampleFrames) noexcept {
    if (attention_.exchange(false, std::memory_order_acq_rel)) {
        if (stopping_.load(std::memory_order_acquire)) {
            SetRunning(false);
        }
        DeliverNotifications();
    }
    if (!Running()) {
        return;
    }
    const auto blockLength = static_cast<std::uint32_t>(context_.BlockLength());
    hostStart_ = now_;
    std::uint32_t boundary = blockStart_ + blockLength;
    auto remaining = static_cast<std::uint32_t>(std::max(sampleFrames, 0));
    while (remaining > 0) {
        std::uint32_t length;
        if (boundary == now_) {
            blockStart_ = boundary;
            boundary += blockLength;
            length = blockLength;
        } else {
            length = boundary - now_;
        }
        length = std::min(length, remaining);
        subEnd_ = now_ + length;
        // A unit that leaves the list during its own call keeps its next link, so the walk
        // goes on from there.
        for (ug_base* unit = runList_; unit;) {
            unit = unit->laneFunction ? ProcessLanes(unit, static_cast<int>(length))
                                      : ProcessOne(unit, static_cast<int>(length));
        }
        current_ = nullptr;
        now_ += length;
        remaining -= length;
    }
}

ug_base* QvAudioMaster::ProcessOne(ug_base* unit, int length) noexcept {
    current_ = unit;
    unit->Process(length);
    return unit->next;
}

ug_base* QvAudioMaster::ProcessLanes(ug_base* first, int length) noexcept {
    // Units of one type with the same routine stand side by side in the run list when they are
    // the voice clones of one module. Those whose stretch no event splits are computed
    // together; the rest run alone, as does a unit that has no partner.
    ug_base* lanes[ug_base::kMaxLanes];
    int count = 0;
    ug_base* unit = first;
    for (; unit && count < ug_base::kMaxLanes && unit->laneFunction == first->laneFunction &&
           unit->processFunction == first->processFunction && unit->clock == first->clock &&
           !unit->queue.HasEventBefore(first->clock + static_cast<std::uint32_t>(length));
         unit = unit->next) {
        lanes[count++] = unit;
    }
    if (count < 2) {
        return ProcessOne(first, length);
    }
    current_ = lanes[count - 1];
    first->laneFunction(lanes, count, static_cast<int>(now_ - blockStart_), length);
    for (int i = 0; i < count; ++i) {
        lanes[i]->clock += static_cast<std::uint32_t>(length);
    }
    return unit;
}

void QvAudioMaster::PostNotify(ug_base* unit, int code) {
    if (code < 0 || code >= 32) return;
    if (!Running()) {
        // Before the first block nothing runs on the audio thread yet; after a stop the
        // units are going away.
        if (!started_.load(std::memory_order_relaxed)) unit->HandleUINotify(code, 0);
        return;
    }
    unit->pendingNotifications.fetch_or(1u << code, std::memory_order_release);
    if (!unit->notificationQueued.exchange(true, std::memory_order_acq_rel)) {
        unit->nextNotified = notified_.load(std::memory_order_relaxed);
        while (!notified_.compare_exchange_weak(unit->nextNotified, unit, std::memory_order_release,
                                                std::memory_order_relaxed)) {
        }
    }
    attention_.store(true, std::memory_order_release);
}

void QvAudioMaster::RequestParameterDelivery() noexcept {
    parametersPending_.store(true, std::memory_order_release);
    attention_.store(true, std::memory_order_release);
}

void QvAudioMaster::DeliverNotifications() noexcept {
    // The list is taken whole and reversed, so units hear of changes in the order posted.
    ug_base* newestFirst = notified_.exchange(nullptr, std::memory_order_acquire);
    ug_base* oldestFirst = nullptr;
    while (newestFirst) {
        ug_base* unit = newestFirst;
        newestFirst = unit->nextNotified;
        unit->nextNotified = oldestFirst;
        oldestFirst = unit;
    }
    for (ug_base* unit = oldestFirst; unit;) {
        ug_base* const following = unit->nextNotified;
        // Unmarked before the codes are taken: a post from now on queues the unit again (and
        // may relink it, which is why the next unit was read first).
        unit->notificationQueued.store(false, std::memory_order_seq_cst);
        std::uint32_t codes = unit->pendingNotifications.exchange(0, std::memory_order_acq_rel);
        for (int code = 0; codes != 0; ++code, codes >>= 1) {
            if (codes & 1u) unit->PostEvent(pool_.Acquire(now_, UET_UI_NOTIFY, code, 0), true);
        }
        unit = following;
    }
    // Host values the user-interface thread has not taken into the document are newer than
    // anything it posted.
    if (parametersPending_.exchange(false, std::memory_order_acq_rel) && context_.Host()) {
        context_.Host()->DeliverHostParameters();
    }
}

void QvAudioMaster::InsertUnit(ug_base* unit) noexcept {
    if (unit->previous || runList_ == unit) {
        return; // already listed
    }
    // A unit goes after the last unit of its place in the order, or, when a voice clone of the
    // same module is listed at that place, right after that clone: the clones of one module
    // then stand together, where ProcessLanes finds them. Units of one place never feed each
    // other, so their order among themselves does not change what they compute.
    bool passedCurrent = false;
    ug_base* before = nullptr;
    ug_base* after = runList_;
    ug_base* sibling = nullptr;
    bool passedCurrentAtSibling = false;
    while (after && after->sortOrder >= unit->sortOrder) {
        passedCurrent = passedCurrent || after == current_;
        if (unit->documentModule && after->documentModule == unit->documentModule &&
            after->sortOrder == unit->sortOrder) {
            sibling = after;
            passedCurrentAtSibling = passedCurrent;
        }
        before = after;
        after = after->next;
    }
    if (sibling) {
        before = sibling;
        after = sibling->next;
        passedCurrent = passedCurrentAtSibling;
    }
    unit->previous = before;
    unit->next = after;
    (before ? before->next : runList_) = unit;
    if (after) {
        after->previous = unit;
    }
    // Landing ahead of the unit being processed means missing the rest of this sub-block.
    unit->clock = current_ && !passedCurrent ? subEnd_ : now_;
}

void QvAudioMaster::RemoveUnit(ug_base* unit) noexcept {
    if (!unit->previous && runList_ != unit) {
        return;
    }
    (unit->previous ? unit->previous->next : runList_) = unit->next;
    if (unit->next) {
        unit->next->previous = unit->previous;
    }
    unit->previous = nullptr;
}

void QvAudioMaster::RequestStop() noexcept {
    stopping_.store(true, std::memory_order_release);
    attention_.store(true, std::memory_order_release);
}

const VstTimeInfo* QvAudioMaster::GetTimeInfo(int flags) noexcept {
    const VstTimeInfo* host =
        context_.Host() ? context_.Host()->HostTimeInfo(flags | kVstPpqPosValid | kVstBarsValid) : nullptr;
    if (!host) {
        return nullptr;
    }
    timeInfo_ = *host;
    // The host speaks of the start of its block; modules ask during a later engine block.
    const std::uint32_t gap = blockStart_ - hostStart_;
    const double clocksPerSample = timeInfo_.tempo * 24.0 / (timeInfo_.sampleRate * 60.0);
    const double position = timeInfo_.ppqPos * 24.0 + gap * clocksPerSample;
    timeInfo_.samplePos += gap;
    if (flags & kVstPpqPosValid) {
        timeInfo_.ppqPos = position / 24.0;
        if (flags & kVstBarsValid) {
            timeInfo_.barStartPos = std::floor(timeInfo_.ppqPos);
        }
        timeInfo_.samplesToNextClock =
            clocksPerSample > 0 ? static_cast<VstInt32>((std::floor(position) - position) / clocksPerSample) : 0;
        timeInfo_.flags |= kVstPpqPosValid;
    }
    return &timeInfo_;
}

void QvAudioMaster::ReportText(const std::string& text) noexcept {
    if (!context_.Host()) {
        return;
    }
    try {
        context_.Host()->QueueMessage(text);
    } catch (...) {
        // Out of memory: the message is lost, the audio goes on.
    }
}
