#pragma once
#include <string>

#include "document/parameters/generic_parameter.h"

class CContainer;

/// One of a container's three own settings, chosen by index: its skin, its current program and
/// the current program's name. The panel and property editors reach them like any parameter.
class parameter_cug_xtra : public generic_parameter {
public:
    enum Which { kSkin = 0, kProgram = 1, kProgramName = 2 };

    parameter_cug_xtra(CContainer& container, Which which) : container_(container), which_(which) {}

    std::string Name() const override;
    int DataType() const override;
    std::string ValueText() const override;
    void SetValueText(const std::string& text) override;
    /// These settings have no position for a host.
    float NormalisedValue() const override { return 0.0f; }
    std::string ChoiceListText() const override;
    int MaxChoiceValue() const override;

    std::string UnitLabel() const override { return {}; }
    std::uint8_t KindByte() const override { return 0; }
    bool IsShown() const override { return true; }
    bool IsEditable() const override { return true; }
    std::string HintText() const override { return {}; }
    bool ChoicesShownAsList() const override { return which_ != kProgram; }
    bool HasChoices() const override { return which_ != kProgram; }

private:
    CContainer& container_;
    Which which_;
};
