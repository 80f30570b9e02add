/*
 * Calls listed document objects on idle passes and observes each one, so that a destroyed object
 * drops out before it is called again. A subscription lasts from Add until the object answers
 * false or the list goes.
 */
#include "shell/IdleList.h"

#include <algorithm>

#include "document/model/CDocOb.h"

IdleList::~IdleList() {
    for (const Entry& entry : entries_) entry.notifier->Unsubscribe(this);
}

void IdleList::Add(CDocOb& object) {
    if (Contains(object)) return;
    Notifier* notifier = &object;
    entries_.push_back({&object, notifier});
    notifier->Subscribe(this);
}

bool IdleList::Contains(const CDocOb& object) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.object == &object; });
}

void IdleList::RunPass() {
    // An object's idle call may add or destroy objects: the pass walks a copy and skips those
    // that left meanwhile.
    const std::vector<Entry> pass = entries_;
    for (const Entry& entry : pass) {
        // Contains compares addresses only, so it never looks inside an object that may be gone.
        if (!Contains(*entry.object)) continue;
        if (!entry.object->OnIdle()) {
            Remove(entry.notifier);
            entry.notifier->Unsubscribe(this);
        }
    }
}

void IdleList::OnNotify(Notifier* notifier, int code, std::intptr_t) {
    if (code == NC_DESTROYED) Remove(notifier);
}

void IdleList::Remove(const Notifier* notifier) {
    std::erase_if(entries_, [&](const Entry& e) { return e.notifier == notifier; });
}
