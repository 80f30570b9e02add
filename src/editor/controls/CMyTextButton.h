#pragma once
#include <cstdint>
#include <memory>

#include "editor/binding/control_mapper.h"
#include "editor/controls/CMomentaryControl.h"
#include "editor/controls/CMyTextLabel.h"

/// A label that works as a momentary button: pressed (by the mouse or Space) it sets its
/// parameter on and tells its menu mapper, released it sets both off again, wherever the
/// mouse is then. Its text shows the on-colour while the parameter is on (above one half).
class CMyTextButton : public CMomentaryControl<CMyTextLabel>, public MappedControl {
public:
    /// Colours are Windows colour values (0x00BBGGRR).
    CMyTextButton(std::string text, std::uint32_t offColour, std::uint32_t onColour);
    ~CMyTextButton() override;

    /// Takes the mapper, which must have been made for this button.
    void SetMapper(std::unique_ptr<control_mapper_bmc_menu> mapper);

    /// The button shows its parameter, not a mapper's value.
    void ShowValue(float) override {}
    void OnParamChanged() override;
    /// An entry chosen from a list the mapper opened.
    void OnCommand(int id, int x, int y) override;

private:
    /// Sets the parameter and the mapper on (1) or off (0).
    void Switch(float value) override;

    std::uint32_t offColour_;
    std::uint32_t onColour_;
    std::unique_ptr<control_mapper_bmc_menu> mapper_;
};
