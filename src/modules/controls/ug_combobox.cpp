/*
 * Turns a panel position into a whole number between the bounds of the connected choice list and
 * sends it as a one-off change. Open reads those bounds, and SetFromPanel and NormalisedPosition
 * use them to map in both directions. A stored value goes straight to Send and is not held to the
 * bounds.
 */
#include "modules/controls/ug_combobox.h"

#include <cmath>

#include "document/model/CPlug2.h"
#include "document/model/CUG.h"
#include "document/parameters/choice_list.h"

void ug_combobox::ListInterface(InterfaceObjectArray& list) {
    ug_control::ListInterface(list);
    list.Add(choice_, "Choice", DR_OUT, "", "", 0, "Connect this to any input needing a list of values");
    list.Add(appearance_, "Appearance", DR_PARAMETER, "0",
             "Combo Box=0, LED Stack, Labeled LED Stack, Selector, Button Stack, Rotary Switch, "
             "Rotary (No Text), Up/Down Select",
             0, "Sets the appearance of the control");
    list.Add(showTitle_, "Show Title On Panel", DR_PARAMETER, "1", "", 0,
             "Leaves control's title blank on Control Panel");
}

void ug_combobox::Open() {
    ug_control::Open();
    SetProcess(&ug_combobox::SleepIfIdle);
    const CPlug2* output = documentModule ? documentModule->FindPlug("Choice") : nullptr;
    const choice_list list(output ? output->ConnectedChoiceListText() : std::string());
    const bool none = !list.IsRange() && list.Items().empty();
    lowest_ = none ? 0 : list.Min();
    highest_ = none ? 0 : list.Max();
}

void ug_combobox::Send(int value) noexcept {
    choice_ = static_cast<short>(value);
    // Before the unit is open only the field is set. Plug 6 is "Choice", the first one after the
    // six of ug_control.
    if (flags & UGF_OPEN) plug(6)->TransmitState(clock, ST_ONE_OFF);
}

bool ug_combobox::SetFromPanel(float position) noexcept {
    // With bounds 0 and 4, position 0.6 gives floor(2.9) = 2 and 0.65 gives floor(3.1) = 3. Floor
    // also rounds negative values correctly, where a plain cast would turn -0.1 into 0 instead of
    // -1.
    const auto value = static_cast<int>(std::floor(static_cast<float>(highest_ - lowest_) * position + static_cast<float>(lowest_) + 0.5f));
    if (value == choice_) return false;
    Send(value);
    return true;
}

float ug_combobox::NormalisedPosition() const noexcept {
    // A list of one value sits at the start.
    return highest_ != lowest_ ? static_cast<float>(choice_ - lowest_) / static_cast<float>(highest_ - lowest_) : 0.0f;
}

std::string ug_combobox::ReadoutText() const { return std::to_string(choice_); }

void ug_combobox::SetFromStoredValue(bool) noexcept { Send(static_cast<int>(OfferedNumber())); }
