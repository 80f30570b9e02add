#pragma once
// The list of plug descriptions a unit declares, with each plug's data type taken from the C++
// type of the member it is bound to.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/registry/InterfaceObject.h"

class midi_input;
class midi_output;

/// The plug descriptions a unit lists, in plug order. The data type of a plug bound to a member
/// follows from the member's C++ type, so a description can never claim a type its member does
/// not have: a short is a list or small integer, a std::string text, a midi_input or midi_output
/// MIDI, a double, a bool, a float, and a float* the buffer pointer of an audio plug.
class InterfaceObjectArray {
public:
    template <class Member>
    void Add(Member& member, const char* name, int direction, const char* defaultValue = "",
             const char* range = "", int flags = 0, const char* hint = "") {
        InterfaceObject& item =
            Append(DataTypeOf<Member>(), name, direction, defaultValue, range, flags, hint);
        if constexpr (std::is_same_v<Member, float*>) {
            item.bufferPointer = &member;
        } else {
            item.variable = &member;
        }
    }

    /// A plug without a member: an audio plug whose unit reads its buffer through the pointer
    /// arrays, or a plug the unit binds itself when it sets up its buffers.
    /// Answers the description, for a unit that binds it to storage of its own choosing.
    InterfaceObject& AddUnbound(int dataType, const char* name, int direction, const char* defaultValue = "",
                                const char* range = "", int flags = 0, const char* hint = "") {
        return Append(dataType, name, direction, defaultValue, range, flags, hint);
    }

    const std::vector<InterfaceObject>& Items() const noexcept { return items_; }
    int Find(std::string_view name) const noexcept;

private:
    template <class Member>
    static constexpr int DataTypeOf() {
        if constexpr (std::is_same_v<Member, short> || std::is_same_v<Member, unsigned short>) {
            return DT_ENUM;
        } else if constexpr (std::is_same_v<Member, std::string>) {
            return DT_TEXT;
        } else if constexpr (std::is_same_v<Member, midi_input> ||
                             std::is_same_v<Member, midi_output>) {
            return DT_MIDI;
        } else if constexpr (std::is_same_v<Member, double>) {
            return DT_DOUBLE;
        } else if constexpr (std::is_same_v<Member, bool>) {
            return DT_BOOL;
        } else if constexpr (std::is_same_v<Member, float*>) {
            return DT_AUDIO;
        } else {
            static_assert(std::is_same_v<Member, float>, "no plug data type holds this member type");
            return DT_FLOAT;
        }
    }

    InterfaceObject& Append(int dataType, const char* name, int direction, const char* defaultValue,
                            const char* range, int flags, const char* hint);

    std::vector<InterfaceObject> items_;
};
