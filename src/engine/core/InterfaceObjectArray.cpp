/*
 * Collects a unit's plug descriptions in the order they are appended, so an index from Find is a
 * position in Items.
 */
#include "engine/core/InterfaceObjectArray.h"

InterfaceObject& InterfaceObjectArray::Append(int dataType, const char* name, int direction,
                                              const char* defaultValue, const char* range,
                                              int flags, const char* hint) {
    // Audio inputs carry polyphony unless they say otherwise; the mark makes that explicit for
    // everyone who reads the description.
    if (direction == DR_IN && dataType == DT_AUDIO &&
        (flags & (IO_POLYPHONIC_INPUT | IO_NOT_POLYPHONIC)) == 0) {
        // An audio input with flags 0 gains the mark here; one that carries either flag keeps its
        // flags unchanged.
        flags |= IO_POLYPHONIC_INPUT;
    }
    InterfaceObject& item = items_.emplace_back();
    item.dataType = dataType;
    item.direction = direction;
    item.hint = hint;
    item.name = name;
    item.defaultValue = defaultValue;
    item.listItems = range;
    item.flags = flags;
    // The reference holds only until the next Append, which may move the vector's items.
    return item;
}

// With duplicate names the first one wins; -1 means no match.
int InterfaceObjectArray::Find(std::string_view name) const noexcept {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
