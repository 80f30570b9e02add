/*
 * Shows a value between 0 and the full scale through a skin picture, and lets that picture's
 * description decide how the mouse and keys change it. Press and Release bracket an edit for the
 * mouse and for Space on a button; moves in between go through Dragged, whose result is handed to
 * SetValue. The picture is looked up on first use, and the handlers check that it exists before
 * they rely on its response mode.
 */
#include "editor/controls/CSkinnedControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/skins/Skin.h"

namespace {

/// Share of the full scale per pixel of a straight drag, and with Ctrl held.
constexpr float kDragStep = 0.005f;
constexpr float kFineDragStep = 0.001f;
/// Share of the full scale per key press.
constexpr float kKeyStep = 0.01f;
/// Share of the full scale a rotary drag turns per radian at the rim, and moves per pixel
/// straight along the centre line.
constexpr float kTurnStep = 0.2f;
constexpr float kStraightStep = 0.01f;

}  // namespace

CSkinnedControl::CSkinnedControl(std::string bitmapName, bool latching, float fullScale)
    : fullScale_(fullScale), latching_(latching), bitmapName_(std::move(bitmapName)) {}

float CSkinnedControl::Clamped(float value) const { return std::clamp(value, 0.0f, fullScale_); }

const SkinPicture* CSkinnedControl::Bitmap() {
    // The result is remembered even when the skin has no such picture, so the search is not
    // repeated. Only a missing skin leaves the question open.
    if (!bitmapLooked_) {
        Skin* skin = GetSkin();
        if (skin == nullptr) return nullptr;  // not in a tree yet: look again later
        bitmap_ = skin->GetBitmap(bitmapName_, BitmapMode());
        bitmapLooked_ = true;
    }
    return bitmap_;
}

void CSkinnedControl::Open() {
    Bitmap();
    if (bitmap_ != nullptr && bitmap_->Description().type == kBarGraph) SetFlags(VF_HIT_CHILDREN, true);
    CPaintObject::Open();
}

CVisualOb::Extent CSkinnedControl::GetExtent() {
    const SkinPicture* bitmap = Bitmap();
    // Without a picture the control still takes up 20 by 20 pixels.
    if (bitmap == nullptr) return {20, 20};
    return {bitmap->FrameWidth(), bitmap->FrameHeight()};
}

bool CSkinnedControl::MovePosition() {
    const int position = ComputePosition();
    // The answer tells whether the displayed place changed, since many small value changes fall on
    // the same one.
    if (position == position_) return false;
    position_ = position;
    return true;
}

void CSkinnedControl::DrawPart(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY) {
    bitmap_->Draw(dc, x, y, width, height, srcX, srcY);
}

bool CSkinnedControl::DrawFrameOrBar(DrawContext& dc) {
    const SkinPicture* bitmap = Bitmap();
    if (!IsOpen() || bitmap == nullptr) return false;
    const int width = bitmap->FrameWidth();
    const int height = bitmap->FrameHeight();
    switch (bitmap->Description().type) {
        case kAnimation:
            // The position serves directly as the source row, so for an animation it is a pixel
            // offset into the frames stacked in the picture, not a frame number.
            DrawPart(dc, 0, 0, width, height, 0, position_);
            return true;
        case kBarGraph: {
            // The lit picture below the position, the unlit one (the second frame) above it.
            const int lit = std::clamp(position_, 0, height);
            // With a height of 50 and a position of 20, the lower 20 rows come from source row 30,
            // and the upper 30 rows from row 50, where the second frame begins.
            DrawPart(dc, 0, height - lit, width, lit, 0, height - lit);
            DrawPart(dc, 0, 0, width, height - lit, 0, height);
            return true;
        }
        default:
            return false;
    }
}

// Callers must have checked that Bitmap() is not null. The edit begins before the value changes,
// so a button's switch or a step lies inside it. The other modes change nothing yet and only
// forget which way the last drag leaned.
void CSkinnedControl::Press() {
    const int mode = Bitmap()->Description().responseMode;
    BeginEdit();
    pressed_ = true;
    if (mode == kButton) {
        SetValue(latching_ && value_ != 0.0f ? 0.0f : fullScale_);
    } else if (mode == kStepping) {
        Step();
    } else {
        dragMemory_ = 0.0f;
    }
}

void CSkinnedControl::Release() {
    // Keeps EndEdit paired with BeginEdit when a release arrives without a press. A momentary
    // button returns to 0 before the edit ends.
    if (!pressed_) return;
    pressed_ = false;
    if (Bitmap()->Description().responseMode == kButton && !latching_) SetValue(0.0f);
    EndEdit();
}

void CSkinnedControl::DoLButtonDown(unsigned flags, int x, int y) {
    if (Bitmap() != nullptr && (Flags() & VF_DISABLED) == 0) {
        CaptureMouse();
        // The first move is measured from this point.
        lastX_ = x;
        lastY_ = y;
        Press();
    }
    CPaintObject::DoLButtonDown(flags, x, y);
}

void CSkinnedControl::DoLButtonUp(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonUp(flags, x, y);
    if (Bitmap() != nullptr) Release();
}

float CSkinnedControl::Dragged(unsigned flags, int x, int y) {
    const int mode = bitmap_->Description().responseMode;
    const float step = ((flags & kMouseControl) != 0 ? kFineDragStep : kDragStep) * fullScale_;
    // Screen y grows downwards, hence the minus: 10 pixels up add 0.05 of the full scale, or 0.01
    // with Ctrl.
    if (mode == kVertical) return value_ - step * static_cast<float>(y - lastY_);
    if (mode == kHorizontal) return value_ + step * static_cast<float>(x - lastX_);
    if (mode != kRotary) return value_;

    // Around the centre: circling near the rim turns the knob, dragging straight up or down
    // near the vertical centre line moves it by the distance.
    const GfxRect client = GetClientRect();
    // At least 1, as both sizes are divided by below.
    const float width = static_cast<float>(std::max(client.Width(), 1));
    const float height = static_cast<float>(std::max(client.Height(), 1));
    const float x0 = static_cast<float>(lastX_) - width / 2;
    const float y0 = static_cast<float>(lastY_) - height / 2;
    const float x1 = static_cast<float>(x) - width / 2;
    const float y1 = static_cast<float>(y) - height / 2;
    float turn = std::atan2(y1, x1) - std::atan2(y0, x0);
    // Crossing the left side makes the angle jump by a full circle: from 3.1 to -3.1 is -6.2 at
    // first, and about 0.08 after the correction.
    if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
    if (turn <= -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
    // Weakens turning near the centre, where a small move sweeps a wide angle. In a 40 by 40
    // control the factor is 1 in a corner and 0.5 at the middle of an edge.
    const float reach = std::min(1.0f, 2 * (std::fabs(x1) + std::fabs(y1)) / (width + height));
    const float amount = kTurnStep * fullScale_ * reach * turn;
    const float vertical = std::max(0.0f, 1.0f - 2 * std::fabs(x1) / width);
    const float straight = kStraightStep * fullScale_ * (y1 - y0);
    // A running vote between -1 and 1 on whether the drag is circling or straight, so that one
    // stray move does not switch a settled drag. From nearly 1, votes for straight give about 0.5,
    // 0.125 and -0.16, which means the third one switches. A fresh drag starts at 0 and follows
    // its first move.
    dragMemory_ = std::fabs(vertical * straight) < std::fabs(amount) ? 0.75f * dragMemory_ + 0.25f
                                                                     : 0.75f * dragMemory_ - 0.25f;
    return dragMemory_ > 0.0f ? value_ + amount : value_ - straight;
}

void CSkinnedControl::DoMouseMove(unsigned flags, int x, int y) {
    CPaintObject::DoMouseMove(flags, x, y);
    EditorInput* input = GetInput();
    if (input == nullptr || input->capture != this || Bitmap() == nullptr) return;
    const float value = Dragged(flags, x, y);
    // Stored on each move, so the next one adds only its own distance to the current value.
    lastX_ = x;
    lastY_ = y;
    SetValue(value);
}

void CSkinnedControl::DoKeyDown(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyDown(key, repeat, flags);
    const SkinPicture* bitmap = Bitmap();
    if (bitmap == nullptr) return;
    const int mode = bitmap->Description().responseMode;
    if (mode == kButton) {
        // A held key repeats; without these checks a latching button would flip on and off until
        // Space is let go.
        if (key == kKeySpace && repeat <= 1 && !pressed_) Press();
        return;
    }
    // Modes numbered after kRotary do not respond to the arrow keys.
    if (mode > kRotary) return;
    if (key == kKeyUp || key == kKeyRight) SetValue(value_ + kKeyStep * fullScale_);
    if (key == kKeyDown || key == kKeyLeft) SetValue(value_ - kKeyStep * fullScale_);
}

void CSkinnedControl::DoKeyUp(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyUp(key, repeat, flags);
    // Ends the press that Space began in DoKeyDown; in the other modes Space starts none.
    if (Bitmap() != nullptr && key == kKeySpace && Bitmap()->Description().responseMode == kButton) Release();
}
