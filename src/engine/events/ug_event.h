#pragma once
// The timed events that units and the audio master post to each other, and the numbers of their
// types.

#include <cstdint>

#include "engine/events/UMemberCall.h"

// The engine's own event types.
inline constexpr int UET_STAT_CHANGE = 0;  // parm1 state, parm2 source value, extra connector
inline constexpr int UET_SUSPEND = 1;      // extra: the voice to suspend
inline constexpr int UET_MIDI = 2;         // parm1 packed message, parm2 poster's tag
inline constexpr int UET_RUN_FUNCTION = 3; // Call(): a member of the receiving unit
inline constexpr int UET_IO_FUNC = 4;      // Call(): handled by the audio master
inline constexpr int UET_UI_NOTIFY = 5;    // parm1 notification code, parm2 value
inline constexpr int UET_PROG_CHANGE = 6;  // parm1 program number

// Types private to the voice and MIDI machinery; each is posted and handled inside it.
// The note events 7 to 9 carry parm1 = MIDI channel, parm2 = note.
inline constexpr int UET_VOICE_NOTE_ON = 7;          // extra: velocity as an integer
inline constexpr int UET_VOICE_NOTE_OFF = 8;
inline constexpr int UET_VOICE_NOTE_RETRIGGER = 9;   // off, as the note restarts on the voice
inline constexpr int UET_VOICE_PITCH_BEND = 10;      // parm1: 14-bit bend minus 8192
inline constexpr int UET_VOICE_PRESSURE = 11;        // parm1: channel pressure 0 to 127
inline constexpr int UET_VOICE_GLIDE = 12;           // parm1, parm2: bit patterns of 2 floats
inline constexpr int UET_DRUM_TRIGGER_STEP = 14;
inline constexpr int UET_AUTOMATION_CONTROLLER = 15; // parm1 controller, parm2 value

/// Name of an engine event type (0 to 6) for debugging output; "UnKnowen" for anything else.
const char* GetEventTypeName(int type) noexcept;

/// Something that happens to a unit at one sample time. Records come from a UEventPool, wait
/// in a UEventQueue and go back to the pool once handled, so they are linked through the
/// record itself and never copied. A deferred call (types 3 and 4) is kept inside the record,
/// which therefore owns it without a separate allocation; extra stays null for those types.
class ug_event {
public:
    ug_event() = default;
    ug_event(const ug_event&) = delete;
    ug_event& operator=(const ug_event&) = delete;

    void SetCall(const UMemberCall& call) noexcept { call_ = call; }
    const UMemberCall& Call() const noexcept { return call_; }

    std::uint32_t time = 0; // absolute sample time at which the event takes effect
    std::int32_t type = 0;
    std::int32_t parm1 = 0;
    std::uint32_t parm2 = 0;
    void* extra = nullptr;  // never owned by the record

private:
    friend class UEventQueue;
    friend class UEventPool;

    UMemberCall call_;
    ug_event* next_ = nullptr;
};
