/*
 * Keeps the observer list usable while callbacks change it. Notify counts its nesting depth,
 * Unsubscribe looks at that count to choose between blanking and erasing, and the outermost Notify
 * sweeps the blanks on its way out.
 */
#include "document/parameters/Notifier.h"

#include <algorithm>

Notifier::~Notifier() {
    AnnounceDestruction();
}

void Notifier::Subscribe(Notifiable* observer) {
    // Null is refused because it marks a blanked entry; a duplicate would hear each notification
    // twice.
    if (observer == nullptr || std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) {
        return;
    }
    observers_.push_back(observer);
}

void Notifier::Unsubscribe(Notifiable* observer) {
    const auto entry = std::find(observers_.begin(), observers_.end(), observer);
    if (observer == nullptr || entry == observers_.end()) {
        return;
    }
    if (notifyDepth_ > 0) {
        *entry = nullptr;  // a notification is walking the list: keep positions stable
    } else {
        observers_.erase(entry);
    }
}

void Notifier::Notify(int code, std::intptr_t argument) {
    // The destructor lowers the depth and sweeps even when an observer throws.
    struct DepthGuard {
        Notifier& notifier;
        explicit DepthGuard(Notifier& n) : notifier(n) { ++notifier.notifyDepth_; }
        ~DepthGuard() {
            if (--notifier.notifyDepth_ == 0) {
                notifier.SweepRemoved();
            }
        }
    } guard(*this);

    // Observers subscribed during this notification are beyond `count` and not told now.
    const std::size_t count = observers_.size();
    // Walks by index, since a Subscribe from a callback may reallocate the vector and invalidate
    // iterators.
    for (std::size_t i = 0; i < count && i < observers_.size(); ++i) {
        if (Notifiable* observer = observers_[i]) {
            observer->OnNotify(this, code, argument);
        }
    }
}

void Notifier::AnnounceDestruction() {
    Notify(NC_DESTROYED);
    observers_.clear();
}

void Notifier::SweepRemoved() {
    std::erase(observers_, nullptr);
}
