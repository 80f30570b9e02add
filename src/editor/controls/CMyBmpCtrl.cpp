/*
 * Shows a value as a position in a skin picture, holding it as 0 to 100 while mappers work in 0 to
 * 1. New values enter through SetValue: with a mapper they go there and the picture waits for
 * ShowValue, without one it moves at once. ComputePosition turns the value into position_, a pixel
 * offset whose meaning depends on the picture type.
 */
#include "editor/controls/CMyBmpCtrl.h"

#include <algorithm>
#include <cmath>

CMyBmpCtrl::CMyBmpCtrl(std::string bitmapName, bool latching) : CSkinnedControl(std::move(bitmapName), latching, 100.0f) {
    SetFlags(VF_TOOLTIP | VF_PARENT_TOOLTIP, true);
}

CMyBmpCtrl::~CMyBmpCtrl() = default;

void CMyBmpCtrl::SetMapper(std::unique_ptr<control_mapper_bmc> mapper) { mapper_ = std::move(mapper); }

void CMyBmpCtrl::SetWrap(float offset, float scale) {
    wrapOffset_ = offset;
    wrapScale_ = scale;
}

void CMyBmpCtrl::Open() {
    CSkinnedControl::Open();
    // Stored directly, because SetValue could write the value back to the mapper it came from.
    if (mapper_ != nullptr) value_ = Clamped(mapper_->GetValue() * 100.0f);
    position_ = ComputePosition();
}

std::string CMyBmpCtrl::GetToolTipText() {
    return mapper_ != nullptr ? mapper_->GetText() : CPaintObject::GetToolTipText();
}

void CMyBmpCtrl::SetValue(float value) {
    value = Clamped(value);
    if (value == value_) return;
    value_ = value;
    // Until the control is open the value is only stored; Open computes the position.
    if (!IsOpen()) return;
    if (mapper_ != nullptr) {
        // The mapper writes the document, which shows the value back through ShowValue.
        mapper_->SetValue(value * 0.01f);
    } else {
        UpdatePosition();
    }
}

void CMyBmpCtrl::ShowValue(float value) {
    value_ = Clamped(value * 100.0f);
    UpdatePosition();
}

int CMyBmpCtrl::FrameOf(float value, int maxFrame) {
    const int percent = static_cast<int>(std::lround(std::clamp(value, 0.0f, 100.0f)));
    // Adding 50 rounds to the nearest frame: with maxFrame 3, 50 percent gives 200 / 100 = 2 and
    // 33 percent gives 149 / 100 = 1.
    return (percent * maxFrame + 50) / 100;
}

int CMyBmpCtrl::ComputePosition() {
    const SkinPicture* bitmap = Bitmap();
    if (bitmap == nullptr) return 0;
    const CAnimBitmap& picture = bitmap->Description();
    const int percent = static_cast<int>(std::lround(value_));
    const int span = picture.rangeEnd - picture.rangeStart;
    switch (picture.type) {
        case kSlider:
            // A vertical slider runs backwards, from rangeEnd at 0 to rangeStart at 100. For a
            // range of 10 to 110, 25 percent gives 35 horizontally and 85 vertically.
            return picture.responseMode != kVertical ? picture.rangeStart + percent * span / 100
                                                     : picture.rangeEnd - percent * span / 100;
        case kAnimation: {
            if (wrapScale_ == 0.0f) return FrameOf(value_, picture.maxFrame) * picture.frameSize.y;
            // With scale 1, offset 0.5 and value 75, g is 1.25 and wraps to 0.25; with maxFrame 7
            // that gives frame 2.
            float g = value_ * 0.01f * wrapScale_ + wrapOffset_;
            if (g < 0.0f) g += 1.0f;
            if (g > 1.0f) g -= 1.0f;
            g = std::clamp(g, 0.0f, 1.0f);
            int frame = static_cast<int>(g * static_cast<float>(picture.maxFrame + 1) + 0.5f);
            // Near the top of the turn the rounding gives maxFrame + 1, which is the first frame
            // again.
            if (frame > picture.maxFrame) frame = 0;
            return frame * picture.frameSize.y;
        }
        case kBarGraph:
            // Here rangeEnd is the length of one segment. With 9 segments, rangeEnd 4, rangeStart
            // 2 and value 50, the result is 5 * 4 + 2 - 1 = 21.
            return static_cast<int>(static_cast<float>(picture.segmentCount + 1) * value_ / 100.0f) * picture.rangeEnd +
                   picture.rangeStart - 1;
        default:
            return 0;
    }
}

void CMyBmpCtrl::UpdatePosition() {
    if (MovePosition()) InvalidateRect(GetClientRect());
}

void CMyBmpCtrl::DrawSelf(DrawContext& dc) {
    const SkinPicture* bitmap = Bitmap();
    if (!IsOpen() || bitmap == nullptr || DrawFrameOrBar(dc)) return;
    const CAnimBitmap& picture = bitmap->Description();
    if (picture.type != kSlider) return;
    bitmap->Draw(dc, 0, 0, bitmap->FrameWidth(), bitmap->FrameHeight(), 0, 0);
    const ArchiveRect& handle = picture.handleRect;
    const int handleWidth = handle.right - handle.left;
    const int handleHeight = handle.bottom - handle.top;
    if (picture.responseMode != kVertical) {
        bitmap->Draw(dc, position_, handle.top, handleWidth, handleHeight, handle.left, handle.top);
    } else if (position_ >= 0) {
        bitmap->Draw(dc, handle.left, position_, handleWidth, handleHeight, handle.left, handle.top);
    } else {
        // The handle sticks out above the top edge: at position_ -3 it is drawn at 0, 3 pixels
        // shorter, with its first 3 rows skipped.
        bitmap->Draw(dc, handle.left, 0, handleWidth, handleHeight + position_, handle.left, handle.top - position_);
    }
}

void CMyBmpCtrl::Step() {
    const int last = Bitmap()->MaxFrame();
    if (last <= 0) return;  // one frame: nothing to step to
    const float start = value_;
    do {
        const int before = position_;
        int next = FrameOf(std::min(value_, fullScale_), last) + 1;
        if (next > last) next = 0;
        // With `last` 3, the steps set 33, 66, 100 and then 0, which FrameOf maps back to frames
        // 1, 2, 3 and 0.
        SetValue(static_cast<float>(next * 100 / last));
        if (position_ != before) break;
    } while (value_ != start);
}

void CMyBmpCtrl::BeginEdit() {
    if (mapper_ != nullptr) mapper_->BeginEdit();
}

void CMyBmpCtrl::EndEdit() {
    if (mapper_ != nullptr) mapper_->EndEdit();
}

void CMyBmpCtrl::OnCommand(int id, int x, int y) {
    if (mapper_ != nullptr) mapper_->OnCommand(id);
}
