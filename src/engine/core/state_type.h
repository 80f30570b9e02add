#pragma once
// The stream states that travel along connections and let units write static values or sleep.

/// The stream state that travels along a connection. It lets a receiver choose between
/// computing every sample and writing a static value, and lets a unit whose inputs are all
/// static go to sleep.
enum state_type : int {
    ST_STOP = 0,    // the value is static
    ST_ONE_OFF = 1, // the value changed once and is static from then on
    ST_RUN = 2,     // the value changes from sample to sample
};

/// The constant's name, for debugging output; "GetStatString ERROR" for any other value.
const char* GetStatString(state_type state) noexcept;
