#pragma once
// The sending side of document notifications: an observer list that stays valid while observers
// subscribe and unsubscribe in the middle of a notification.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/parameters/Notifiable.h"

/// Tells its observers, in the order they subscribed, about changes of the object it belongs to.
/// Observers react by unsubscribing themselves or others, so the list stays valid while a
/// notification runs: removed entries are blanked and swept out once the outermost
/// notification ends, and observers added meanwhile hear only from the next notification on.
/// Observers are not owned; a notifier that goes away says so (NC_DESTROYED) so that no
/// observer keeps a dangling pointer.
class Notifier {
public:
    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
    virtual ~Notifier();

    void Subscribe(Notifiable* observer);
    void Unsubscribe(Notifiable* observer);
    void Notify(int code, std::intptr_t argument = 0);

protected:
    /// Sends NC_DESTROYED and forgets every observer; later calls do nothing. A class whose
    /// observers may look at it while they hear the news calls this from its own destructor,
    /// while the object is still whole; the base destructor covers everyone else.
    void AnnounceDestruction();

private:
    void SweepRemoved();

    std::vector<Notifiable*> observers_;
    int notifyDepth_ = 0;
};
