/*
 * Passes stored text to the output plug. SetFromStoredValue updates text_ at any time but signals
 * plug(6), the text output, only once the unit is open; between changes the unit idles.
 */
#include "modules/controls/ug_text_entry.h"

void ug_text_entry::ListInterface(InterfaceObjectArray& list) {
    ug_control::ListInterface(list);
    list.Add(text_, "Text Out", DR_OUT, "0", "", 0);
    list.Add(showTitle_, "Show Title On Panel", DR_PARAMETER, "1", "", 0,
             "Leaves control's title blank on Control Panel");
}

void ug_text_entry::Open() {
    ug_control::Open();
    SetProcess(&ug_text_entry::SleepIfIdle);
}

void ug_text_entry::SetFromStoredValue(bool) noexcept {
    if (TakeOfferedText(text_) && (flags & UGF_OPEN)) plug(6)->TransmitState(clock, ST_ONE_OFF);
}
