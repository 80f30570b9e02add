/*
 * Lists one output bound to no member, as no code here touches its block, and opens on the idle
 * routine.
 */
#include "modules/mixing/ug_fixed_values.h"

void ug_fixed_values::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Spare Value", DR_OUT, "0", "",
                    IO_FROM_DOCUMENT_PLUG | IO_COPIES_DRIVEN_VALUE | IO_AUTODUPLICATE | IO_NAMEABLE,
                    "Pre-Set Voltage");
}

void ug_fixed_values::Open() {
    ug_base::Open();
    SetProcess(&ug_fixed_values::SleepIfIdle);
}
