#pragma once
// The observer side of document notifications, and the notification codes all parties share.

#include <cstdint>

class Notifier;

/// The codes every notifier and observer agree on. Codes not listed here are private to the
/// classes that send them.
enum NotificationCode : int {
    NC_DESTROYED = 8,                // the notifier is going away: drop every pointer to it
    NC_SELECTION_CHANGED = 9,        // [the new selection state]
    NC_NAME_CHANGED = 10,            // [the new name]
    NC_CONTENTS_CHANGED = 14,        // a module's plugs or a container's children [the module]
    NC_CHILD_REMOVING = 16,          // a child or plug is about to be removed [the object]
    NC_CHILD_ADDED = 17,             // [the child]
    NC_MUTE_CHANGED = 19,            // [the flag]
    NC_SKIN_CHANGED = 20,
    NC_CHOICES_CHANGED = 28,         // a parameter's list of choices or its display
    NC_VALUE_CHANGED = 31,           // [1 when the engine made the change, else 0]
    NC_MIDI_CONTROLLER_CHANGED = 32,
    NC_MIDI_NRPN_CHANGED = 33,
    NC_RECTANGLE_CHANGED = 35,       // [the rectangle kind]
    NC_LIST_CHANGED = 37,            // a parameter's enumeration list, for the controls showing it
    NC_EDITABLE_CHANGED = 38,        // whether a parameter may be edited
    NC_GESTURE_BEGIN = 40,           // the user starts changing a parameter by hand (a drag)
    NC_GESTURE_END = 41,             // ... and lets go
};

/// An observer of one or more notifiers. The argument of a notification is an integer wide
/// enough for a pointer: small values (a flag, a state, a rectangle kind) travel as they are, and
/// objects (a name, a child) travel as pointers cast to std::intptr_t.
class Notifiable {
public:
    virtual ~Notifiable() = default;
    virtual void OnNotify(Notifier* notifier, int code, std::intptr_t argument) = 0;
};

/// An observer that ignores everything, for places that must hand over an observer but have
/// nobody who cares.
class Notify_nobody final : public Notifiable {
public:
    void OnNotify(Notifier*, int, std::intptr_t) override {}
};
