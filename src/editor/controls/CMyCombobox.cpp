/*
 * Shows and sets a parameter through its list of choices. No current choice is stored here:
 * Choices and Selected read the parameter anew at each call, so drawing, keys and the popup list
 * work from the same value. A popup entry comes back as a command id; it and the arrow keys end in
 * Choose, which writes the value as text. Choose does not repaint, that is left to OnParamChanged.
 */
#include "editor/controls/CMyCombobox.h"

#include <algorithm>

#include "document/model/MenuCommands.h"
#include "document/parameters/NumberText.h"
#include "document/parameters/generic_parameter.h"
#include "editor/visual/ControlPainting.h"
#include "editor/visual/CPopupList.h"
#include "editor/visual/ControlTextStyle.h"

using namespace control_painting;

namespace {

const char* const kFont = "control_edit";
/// The width of the drop button at the right.
constexpr int kButtonWidth = 14;
// The number of command ids set aside for list entries, both ends included. Choices passes it on
// as the limit, so that the ids given out in OpenList stay within MC_LIST_LAST.
constexpr std::size_t kListEntries = MC_LIST_LAST - MC_LIST_FIRST + 1;

}  // namespace

std::vector<enum_item> CMyCombobox::Choices() const {
    const generic_parameter* parameter = Watched();
    if (parameter == nullptr) return {};
    return choice_list(parameter->ChoiceListText()).Choices(kListEntries);
}

// Looks for the choice by its value, not its place: with the values 0, 5 and 10, a parameter text
// of "5" gives index 1. Of several choices with the same value the first counts. The result is -1
// without a parameter or a match, so callers must check it before indexing.
int CMyCombobox::Selected() {
    const generic_parameter* parameter = Watched();
    if (parameter == nullptr) return -1;
    const int value = ParseIntText(parameter->ValueText());
    const std::vector<enum_item> choices = Choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].value == value) return static_cast<int>(i);
    }
    return -1;
}

std::string CMyCombobox::SelectedText() {
    const int selected = Selected();
    return selected >= 0 ? Choices()[static_cast<std::size_t>(selected)].text : std::string();
}

bool CMyCombobox::HasFocus() {
    const EditorInput* input = GetInput();
    return input != nullptr && input->focus == this;
}

CVisualOb::Extent CMyCombobox::GetExtent() {
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    // At least six average characters wide, so the field keeps a usable width when the choices are
    // short or there are none.
    int width = font.AverageCharSize().width * 6;
    for (const enum_item& choice : Choices()) width = std::max(width, font.TextExtent(choice.text).width);
    // "Mg" has a tall letter and one that reaches below the line, so the height does not depend on
    // the choices' texts.
    return {width + kButtonWidth + 6, font.TextExtent("Mg").height + 6};
}

void CMyCombobox::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    const bool disabled = (Flags() & VF_DISABLED) != 0;
    dc.FillRect(client, kField);
    DrawBevel(dc, client, false);
    const GfxRect button{client.right - kButtonWidth - 1, 1, client.right - 1, client.bottom - 1};
    dc.FillRect(button, kFace);
    DrawBevel(dc, button, true);
    DrawArrow(dc, button, false, disabled ? kGreyText : kText);
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    const std::string text = SelectedText();
    const int top = (client.Height() - font.TextExtent("Mg").height) / 2;
    const bool focused = HasFocus();
    dc.Save();
    // Keeps a long text off the drop button; the Restore below lifts the clip again.
    dc.Clip({2, 2, button.left - 1, client.bottom - 2});
    if (focused) dc.FillRect({2, 2, button.left - 1, client.bottom - 2}, kSelection);
    dc.Text(font, 3, top, DrawContext::Align::Left, text, disabled ? kGreyText : focused ? kSelectedText : kText);
    dc.Restore();
}

void CMyCombobox::OpenList() {
    if ((Flags() & VF_DISABLED) != 0) return;
    std::vector<CPopupList::Entry> entries;
    for (const enum_item& choice : Choices()) {
        // The size before the push is the entry's index, so the ids run on from MC_LIST_FIRST in
        // the order of the choices. OnCommand relies on this when it subtracts MC_LIST_FIRST.
        entries.push_back({MC_LIST_FIRST + static_cast<int>(entries.size()), choice.text});
    }
    CPopupList::Show(*this, 0, GetClientRect().bottom, std::move(entries), Selected());
}

void CMyCombobox::Choose(int index) {
    generic_parameter* parameter = Watched();
    const std::vector<enum_item> choices = Choices();
    // The index may come from a list opened earlier, and the parameter or its choices can have
    // changed since; one that no longer fits is ignored.
    if (parameter == nullptr || index < 0 || index >= static_cast<int>(choices.size())) return;
    parameter->SetValueText(FormatIntText(choices[static_cast<std::size_t>(index)].value));
}

void CMyCombobox::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    if ((Flags() & VF_DISABLED) != 0) return;
    SetFocus();
    OpenList();
}

void CMyCombobox::DoKeyDown(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyDown(key, repeat, flags);
    if ((Flags() & VF_DISABLED) != 0) return;
    const int selected = Selected();
    // Is -1 without choices, and then neither key acts. When the value matches no choice, Selected
    // is -1 too: Down then picks entry 0 and Up does nothing.
    const int last = static_cast<int>(Choices().size()) - 1;
    if (key == kKeyDown && selected < last) Choose(selected + 1);
    if (key == kKeyUp && selected > 0) Choose(selected - 1);
}

void CMyCombobox::DoChar(int key, int repeat, unsigned flags) {
    // Space is used up here and does not reach the base class. OpenList itself checks for a
    // disabled control.
    if (key == kKeySpace) {
        OpenList();
        return;
    }
    CPaintObject::DoChar(key, repeat, flags);
}

void CMyCombobox::OnCommand(int id, int x, int y) { Choose(id - MC_LIST_FIRST); }

void CMyCombobox::OnParamChanged() { InvalidateRect(GetClientRect()); }

void CMyCombobox::OnListChanged() { InvalidateRect(GetClientRect()); }

void CMyCombobox::OnKillFocus() {
    CPaintObject::OnKillFocus();
    // Repaints because the selection colour behind the text is shown only with the focus.
    InvalidateRect(GetClientRect());
}
