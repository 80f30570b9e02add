#include "modules/controls/ug_control_plugs.h"

void ug_control_plugs::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Output", DR_OUT, "0", "", 0x64, "Output Voltage");
}

void ug_control_plugs::Open() {
    ug_base::Open();
    SetProcess(&ug_control_plugs::SleepIfIdle);
}
