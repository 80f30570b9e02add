#pragma once
// The document objects that take part in the application's idle passes.

#include <cstdint>
#include <vector>

#include "document/parameters/Notifiable.h"

class CDocOb;

/// Objects that want a call on every idle pass until they answer false. An object that goes
/// away while listed leaves the list by itself: the list observes it.
class IdleList : public Notifiable {
public:
    IdleList() = default;
    IdleList(const IdleList&) = delete;
    IdleList& operator=(const IdleList&) = delete;
    ~IdleList() override;

    /// Lists the object (once) for the passes to come.
    void Add(CDocOb& object);
    bool Contains(const CDocOb& object) const;
    /// Calls the idle operation of every listed object, oldest first, and drops those that
    /// answer false. Objects added during the pass wait for the next one.
    void RunPass();

    void OnNotify(Notifier* notifier, int code, std::intptr_t argument) override;

private:
    struct Entry {
        CDocOb* object;
        /// The object as its observers see it, kept because it can no longer be converted
        /// while it is being destroyed.
        Notifier* notifier;
    };
    void Remove(const Notifier* notifier);

    std::vector<Entry> entries_;
};
