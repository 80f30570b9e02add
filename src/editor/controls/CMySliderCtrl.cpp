/*
 * Turns mouse and keyboard input into a thumb place, and that place into the watched parameter's
 * normalised value. MoveTo is the one path by which the user changes both; OnParamChanged takes
 * the other direction and only updates the picture. ThumbTop and PositionAt convert between places
 * and pixels for drawing and dragging, both resting on Travel.
 */
#include "editor/controls/CMySliderCtrl.h"

#include <algorithm>
#include <cmath>

#include "document/parameters/generic_parameter.h"
#include "editor/visual/ControlPainting.h"

using namespace control_painting;

namespace {

constexpr int kMaximum = 100;
constexpr int kTickEvery = 10;
constexpr int kThumbHeight = 8;
constexpr int kEnd = 4;  // space above and below the travel

}  // namespace

// A client 56 pixels high leaves 56 - 8 - 8 = 40 pixels of travel. The floor of 1 keeps the
// division in PositionAt valid for a control without height.
int CMySliderCtrl::Travel() { return std::max(1, GetClientRect().Height() - 2 * kEnd - kThumbHeight); }

int CMySliderCtrl::ThumbTop(int position) { return kEnd + position * Travel() / kMaximum; }

// Adding half the travel rounds to the nearest place: with a travel of 40, a top edge at 24 gives
// (2000 + 20) / 40 = 50. A pixel then spans 2.5 places, so the mouse cannot reach each one, while
// the keys can.
int CMySliderCtrl::PositionAt(int thumbTop) {
    const int travel = Travel();
    return std::clamp(((thumbTop - kEnd) * kMaximum + travel / 2) / travel, 0, kMaximum);
}

void CMySliderCtrl::OnParamChanged() {
    const generic_parameter* parameter = Watched();
    if (parameter == nullptr) return;
    // Place 0 is the top, so the value is mirrored: 0.25 gives place 75.
    const int position = static_cast<int>(std::lround(kMaximum - parameter->NormalisedValue() * kMaximum));
    if (position == position_) return;
    position_ = std::clamp(position, 0, kMaximum);
    InvalidateRect(GetClientRect());
}

void CMySliderCtrl::MoveTo(int position) {
    position = std::clamp(position, 0, kMaximum);
    if (position == position_) return;
    // The place is stored before the parameter is written, so a change reported back through
    // OnParamChanged finds the same place and stops there. Place 25 writes 0.75.
    position_ = position;
    InvalidateRect(GetClientRect());
    if (generic_parameter* parameter = Watched()) {
        parameter->SetNormalisedValue(static_cast<float>(kMaximum - position) * 0.01f);
    }
}

void CMySliderCtrl::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    const int middle = client.Width() / 3;
    // The channel, the ticks on the right, then the thumb.
    const GfxRect channel{middle - 2, kEnd + kThumbHeight / 2 - 2, middle + 2, kEnd + Travel() + kThumbHeight / 2 + 2};
    dc.FillRect(channel, kField);
    DrawBevel(dc, channel, false);
    for (int tick = 0; tick <= kMaximum; tick += kTickEvery) {
        // Half the thumb's height puts each tick level with the thumb's centre at that place.
        const int y = ThumbTop(tick) + kThumbHeight / 2;
        dc.FillRect({middle + 9, y, middle + 13, y + 1}, kText);
    }
    const int top = ThumbTop(position_);
    const GfxRect thumb{middle - 6, top, middle + 7, top + kThumbHeight};
    dc.FillRect(thumb, kFace);
    DrawBevel(dc, thumb, true);
    const EditorInput* input = GetInput();
    if (input != nullptr && input->focus == this) dc.FillRect({middle - 3, top + 3, middle + 4, top + 5}, kSelection);
}

void CMySliderCtrl::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    if ((Flags() & VF_DISABLED) != 0) return;
    SetFocus();
    CaptureMouse();
    // The gesture opens before the first MoveTo, so that a jump of the thumb belongs to it as
    // well.
    if (generic_parameter* parameter = Watched()) parameter->Notify(NC_GESTURE_BEGIN);
    dragging_ = true;
    const int top = ThumbTop(position_);
    if (y < top || y >= top + kThumbHeight) MoveTo(PositionAt(y - kThumbHeight / 2));
    // Taken after the jump, because the thumb may have stopped at an end: a press at y = 2 moves
    // it to top edge 4, and the grip becomes -2. Later moves subtract the grip, so the thumb keeps
    // its distance to the mouse.
    grip_ = y - ThumbTop(position_);
    InvalidateRect(GetClientRect());
}

void CMySliderCtrl::DoMouseMove(unsigned flags, int x, int y) {
    CPaintObject::DoMouseMove(flags, x, y);
    if (dragging_) MoveTo(PositionAt(y - grip_));
}

void CMySliderCtrl::DoLButtonUp(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonUp(flags, x, y);
    // A press on a disabled slider starts no drag, so its release must not end a gesture.
    if (!dragging_) return;
    dragging_ = false;
    if (generic_parameter* parameter = Watched()) parameter->Notify(NC_GESTURE_END);
}

void CMySliderCtrl::DoKeyDown(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyDown(key, repeat, flags);
    if ((Flags() & VF_DISABLED) != 0) return;
    switch (key) {
        case kKeyUp:
        case kKeyRight: MoveTo(position_ - 1); break;
        case kKeyDown:
        case kKeyLeft: MoveTo(position_ + 1); break;
        case kKeyHome: MoveTo(0); break;
        case kKeyEnd: MoveTo(kMaximum); break;
        default: break;
    }
}
