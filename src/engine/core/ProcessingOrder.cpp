#include "engine/core/ProcessingOrder.h"

#include <algorithm>
#include <climits>

#include "engine/core/QvException.h"
#include "engine/core/connector.h"
#include "engine/core/ug_base.h"
#include "engine/voices/ug_container.h"

namespace {

// Marks in sortOrder while units are placed.
constexpr int kUnplaced = -1;
constexpr int kMarked = -2;
// Note sources run ahead of the units they drive, so their MIDI is handled first.
constexpr int kEarlyBonus = 200;

int Early(const ug_base& unit) { return (unit.flags & UGF_SORT_EARLY) ? kEarlyBonus : 0; }

/// Calls `visit(connector)` for every connection leaving the unit (plugs from the last to the
/// first, connectors in list order) until it answers true.
template <class Visit>
void ForEachOutgoing(ug_base& unit, Visit visit) {
    for (int i = unit.PlugCount() - 1; i >= 0; --i) {
        UPlug* plug = unit.plug(i);
        for (connector* c : plug->connectors) {
            if (c->from == plug && visit(c)) return;
        }
    }
}

template <class Visit>
void ForEachIncoming(ug_base& unit, Visit visit) {
    for (int i = unit.PlugCount() - 1; i >= 0; --i) {
        UPlug* plug = unit.plug(i);
        for (connector* c : plug->connectors) {
            if (c->to == plug) visit(c);
        }
    }
}

} // namespace

void ProcessingOrder::Sort(ug_container& container) {
    std::vector<ug_base*> units;
    Collect(container, units);
    ProcessingOrder(std::move(units)).PlaceAll();
}

void ProcessingOrder::Collect(ug_container& container, std::vector<ug_base*>& units) {
    for (const auto& voice : container.voices) {
        for (const auto& unit : voice->units) {
            if (auto* nested = dynamic_cast<ug_container*>(unit.get())) {
                Collect(*nested, units);
            }
            units.push_back(unit.get());
        }
    }
}

void ProcessingOrder::PlaceAll() {
    // Placed units never lose their place, so the scan only moves on past placed ones; every
    // round places at least the unit where the walk stops.
    for (std::size_t i = 0; i < units_.size();) {
        if (units_[i]->sortOrder >= 0) {
            ++i;
            continue;
        }
        ug_base* sink = WalkDownstream(units_[i]);
        sink->sortOrder = std::max(Depth(sink), 0) + Early(*sink);
        CheckInputs(sink);
        while (!queue_.empty()) {
            ug_base* unit = queue_.front();
            queue_.pop_front();
            if (Place(unit) == kMarked) {
                unit->sortOrder = kUnplaced; // a receiver is not placed yet; it comes back later
            }
        }
    }
}

ug_base* ProcessingOrder::WalkDownstream(ug_base* unit) {
    std::vector<ug_base*> walked;
    for (;;) {
        ug_base* receiver = nullptr;
        ForEachOutgoing(*unit, [&](connector* c) {
            if (c->to->owner->sortOrder == kUnplaced) receiver = c->to->owner;
            return receiver != nullptr;
        });
        if (!receiver) break;
        unit->sortOrder = kMarked;
        walked.push_back(unit);
        unit = receiver;
    }
    for (ug_base* u : walked) u->sortOrder = kUnplaced;
    return unit;
}

int ProcessingOrder::Depth(ug_base* unit) {
    // Depth(X) is X's sortOrder when X is placed or marked; otherwise 1 + the largest Depth of
    // its receivers (0 without any). Worked through with an explicit stack: behind a loop the
    // unplaced units can form a long chain, and a patch must not be able to overflow the stack.
    if (unit->sortOrder != kUnplaced) return unit->sortOrder;
    struct Frame {
        ug_base* unit;
        std::vector<ug_base*> receivers;
        std::size_t next = 0;
        int best = INT_MIN;
    };
    std::vector<ug_base*> marked;
    std::vector<Frame> stack;
    auto enter = [&](ug_base* u) {
        u->sortOrder = kMarked;
        marked.push_back(u);
        Frame frame{u, {}};
        ForEachOutgoing(*u, [&](connector* c) {
            frame.receivers.push_back(c->to->owner);
            return false;
        });
        stack.push_back(std::move(frame));
    };
    enter(unit);
    int result = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.receivers.size()) {
            ug_base* receiver = frame.receivers[frame.next++];
            if (receiver->sortOrder == kUnplaced) {
                enter(receiver);
            } else {
                frame.best = std::max(frame.best, receiver->sortOrder);
            }
            continue;
        }
        const int depth = frame.receivers.empty() ? 0 : 1 + frame.best;
        stack.pop_back();
        if (stack.empty()) {
            result = depth;
        } else {
            stack.back().best = std::max(stack.back().best, depth);
        }
    }
    for (ug_base* u : marked) u->sortOrder = kUnplaced;
    return result;
}

void ProcessingOrder::CheckInputs(ug_base* unit) {
    int lowest = INT_MAX;
    ug_base* lowestSource = nullptr;
    ForEachIncoming(*unit, [&](connector* c) {
        ug_base* source = c->from->owner;
        if (source == unit) throw QvException{QvException::kFeedback, unit, unit};
        if (source->sortOrder == kUnplaced) {
            source->sortOrder = kMarked;
            queue_.push_back(source);
        } else if (source->sortOrder >= 0 && source->sortOrder < lowest) {
            lowest = source->sortOrder;
            lowestSource = source;
        }
    });
    if (lowestSource && lowest < unit->sortOrder) {
        throw QvException{QvException::kFeedback, unit, lowestSource};
    }
}

int ProcessingOrder::Place(ug_base* unit) {
    if (unit->sortOrder >= 0) return unit->sortOrder;
    int highest = 0;
    bool receiverUnplaced = false;
    ForEachOutgoing(*unit, [&](connector* c) {
        const int order = c->to->owner->sortOrder;
        if (order < 0) {
            receiverUnplaced = true;
            return true;
        }
        highest = std::max(highest, order);
        return false;
    });
    if (receiverUnplaced) return unit->sortOrder;

    int lowest = INT_MAX;
    ug_base* lowestSource = nullptr;
    std::vector<ug_base*> sources;
    ForEachIncoming(*unit, [&](connector* c) {
        ug_base* source = c->from->owner;
        if (source->sortOrder == kUnplaced) {
            if (std::find(sources.begin(), sources.end(), source) == sources.end()) {
                sources.push_back(source);
            }
        } else if (source->sortOrder != kMarked && source->sortOrder < lowest) {
            lowest = source->sortOrder;
            lowestSource = source;
        }
        if (source == unit) lowestSource = unit;
    });
    for (ug_base* source : sources) {
        source->sortOrder = kMarked;
        queue_.push_back(source);
    }
    unit->sortOrder = highest + 4 + Early(*unit);
    if (lowestSource && lowest < unit->sortOrder) {
        throw QvException{QvException::kFeedback, unit, lowestSource};
    }
    return unit->sortOrder;
}
