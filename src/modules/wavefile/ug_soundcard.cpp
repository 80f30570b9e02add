/*
 * Declares twelve audio plugs per unit from one shared list of names, without binding them to
 * buffers, and opens both units straight into SleepIfIdle.
 */
#include "modules/wavefile/ug_soundcard.h"

namespace {

// The list needs all kChannels names: with fewer, the remaining entries would be null pointers
// handed on as plug names.
constexpr const char* kChannelNames[ug_soundcard_in::kChannels] = {"1", "2", "3", "4",  "5",  "6",
                                                                   "7", "8", "9", "10", "11", "12"};

} // namespace

void ug_soundcard_in::ListInterface(InterfaceObjectArray& list) {
    for (const char* name : kChannelNames) list.AddUnbound(DT_AUDIO, name, DR_OUT);
}

void ug_soundcard_in::Open() {
    ug_base::Open();
    SetProcess(&ug_soundcard_in::SleepIfIdle);
}

void ug_soundcard_out::ListInterface(InterfaceObjectArray& list) {
    for (const char* name : kChannelNames) list.AddUnbound(DT_AUDIO, name, DR_IN, "", "", IO_NOT_POLYPHONIC);
}

void ug_soundcard_out::Open() {
    ug_base::Open();
    SetProcess(&ug_soundcard_out::SleepIfIdle);
}
