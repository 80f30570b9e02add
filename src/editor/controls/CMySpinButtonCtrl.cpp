/*
 * Steps a whole-number position with the mouse or the keys and writes it to the watched parameter
 * as text. Clicks and keys meet in Step, which keeps the range; OnParamChanged reads the position
 * back from the parameter's text. The arrow being held is remembered only for drawing.
 */
#include "editor/controls/CMySpinButtonCtrl.h"

#include <algorithm>

#include "document/parameters/NumberText.h"
#include "document/parameters/generic_parameter.h"
#include "editor/visual/ControlPainting.h"

using namespace control_painting;

int CMySpinButtonCtrl::Lower() const { return Watched() != nullptr ? Watched()->MinChoiceValue() : 1; }

int CMySpinButtonCtrl::Upper() const { return Watched() != nullptr ? Watched()->MaxChoiceValue() : 128; }

void CMySpinButtonCtrl::OnParamChanged() {
    if (const generic_parameter* parameter = Watched()) position_ = ParseIntText(parameter->ValueText());
    InvalidateRect(GetClientRect());
}

void CMySpinButtonCtrl::OnEditableChanged() {
    const generic_parameter* parameter = Watched();
    // Without a parameter the flag is cleared, so the arrows work on their own position.
    SetFlags(VF_DISABLED, parameter != nullptr && !parameter->IsEditable());
    InvalidateRect(GetClientRect());
}

void CMySpinButtonCtrl::Step(int step) {
    const int lower = Lower();
    // std::clamp needs a lower bound no greater than the upper one, so a reversed range shrinks to
    // its lower end.
    const int upper = std::max(lower, Upper());
    const int position = std::clamp(position_ + step, lower, upper);
    // At the end of the range nothing is written: 128 + 1 is clamped back to 128 in a range of 1
    // to 128.
    if (position == position_) return;
    position_ = position;
    InvalidateRect(GetClientRect());
    if (generic_parameter* parameter = Watched()) parameter->SetValueText(FormatIntText(position));
}

void CMySpinButtonCtrl::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    const int middle = client.Height() / 2;
    const GfxRect up{0, 0, client.right, middle};
    const GfxRect down{0, middle, client.right, client.bottom};
    const std::uint32_t arrow = (Flags() & VF_DISABLED) != 0 ? kGreyText : kText;
    dc.FillRect(client, kFace);
    DrawBevel(dc, up, held_ != 1);
    DrawBevel(dc, down, held_ != -1);
    DrawArrow(dc, up, true, arrow);
    DrawArrow(dc, down, false, arrow);
}

void CMySpinButtonCtrl::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    if ((Flags() & VF_DISABLED) != 0) return;
    SetFocus();
    CaptureMouse();
    // The split matches DrawSelf: in a height of 22, y = 10 is the upper arrow and y = 11 the
    // lower. The step follows at once, without waiting for the release.
    held_ = y < GetClientRect().Height() / 2 ? 1 : -1;
    Step(held_);
    InvalidateRect(GetClientRect());
}

void CMySpinButtonCtrl::DoLButtonUp(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonUp(flags, x, y);
    // Cleared even when the control has been disabled since the press, so no arrow stays drawn as
    // held.
    held_ = 0;
    InvalidateRect(GetClientRect());
}

void CMySpinButtonCtrl::DoKeyDown(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyDown(key, repeat, flags);
    if ((Flags() & VF_DISABLED) != 0) return;
    if (key == kKeyUp) Step(1);
    if (key == kKeyDown) Step(-1);
}
