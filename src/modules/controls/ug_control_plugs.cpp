/*
 * Lists one nameable output and, when opened, installs the idle routine straight away because
 * there is nothing to calculate.
 */
#include "modules/controls/ug_control_plugs.h"

void ug_control_plugs::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Output", DR_OUT, "0", "",
                    IO_FROM_DOCUMENT_PLUG | IO_COPIES_DRIVEN_VALUE | IO_NAMEABLE, "Output Voltage");
}

void ug_control_plugs::Open() {
    ug_base::Open();
    SetProcess(&ug_control_plugs::SleepIfIdle);
}
