#pragma once
#include <string>

/// Plug directions as the module descriptions state them.
enum PlugDirection : int { DR_IN = 0, DR_OUT = 1, DR_CONTAINER_IO = 2, DR_PARAMETER = 3 };

/// Plug data types; the numbers are stored in patches and must not change.
enum PlugDataType : int {
    DT_ENUM = 0,
    DT_TEXT = 1,
    DT_MIDI = 2,
    DT_DOUBLE = 3,
    DT_BOOL = 4,
    DT_AUDIO = 5,  // audio or control voltage, 1.0 = 10 V
    DT_FLOAT = 6,
};

/// Description flags the document side reads.
enum InterfaceFlags : int {
    IO_NAMEABLE = 0x4,
    IO_AUTODUPLICATE = 0x8,
    /// The plug, seen as a parameter, offers its list items as choices.
    IO_LIST_AS_CHOICES = 0x10,
    /// An output that takes the value of the plug it drives when it gets its first connection.
    IO_COPIES_DRIVEN_VALUE = 0x20,
};

/// The description of one plug of a module type: every plug of that type with the same id
/// shares it, so direction, data type and name live here and not in each plug.
struct InterfaceObject {
    int dataType = DT_AUDIO;
    int direction = DR_IN;
    std::string hint;
    std::string name;
    std::string defaultValue;
    std::string listItems;
    int flags = 0;
};
