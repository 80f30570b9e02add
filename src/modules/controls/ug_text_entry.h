#pragma once
// The "Text Entry" module: a text typed on the panel, sent to what it feeds whenever it changes.

#include <string>

#include "modules/controls/ug_control.h"

/// A text the user types on the panel (a file name, a command), sent to what it feeds as a
/// one-off change whenever the patch's text changes.
class ug_text_entry : public ug_control {
public:
    ug_base* Create() override { return new ug_text_entry; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

    /// A text has no panel position.
    bool SetFromPanel(float) noexcept override { return false; }
    float NormalisedPosition() const noexcept override { return 0.0f; }
    std::string ReadoutText() const override { return text_; }
    void SetFromStoredValue(bool smooth) noexcept override;

private:
    std::string text_ = "0";
    bool showTitle_ = true;
};
