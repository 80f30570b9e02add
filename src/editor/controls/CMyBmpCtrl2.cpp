#include "editor/controls/CMyBmpCtrl2.h"

#include <cmath>

#include "editor/skins/Skin.h"
#include "editor/skins/SkinManager.h"

CMyBmpCtrl2::CMyBmpCtrl2(std::string bitmapName, bool latching) : CSkinnedControl(std::move(bitmapName), latching, 1.0f) {}

Skin* CMyBmpCtrl2::GetSkin() {
    Skin* skin = CSkinnedControl::GetSkin();
    return skin != nullptr ? skin->Manager().GetSkinByName("global") : nullptr;
}

void CMyBmpCtrl2::Open() {
    CSkinnedControl::Open();
    value_ = Clamped(animationPosition_.GetValue());
    position_ = ComputePosition();
}

void CMyBmpCtrl2::SetValue(float value) {
    value = Clamped(value);
    if (value == value_) return;
    value_ = value;
    if (!IsOpen()) return;
    animationPosition_.SetValue(value);
    // A feature need not tell its controls of a value they wrote themselves.
    OnPositionChanged();
}

void CMyBmpCtrl2::OnPositionChanged() {
    value_ = Clamped(animationPosition_.GetValue());
    if (MovePosition()) InvalidateRect(GetClientRect());
}

int CMyBmpCtrl2::ComputePosition() {
    const SkinPicture* bitmap = Bitmap();
    if (bitmap == nullptr) return 0;
    const CAnimBitmap& picture = bitmap->Description();
    switch (picture.type) {
        case kAnimation:
            return static_cast<int>(std::floor(static_cast<float>(picture.maxFrame) * value_ + 0.5f)) * picture.frameSize.y;
        case kBarGraph:
            // A continuous bar, not whole segments.
            return static_cast<int>(static_cast<float>(picture.segmentCount + 1) * value_ * static_cast<float>(picture.rangeEnd) +
                                    static_cast<float>(picture.rangeStart) - 1.0f + 0.5f);
        default:
            return 0;
    }
}

void CMyBmpCtrl2::Step() {
    // On to the next frame, after the last back to the first; a single frame (last 0) is
    // always the last, so the division below never meets a 0.
    const int last = Bitmap()->MaxFrame();
    const int frame = static_cast<int>(std::floor(static_cast<float>(last) * value_ + 0.5f));
    SetValue(frame >= last ? 0.0f : static_cast<float>(frame + 1) / static_cast<float>(last));
}

void CMyBmpCtrl2::DrawSelf(DrawContext& dc) { DrawFrameOrBar(dc); }

bool CMyBmpCtrl2::GetProperty(int index, std::string& name, generic_control*& control) {
    if (index != 0) return false;
    name = "Animation Position";
    control = &animationPosition_;
    return true;
}
