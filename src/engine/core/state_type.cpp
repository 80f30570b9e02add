/*
 * Names a stream state as text, with an error text for unknown values.
 */
#include "engine/core/state_type.h"

const char* GetStatString(state_type state) noexcept {
    switch (state) {
    case ST_STOP:
        return "ST_STOP";
    case ST_ONE_OFF:
        return "ST_ONE_OFF";
    case ST_RUN:
        return "ST_RUN";
    }
    return "GetStatString ERROR";
}
