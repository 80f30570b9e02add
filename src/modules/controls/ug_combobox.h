#pragma once
// The "List Entry" module: a choice the user picks on the panel from the list of what it feeds.

#include "modules/controls/ug_control.h"

/// A choice the user picks on the panel from the list of whatever its "Choice" output feeds.
/// It sends the choice's value as a one-off change and never processes audio.
class ug_combobox : public ug_control {
public:
    ug_base* Create() override { return new ug_combobox; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

    bool SetFromPanel(float position) noexcept override;
    float NormalisedPosition() const noexcept override;
    std::string ReadoutText() const override;
    void SetFromStoredValue(bool smooth) noexcept override;

private:
    void Send(int value) noexcept;

    short choice_ = 0;
    short appearance_ = 0;
    bool showTitle_ = true;
    /// The smallest and largest values of the list the output feeds.
    int lowest_ = 0;
    int highest_ = 0;
};
