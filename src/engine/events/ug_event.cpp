/*
 * Turns an event type number into a string literal, so the caller has nothing to free; numbers
 * without a case reach the fallback after the switch.
 */
#include "engine/events/ug_event.h"

const char* GetEventTypeName(int type) noexcept {
    switch (type) {
    case UET_STAT_CHANGE:
        return "UET_STAT_CHANGE";
    case UET_SUSPEND:
        return "UET_SUSPEND";
    case UET_MIDI:
        return "UET_MIDI";
    case UET_RUN_FUNCTION:
        return "UET_RUN_FUNCTION";
    case UET_IO_FUNC:
        return "UET_IO_FUNC";
    case UET_UI_NOTIFY:
        return "UET_UI_NOTIFY";
    case UET_PROG_CHANGE:
        return "UET_PROG_CHANGE";
    }
    return "UnKnowen";
}
