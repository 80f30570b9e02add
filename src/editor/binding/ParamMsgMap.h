#pragma once
#include "document/parameters/generic_parameter.h"
#include "editor/visual/CVisualOb.h"

/// Shows a setting of another parameter as a parameter of its own, so that a field or a list
/// can edit it like any value: the other parameter's name, or the MIDI controller or NRPN
/// it answers to. It takes no room on the panel. It follows the other parameter: the
/// notification it was made for becomes a change of its own value, and when the other
/// parameter goes away it shows nothing more.
class ParamMsgMap : public CVisualOb, public generic_parameter {
public:
    /// What it shows, as its data type.
    static constexpr int kParameterName = 30;
    static constexpr int kController = 32;
    static constexpr int kNrpn = 33;

    /// Shows `type` of `wrapped`, telling its own listeners of a change whenever `wrapped`
    /// sends `code`.
    ParamMsgMap(generic_parameter* wrapped, int code, int type);
    ~ParamMsgMap() override;

    generic_parameter* Wrapped() const { return wrapped_; }

    void OnNotify(Notifier* source, int code, std::intptr_t data) override;
    void Paint(DrawContext&) override {}
    GfxRect GetClientRect() override { return {}; }
    bool HitTest(int, int) override { return false; }

    std::string UnitLabel() const override { return {}; }
    std::uint8_t KindByte() const override { return 0; }
    bool IsShown() const override { return true; }
    /// The name is only shown; the controller numbers are set while the parameter exists.
    bool IsEditable() const override { return type_ != kParameterName && wrapped_ != nullptr; }
    std::string ValueText() const override;
    void SetValueText(const std::string& text) override;
    std::string Name() const override;
    int DataType() const override { return type_; }
    std::string ChoiceListText() const override;
    std::string HintText() const override { return {}; }
    bool ChoicesShownAsList() const override { return type_ == kController; }
    bool HasChoices() const override { return type_ == kController || type_ == kNrpn; }

private:
    generic_parameter* wrapped_;
    int code_;
    int type_;
};
