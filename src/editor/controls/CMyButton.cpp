/*
 * Paints a captioned push button and reports its state. The momentary base class handles the
 * presses; the Switch override here passes each new value on, in turn, to the watched parameter,
 * the mapper and position_. The parameter and the mapper may be absent, while position_ is a
 * member and gets every value.
 */
#include "editor/controls/CMyButton.h"

#include "document/parameters/generic_parameter.h"
#include "editor/visual/ControlPainting.h"
#include "editor/visual/ControlTextStyle.h"

using namespace control_painting;

namespace {

const char* const kFont = "control_edit";

}  // namespace

CMyButton::CMyButton(std::string caption) : caption_(std::move(caption)) {}

CMyButton::~CMyButton() = default;

void CMyButton::SetMapper(std::unique_ptr<control_mapper_bmc> mapper) { mapper_ = std::move(mapper); }

CVisualOb::Extent CMyButton::GetExtent() {
    if (caption_.empty()) return {20, 15};
    const GfxFont::Extent text = ControlTextStyle(*this, kFont).font.TextExtent(caption_);
    // The centred caption keeps 4 pixels at each side and 2 above and below: a text of 40 x 12
    // makes a button of 48 x 16.
    return {text.width + 8, text.height + 4};
}

void CMyButton::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    dc.FillRect(client, kFace);
    DrawBevel(dc, client, !IsPressed());
    const EditorInput* input = GetInput();
    // The focus shows as a second, sunken bevel 2 pixels inside the frame.
    if (input != nullptr && input->focus == this) {
        DrawBevel(dc, {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2}, false);
    }
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    // Moves the caption one pixel right and down while pressed, along with the sunken bevel.
    const int shift = IsPressed() ? 1 : 0;
    const int top = (client.Height() - font.TextExtent(caption_).height) / 2 + shift;
    const bool disabled = (Flags() & VF_DISABLED) != 0;
    dc.Text(font, client.Width() / 2 + shift, top, DrawContext::Align::Centre, caption_, disabled ? kGreyText : kText);
}

void CMyButton::Switch(float value) {
    InvalidateRect(GetClientRect());
    if (generic_parameter* parameter = Watched()) parameter->SetNormalisedValue(value);
    if (mapper_ != nullptr) mapper_->SetValue(value);
    position_.SetValue(value);
}

void CMyButton::DoLButtonDown(unsigned flags, int x, int y) {
    // A disabled button takes no focus, but the base class still gets the click.
    if ((Flags() & VF_DISABLED) == 0) SetFocus();
    CMomentaryControl::DoLButtonDown(flags, x, y);
}

void CMyButton::OnKillFocus() {
    CMomentaryControl::OnKillFocus();
    // Repaints to take the inner focus bevel away.
    InvalidateRect(GetClientRect());
}

void CMyButton::OnCommand(int id, int x, int y) {
    // Without a mapper there is no list to answer, and the command is dropped.
    if (mapper_ != nullptr) mapper_->OnCommand(id);
}

bool CMyButton::GetProperty(int index, std::string& name, generic_control*& control) {
    if (index != 0) return false;
    name = "Position";
    control = &position_;
    return true;
}
