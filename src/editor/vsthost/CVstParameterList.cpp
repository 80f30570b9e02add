/*
 * Shows a plug-in's parameters as rows and lets the mouse change them. The names are read once on
 * opening, while values and their texts are asked of the plug-in at each painting. Painting, hit
 * testing and dragging all go through SliderRect and first_, the scroll position, so they agree on
 * where a row stands. A drag writes the value to the plug-in, then reports it through the module;
 * a value-changed notice repaints the list.
 */
#include "editor/vsthost/CVstParameterList.h"

#include <algorithm>

#include "document/model/HostedPluginDocument.h"
#include "editor/visual/ControlPainting.h"
#include "editor/visual/ControlTextStyle.h"

using namespace control_painting;

CVstParameterList::CVstParameterList(Ctl_VST_Plugin& module) : module_(module) {
    SetFlags(VF_FILL_WIDTH, true);
    SetDocObject(&module);
}

void CVstParameterList::Open() {
    if (IsOpen()) return;
    names_.clear();
    const int count = module_.wrapper.ParameterCount();
    names_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names_.push_back(module_.wrapper.ParameterName(i));
    // A reopened list keeps its scroll position as far as the present count allows: with 20
    // parameters first_ may be 0 to 4, with 16 or fewer it is 0.
    first_ = std::clamp(first_, 0, std::max(0, count - kVisibleRows));
    CPaintObject::Open();
}

CVisualOb::Extent CVstParameterList::GetExtent() {
    // Never less than one row, which leaves room for the "(no parameters)" text; 40 parameters
    // give 16 rows, 288 pixels.
    const int rows = std::clamp(module_.wrapper.ParameterCount(), 1, kVisibleRows);
    return {kNameWidth + kSliderWidth + kTextWidth, rows * kRowHeight};
}

// The slider is inset 4 pixels from the row's top and bottom. With first_ at 2, parameter 5 has
// its row at 54 and its slider from 58 to 68.
GfxRect CVstParameterList::SliderRect(int index) const {
    const int top = (index - first_) * kRowHeight;
    return {kNameWidth, top + 4, kNameWidth + kSliderWidth, top + kRowHeight - 4};
}

void CVstParameterList::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    dc.FillRect(client, kFace);
    const Skin::TextStyle style = ControlTextStyle(*this, "control_label");
    const VST_Wrapper& plugin = module_.wrapper;
    if (names_.empty()) {
        dc.Text(style.font, 4, 2, DrawContext::Align::Left, "(no parameters)", kGreyText);
        return;
    }
    const int last = std::min(RowCount(), first_ + kVisibleRows);
    for (int i = first_; i < last; ++i) {
        const int top = (i - first_) * kRowHeight;
        const int textTop = top + (kRowHeight - style.font.TextExtent(names_[static_cast<std::size_t>(i)]).height) / 2;
        dc.Text(style.font, 4, textTop, DrawContext::Align::Left, names_[static_cast<std::size_t>(i)], kText);
        const GfxRect slider = SliderRect(i);
        dc.FillRect(slider, kField);
        DrawBevel(dc, slider, false);
        const float value = std::clamp(plugin.GetParameter(i), 0.0f, 1.0f);
        // One pixel on each side is left to the bevel, and the added half rounds to the nearest
        // pixel. A value of 0.5 fills 59 of the 118 inner pixels, so the bar ends at 170.
        const int filled = slider.left + 1 + static_cast<int>(value * static_cast<float>(slider.Width() - 2) + 0.5f);
        dc.FillRect({slider.left + 1, slider.top + 1, filled, slider.bottom - 1}, kSelection);
        dc.Text(style.font, slider.right + 6, textTop, DrawContext::Align::Left, ValueText(i), kText);
    }
}

std::string CVstParameterList::ValueText(int index) const {
    std::string text = module_.wrapper.ParameterDisplay(index);
    const std::string label = module_.wrapper.ParameterLabel(index);
    if (!label.empty()) text += " " + label;
    return text;
}

void CVstParameterList::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    const int index = first_ + y / kRowHeight;
    // The test for negative y is needed because integer division rounds towards zero: y = -5 would
    // otherwise hit the first row.
    if (y < 0 || index >= std::min(RowCount(), first_ + kVisibleRows)) return;
    const GfxRect slider = SliderRect(index);
    if (x < slider.left || x >= slider.right) return;
    dragged_ = index;
    // With the mouse captured the drag goes on outside the slider, where SetFromSlider holds the
    // value at 0 or 1.
    CaptureMouse();
    SetFromSlider(x);
}

void CVstParameterList::DoMouseMove(unsigned flags, int x, int y) {
    CPaintObject::DoMouseMove(flags, x, y);
    if (dragged_ >= 0) SetFromSlider(x);
}

void CVstParameterList::DoLButtonUp(unsigned flags, int x, int y) {
    dragged_ = -1;
    CPaintObject::DoLButtonUp(flags, x, y);
}

void CVstParameterList::SetFromSlider(int x) {
    const GfxRect slider = SliderRect(dragged_);
    // The inverse of the bar drawn in DrawSelf: x = 170 gives (170 - 110 - 1) / 118 = 0.5.
    const float along = static_cast<float>(x - slider.left - 1) / static_cast<float>(slider.Width() - 2);
    const float value = std::clamp(along, 0.0f, 1.0f);
    module_.wrapper.SetParameter(dragged_, value);
    // As when the plug-in's own editor moves a parameter: the module's listeners hear of it,
    // this list among them.
    module_.Automate(dragged_, value);
}

void CVstParameterList::OnMouseWheel(unsigned flags, int x, int y, int delta) {
    const int limit = std::max(0, RowCount() - kVisibleRows);
    // With every row in view there is nothing to scroll, so the base class gets the wheel.
    if (limit == 0) {
        CPaintObject::OnMouseWheel(flags, x, y, delta);
        return;
    }
    // One row per 40 units, a positive delta going towards the first parameter: 120 moves three
    // rows up.
    first_ = std::clamp(first_ - delta / 40, 0, limit);
    InvalidateRect(GetClientRect());
}

void CVstParameterList::OnNotify(Notifier* source, int code, std::intptr_t data) {
    CPaintObject::OnNotify(source, code, data);
    if (code == NC_VALUE_CHANGED) InvalidateRect(GetClientRect());
}
