/*
 * Describes the spare plugs of a container's boundary and lets the unit sleep after opening.
 */
#include "engine/core/ug_io_mod.h"

void ug_io_mod::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Spare", DR_CONTAINER_IO, "0", "",
                    IO_FROM_DOCUMENT_PLUG | IO_AUTODUPLICATE | IO_NAMEABLE,
                    "Connection to modules outside (at higher level of structure)");
}

void ug_io_mod::Open() {
    ug_base::Open();
    // Sleeps at the first stretch that finds the queue empty.
    SetProcess(&ug_io_mod::SleepIfIdle);
}
