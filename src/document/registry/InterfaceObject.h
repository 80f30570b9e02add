#pragma once
#include <array>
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

/// Description flags.
enum InterfaceFlags : int {
    /// Carried by every audio input that does not say IO_NOT_POLYPHONIC.
    IO_POLYPHONIC_INPUT = 0x1,
    /// Marks the inputs that set how a unit follows MIDI: the "Channel" of note sources and
    /// panel controls, and "Mono Mode", "Retrigger" and "Portamento Time". Nothing reads it yet;
    /// the units list it so that their descriptions keep the bit they have always had.
    IO_MIDI_SETUP = 0x2,
    IO_NAMEABLE = 0x4,
    IO_AUTODUPLICATE = 0x8,
    /// The plug, seen as a parameter, offers its list items as choices.
    IO_LIST_AS_CHOICES = 0x10,
    /// An output that takes the value of the plug it drives when it gets its first connection.
    IO_COPIES_DRIVEN_VALUE = 0x20,
    /// The engine makes the plug from the document plug's own direction and data type, without a
    /// member of the unit behind it (spares of containers, adders and host in/out modules).
    IO_FROM_DOCUMENT_PLUG = 0x40,
    /// An input that takes any number of connections.
    IO_MULTI_INPUT = 0x80,
    IO_HIDE_UNCONNECTED = 0x100,
    /// An input that does not carry polyphony: a unit fed only through such inputs stays single.
    IO_NOT_POLYPHONIC = 0x200,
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
    /// The engine unit's member that holds the plug's value, on the unit that listed the
    /// description; null for audio plugs and in the registry's copies.
    void* variable = nullptr;
    /// A member of the unit that opening the unit points at the plug's sample buffer, or null.
    float** bufferPointer = nullptr;

    /// The four numbers of an audio plug's scale text ("-100, 0, 0, -10"): items are cut at
    /// spaces and commas; anything but exactly four items gives 100, 0, 10, 0.
    std::array<double, 4> Scale() const;
};
