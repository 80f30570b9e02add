/*
 * Passes a momentary press on to a parameter and an optional menu mapper, and colours the text by
 * the parameter's value.
 */
#include "editor/controls/CMyTextButton.h"

#include "document/parameters/generic_parameter.h"

CMyTextButton::CMyTextButton(std::string text, std::uint32_t offColour, std::uint32_t onColour)
    : CMomentaryControl(std::move(text), 0, "control_label", offColour), offColour_(offColour), onColour_(onColour) {
    // Undoes what the label's constructor set, since this label has to take clicks.
    SetFlags(VF_HIT_CHILDREN, false);
}

CMyTextButton::~CMyTextButton() = default;

void CMyTextButton::SetMapper(std::unique_ptr<control_mapper_bmc_menu> mapper) { mapper_ = std::move(mapper); }

void CMyTextButton::OnParamChanged() {
    const generic_parameter* parameter = Watched();
    // Exactly one half still counts as off, as does having no parameter.
    SetTextColour(parameter != nullptr && parameter->NormalisedValue() > 0.5f ? onColour_ : offColour_);
}

void CMyTextButton::Switch(float value) {
    if (generic_parameter* parameter = Watched()) parameter->SetNormalisedValue(value);
    if (mapper_ != nullptr) mapper_->SetValue(value);
}

void CMyTextButton::OnCommand(int id, int x, int y) {
    if (mapper_ != nullptr) mapper_->OnCommand(id);
}
