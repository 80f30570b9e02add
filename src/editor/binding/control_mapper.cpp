/*
 * Carries a control's value to a parameter or a document object and, for the parameter mappers,
 * back again. A move arrives in SetValue, which writes the watched parameter; the change it
 * reports returns through OnParamChanged, and ShowValue updates the control without another write.
 * The menu mapper watches nothing: it acts on a release, and an entry picked from a list it opened
 * comes back later through OnCommand. Choices are parsed afresh from the parameter's text at each
 * use, so a changed list needs no update here.
 */
#include "editor/binding/control_mapper.h"

#include <algorithm>

#include "document/model/CDocOb.h"
#include "document/model/MenuCommands.h"
#include "document/parameters/NumberText.h"
#include "document/parameters/choice_list.h"
#include "document/parameters/generic_parameter.h"
#include "editor/visual/CPopupList.h"

control_mapper_bmc_param::control_mapper_bmc_param(MappedControl& control, generic_parameter* parameter)
    : control_mapper_bmc(control) {
    // With a parameter, Watch calls OnParamChanged at once, so `control` must be ready for
    // ShowValue when the mapper is built.
    Watch(parameter);
}

void control_mapper_bmc_param::SetValue(float value) {
    if (generic_parameter* parameter = Watched()) parameter->SetNormalisedValue(value);
}

float control_mapper_bmc_param::GetValue() { return Watched() != nullptr ? Watched()->NormalisedValue() : 0.0f; }

void control_mapper_bmc_param::BeginEdit() {
    // The parameter itself sends the code, so its other listeners hear of the gesture;
    // ParamWatcher has no case for it and leaves the control alone.
    if (generic_parameter* parameter = Watched()) parameter->Notify(NC_GESTURE_BEGIN);
}

void control_mapper_bmc_param::EndEdit() {
    if (generic_parameter* parameter = Watched()) parameter->Notify(NC_GESTURE_END);
}

std::string control_mapper_bmc_param::GetText() { return Watched() != nullptr ? Watched()->Name() : std::string(); }

void control_mapper_bmc_param::OnParamChanged() { control_.ShowValue(GetValue()); }

float NearerEnd(float position) { return position >= 0.5f ? 1.0f : 0.0f; }

void control_mapper_bmc_ends::SetValue(float value) { control_mapper_bmc_param::SetValue(NearerEnd(value)); }

control_mapper_bmc_enum::control_mapper_bmc_enum(MappedControl& control, generic_parameter* parameter, int mode,
                                                 std::string onText)
    : control_mapper_bmc(control), mode_(mode), onText_(std::move(onText)) {
    // Watch has to run in the body, once mode_ and onText_ are set, because the OnParamChanged it
    // triggers reads both.
    Watch(parameter);
}

void control_mapper_bmc_enum::SetValue(float value) {
    generic_parameter* parameter = Watched();
    if (parameter == nullptr) return;
    if (mode_ == kRange) {
        parameter->SetNormalisedValue(value);
        return;
    }
    if (!onText_.empty()) {
        // Letting go of the chosen entry's button leaves it chosen, and shown so.
        if (value <= 0.0f) {
            control_.ShowValue(GetValue());
            return;
        }
        // The text is a choice's text; the parameter stores that choice's value.
        const choice_list choices(parameter->ChoiceListText());
        for (const enum_item& item : choices.Items()) {
            if (item.text == onText_) {
                parameter->SetValueText(FormatIntText(item.value));
                return;
            }
        }
        // No choice carries this text, so the text itself is handed over for the parameter to
        // interpret.
        parameter->SetValueText(onText_);
        return;
    }
    // OnParamChanged skips stepping buttons, so the press and the release are shown from here.
    // Only the press steps; the release arrives as 0.
    control_.ShowValue(value);
    if (value > 0.0f) Step();
}

void control_mapper_bmc_enum::Step() {
    // SetValue has already returned for a missing parameter, so the pointer can be dereferenced
    // here.
    generic_parameter& parameter = *Watched();
    const choice_list choices(parameter.ChoiceListText());
    const std::vector<enum_item>& items = choices.Items();
    if (items.empty()) return;
    const int current = static_cast<int>(ParseIntText(parameter.ValueText()));
    // The size stands for "not found", when the current value matches no choice.
    std::size_t at = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].value == current) {
            at = i;
            break;
        }
    }
    std::size_t picked;
    // With three choices, next goes 0, 1, 2, 0 and previous goes 2, 1, 0, 2. When the value was
    // not found, `at` is 3: next then picks the first choice and previous the last.
    if (mode_ == kNext) {
        picked = at + 1 < items.size() ? at + 1 : 0;
    } else {
        picked = at > 0 && at < items.size() ? at - 1 : items.size() - 1;
    }
    parameter.SetValueText(FormatIntText(items[picked].value));
}

float control_mapper_bmc_enum::GetValue() {
    const generic_parameter* parameter = Watched();
    if (parameter == nullptr) return 0.0f;
    if (mode_ == kRange) {
        const choice_list choices(parameter->ChoiceListText());
        // A plain list has no position to report, and equal ends would divide by zero; both give
        // 0.
        if (!choices.IsRange() || choices.Max() == choices.Min()) return 0.0f;
        const double value = ParseIntText(parameter->ValueText());
        // The subtraction is done in double, so widely spaced ends cannot overflow an integer. In
        // a range from 0 to 127, the value 64 gives about 0.504.
        return static_cast<float>((value - choices.Min()) / (static_cast<double>(choices.Max()) - choices.Min()));
    }
    // The comparison is on the displayed text and must match exactly, so of several buttons with
    // different texts at most one is on.
    if (!onText_.empty()) return parameter->DisplayText() == onText_ ? 1.0f : 0.0f;
    return 0.0f;
}

std::string control_mapper_bmc_enum::GetText() { return Watched() != nullptr ? Watched()->Name() : std::string(); }

void control_mapper_bmc_enum::OnParamChanged() {
    // A stepping button shows only its own presses.
    if (mode_ == kRange || !onText_.empty()) control_.ShowValue(GetValue());
}

namespace {

/// How many entries a pop-up list of a control can have: as many as there are list ids.
constexpr std::size_t kListEntries = MC_LIST_LAST - MC_LIST_FIRST + 1;

}  // namespace

void control_mapper_bmc_menu::SetValue(float value) {
    if (value != 0.0f) return;
    switch (kind_) {
        case kObjectAction:
            if (object_ != nullptr) object_->OnCommand(MC_OBJECT_ACTION, kViewObjectDefault);
            break;
        case kPanelAction:
            if (object_ != nullptr) object_->OnCommand(MC_PANEL_ACTION, kViewPanel);
            break;
        case kProgramList:
            ShowProgramList();
            break;
        case kPresetFiles:
            ShowPresetFiles();
            break;
        case kPreviousProgram:
        case kNextProgram: {
            generic_parameter* program = object_ != nullptr ? object_->FindParameter("Program", 0) : nullptr;
            if (program == nullptr) return;
            const int current = ParseIntText(program->ValueText());
            // Unlike Step, this stops at the ends: previous at 0 writes 0 again, and next at the
            // maximum writes the maximum again. The outer max below turns a negative maximum into
            // 0.
            const int stepped =
                kind_ == kPreviousProgram ? std::max(current - 1, 0) : std::min(current + 1, program->MaxChoiceValue());
            program->SetValueText(FormatIntText(std::max(stepped, 0)));
            break;
        }
        case kFirstAuxiliary:
            if (auxiliary_ != nullptr) auxiliary_->FirstAction();
            break;
        case kSecondAuxiliary:
            if (auxiliary_ != nullptr) auxiliary_->SecondAction();
            break;
        default:
            break;
    }
}

generic_parameter* control_mapper_bmc_menu::ProgramListParameter() const {
    if (object_ == nullptr) return nullptr;
    generic_parameter* names = object_->FindParameter("Program Name", 0);
    return names != nullptr ? names : object_->FindParameter("Program", 0);
}

void control_mapper_bmc_menu::ShowProgramList() {
    generic_parameter* list = ProgramListParameter();
    generic_parameter* program = object_ != nullptr ? object_->FindParameter("Program", 0) : nullptr;
    if (list == nullptr || menuObject_ == nullptr) return;
    // Without a "Program" parameter the list still opens, with -1 as the value to look for.
    const int current = program != nullptr ? ParseIntText(program->ValueText()) : -1;
    std::vector<CPopupList::Entry> entries;
    int marked = -1;
    for (const enum_item& choice : choice_list(list->ChoiceListText()).Choices(kListEntries)) {
        if (choice.value == current) marked = static_cast<int>(entries.size());
        // The id carries the entry's position, not its value: the third entry gets MC_LIST_FIRST +
        // 2, which OnCommand turns back into index 2. Both must therefore build the list in the
        // same way.
        entries.push_back({MC_LIST_FIRST + static_cast<int>(entries.size()), choice.text});
    }
    // The list opens at the control's lower edge; `marked` is still -1 if no choice has the
    // current value.
    CPopupList::Show(*menuObject_, 0, menuObject_->GetClientRect().bottom, std::move(entries), marked);
}

void control_mapper_bmc_menu::ShowPresetFiles() {
    if (object_ == nullptr || menuObject_ == nullptr) return;
    CPopupList::Show(*menuObject_, 0, menuObject_->GetClientRect().bottom,
                     {{MC_LOAD_BANK, "Load Bank"},
                      {MC_SAVE_BANK, "Save Bank"},
                      {MC_LOAD_INSTRUMENT, "Load Inst"},
                      {MC_SAVE_INSTRUMENT, "Save Inst"}});
}

void control_mapper_bmc_menu::OnCommand(int id) {
    if (object_ == nullptr) return;
    // This range test needs the ids of all four file commands to lie between MC_LOAD_BANK and
    // MC_SAVE_INSTRUMENT.
    if (kind_ == kPresetFiles && id >= MC_LOAD_BANK && id <= MC_SAVE_INSTRUMENT) {
        object_->OnCommand(id, kViewPanel);
        return;
    }
    if (kind_ != kProgramList || id < MC_LIST_FIRST || id > MC_LIST_LAST) return;
    // The list may have changed since it was shown: the entry is looked up again, and the
    // program it names is selected (choosing a name never renames a program).
    generic_parameter* list = ProgramListParameter();
    generic_parameter* program = object_->FindParameter("Program", 0);
    if (list == nullptr || program == nullptr) return;
    const std::vector<enum_item> choices = choice_list(list->ChoiceListText()).Choices(kListEntries);
    const auto index = static_cast<std::size_t>(id - MC_LIST_FIRST);
    // If the list has shrunk, the index can lie past its end, and the pick is dropped.
    if (index < choices.size()) program->SetValueText(FormatIntText(choices[index].value));
}
