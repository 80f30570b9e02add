#include "editor/controls/ListPanel.h"

#include <memory>
#include <string>
#include <vector>

#include "document/model/MenuCommands.h"
#include "document/model/ModuleDocuments.h"
#include "document/parameters/choice_list.h"
#include "editor/binding/control_mapper.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/controls/CMyCombobox.h"
#include "editor/controls/CMyTextLabel.h"
#include "editor/controls/CRotarySwitch.h"
#include "editor/controls/ModulePlugNumber.h"
#include "editor/layout/CGroup.h"
#include "editor/layout/Ctl_Wnd.h"

namespace {

enum Appearance {
    kComboBox = 0,
    kLedStack,
    kLabeledLedStack,
    kSelector,
    kButtonStack,
    kRotarySwitch,
    kRotaryNoText,
    kUpDownSelect,
};

/// As many choices as a list on the panel offers.
constexpr std::size_t kMaxChoices = MC_LIST_LAST - MC_LIST_FIRST + 1;
constexpr int kPrevious = -1;

std::vector<enum_item> Choices(const Ctl_Combo& list) { return choice_list(list.ChoiceListText()).Choices(kMaxChoices); }

/// A skinned control on the list: on while `onText` is the current choice, choosing it when
/// pressed; or, without an on-text, stepping through the choices in direction `mode`.
CMyBmpCtrl* ChoiceControl(Ctl_Combo& list, const char* bitmap, bool latching, int mode, const std::string& onText) {
    auto* control = new CMyBmpCtrl(bitmap, latching);
    control->SetMapper(std::make_unique<control_mapper_bmc_enum>(*control, &list, mode, onText));
    return control;
}

void Put(CGroup& grid, CVisualOb* child, int row, int column) {
    child->SetFlags(VF_OWNED, true);
    grid.AddChildAt(child, row, column);
}

/// One row per choice: a light or button choosing it, and its text beside it when labelled.
CGroup* Stack(Ctl_Combo& list, const char* bitmap, bool latching, bool labelled) {
    auto* grid = new CGroup();
    int row = 0;
    for (const enum_item& choice : Choices(list)) {
        Put(*grid, ChoiceControl(list, bitmap, latching, 0, choice.text), row, 0);
        if (labelled) Put(*grid, new CMyTextLabel(choice.text, CMyTextLabel::kTransparent, "switch_label"), row, 1);
        ++row;
    }
    return grid;
}

/// Stepping buttons in a row, then the current choice's text.
CGroup* Stepper(Ctl_Combo& list, const std::vector<std::pair<const char*, int>>& buttons) {
    auto* row = new CGroup();
    int column = 0;
    for (const auto& [bitmap, mode] : buttons) Put(*row, ChoiceControl(list, bitmap, false, mode, {}), 0, column++);
    auto* text = new CMyTextLabel({}, CMyTextLabel::kTransparent, "selector_text");
    text->Watch(&list);
    Put(*row, text, 0, column);
    return row;
}

std::vector<std::string> Texts(const Ctl_Combo& list) {
    std::vector<std::string> texts;
    for (const enum_item& choice : Choices(list)) texts.push_back(choice.text);
    return texts;
}

/// The content of an appearance, or null.
CVisualOb* MakeContent(Ctl_Combo& list, int appearance) {
    switch (appearance) {
        case kComboBox: {
            auto* box = new CMyCombobox();
            box->Watch(&list);
            return box;
        }
        case kLedStack: return Stack(list, "led", false, false);
        case kLabeledLedStack: return Stack(list, "led", false, true);
        case kSelector: return Stepper(list, {{"button_sm", control_mapper_bmc_enum::kNext}});
        case kButtonStack: return Stack(list, "button_sm", true, false);
        case kRotarySwitch: return new CRotarySwitch(list, Texts(list));
        case kRotaryNoText: return new CRotarySwitch(list, {});
        case kUpDownSelect:
            return Stepper(list, {{"arrow_left", kPrevious}, {"arrow_right", control_mapper_bmc_enum::kNext}});
        default: return nullptr;
    }
}

}  // namespace

void PopulateCombo(Ctl_Combo& list, Ctl_Wnd& frame) {
    frame.SetFlags(VF_RESIZABLE, true);
    if (CVisualOb* content = MakeContent(list, ModulePlugNumber(list, "Appearance", kComboBox))) frame.AddControl(content);
}
