#include "editor/controls/CMyBmpCtrl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/skins/Skin.h"
#include "editor/skins/SkinPicture.h"

namespace {

constexpr float kOn = 100.0f;
constexpr float kOff = 0.0f;
/// Value per pixel of a straight drag on the 0 ... 100 scale, and with Ctrl held.
constexpr float kDragStep = 0.5f;
constexpr float kFineDragStep = 0.1f;
/// Value per key press.
constexpr float kKeyStep = 1.0f;

float Clamped(float value) { return std::clamp(value, kOff, kOn); }

}  // namespace

CMyBmpCtrl::CMyBmpCtrl(std::string bitmapName, bool latching)
    : latching_(latching), bitmapName_(std::move(bitmapName)) {
    SetFlags(VF_TOOLTIP | VF_PARENT_TOOLTIP, true);
}

CMyBmpCtrl::~CMyBmpCtrl() = default;

void CMyBmpCtrl::SetMapper(std::unique_ptr<control_mapper_bmc> mapper) { mapper_ = std::move(mapper); }

void CMyBmpCtrl::SetWrap(float offset, float scale) {
    wrapOffset_ = offset;
    wrapScale_ = scale;
}

const SkinPicture* CMyBmpCtrl::Bitmap() {
    if (!bitmapLooked_) {
        Skin* skin = GetSkin();
        if (skin == nullptr) return nullptr;  // not in a tree yet: look again later
        bitmap_ = skin->GetBitmap(bitmapName_, SkinPicture::kNormal);
        bitmapLooked_ = true;
    }
    return bitmap_;
}

void CMyBmpCtrl::Open() {
    Bitmap();
    if (bitmap_ != nullptr && bitmap_->Description().type == kBarGraph) SetFlags(VF_HIT_CHILDREN, true);
    CPaintObject::Open();
    if (mapper_ != nullptr) value_ = Clamped(mapper_->GetValue() * 100.0f);
    position_ = ComputePosition();
}

CVisualOb::Extent CMyBmpCtrl::GetExtent() {
    const SkinPicture* bitmap = Bitmap();
    if (bitmap == nullptr) return {20, 20};
    return {bitmap->FrameWidth(), bitmap->FrameHeight()};
}

std::string CMyBmpCtrl::GetToolTipText() {
    return mapper_ != nullptr ? mapper_->GetText() : CPaintObject::GetToolTipText();
}

void CMyBmpCtrl::SetValue(float value) {
    value = Clamped(value);
    if (value == value_) return;
    value_ = value;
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
    const int percent = static_cast<int>(std::lround(Clamped(value)));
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
            return picture.responseMode != kVertical ? picture.rangeStart + percent * span / 100
                                                     : picture.rangeEnd - percent * span / 100;
        case kAnimation: {
            if (wrapScale_ == 0.0f) return FrameOf(value_, picture.maxFrame) * picture.frameSize.y;
            float g = value_ * 0.01f * wrapScale_ + wrapOffset_;
            if (g < 0.0f) g += 1.0f;
            if (g > 1.0f) g -= 1.0f;
            g = std::clamp(g, 0.0f, 1.0f);
            int frame = static_cast<int>(g * static_cast<float>(picture.maxFrame + 1) + 0.5f);
            if (frame > picture.maxFrame) frame = 0;
            return frame * picture.frameSize.y;
        }
        case kBarGraph:
            return static_cast<int>(static_cast<float>(picture.segmentCount + 1) * value_ / 100.0f) * picture.rangeEnd +
                   picture.rangeStart - 1;
        default:
            return 0;
    }
}

void CMyBmpCtrl::UpdatePosition() {
    const int position = ComputePosition();
    if (position == position_) return;
    position_ = position;
    InvalidateRect(GetClientRect());
}

void CMyBmpCtrl::DrawSelf(DrawContext& dc) {
    const SkinPicture* bitmap = Bitmap();
    if (!IsOpen() || bitmap == nullptr) return;
    const CAnimBitmap& picture = bitmap->Description();
    const int width = bitmap->FrameWidth();
    const int height = bitmap->FrameHeight();
    switch (picture.type) {
        case kAnimation:
            bitmap->Draw(dc, 0, 0, width, height, 0, position_);
            break;
        case kBarGraph: {
            // The lit picture below the position, the unlit one (the second frame) above it.
            const int lit = std::clamp(position_, 0, height);
            bitmap->Draw(dc, 0, height - lit, width, lit, 0, height - lit);
            bitmap->Draw(dc, 0, 0, width, height - lit, 0, height);
            break;
        }
        case kSlider: {
            bitmap->Draw(dc, 0, 0, width, height, 0, 0);
            const ArchiveRect& handle = picture.handleRect;
            const int handleWidth = handle.right - handle.left;
            const int handleHeight = handle.bottom - handle.top;
            if (picture.responseMode != kVertical) {
                bitmap->Draw(dc, position_, handle.top, handleWidth, handleHeight, handle.left, handle.top);
            } else if (position_ >= 0) {
                bitmap->Draw(dc, handle.left, position_, handleWidth, handleHeight, handle.left, handle.top);
            } else {
                bitmap->Draw(dc, handle.left, 0, handleWidth, handleHeight + position_, handle.left, handle.top - position_);
            }
            break;
        }
        default:
            break;
    }
}

void CMyBmpCtrl::Press() {
    const SkinPicture* bitmap = Bitmap();
    const int mode = bitmap->Description().responseMode;
    if (mapper_ != nullptr) mapper_->BeginEdit();
    pressed_ = true;
    if (mode == kButton) {
        SetValue(latching_ && value_ != kOff ? kOff : kOn);
    } else if (mode == kStepping) {
        const int last = bitmap->MaxFrame();
        if (last <= 0) return;  // one frame: nothing to step to
        const float start = value_;
        do {
            const int before = position_;
            int next = FrameOf(std::min(value_, kOn), last) + 1;
            if (next > last) next = 0;
            SetValue(static_cast<float>(next * 100 / last));
            if (position_ != before) break;
        } while (value_ != start);
    } else {
        dragMemory_ = 0.0f;
    }
}

void CMyBmpCtrl::Release() {
    if (!pressed_) return;
    pressed_ = false;
    if (Bitmap()->Description().responseMode == kButton && !latching_) SetValue(kOff);
    if (mapper_ != nullptr) mapper_->EndEdit();
}

void CMyBmpCtrl::DoLButtonDown(unsigned flags, int x, int y) {
    if (Bitmap() != nullptr && (Flags() & VF_DISABLED) == 0) {
        CaptureMouse();
        lastX_ = x;
        lastY_ = y;
        Press();
    }
    CPaintObject::DoLButtonDown(flags, x, y);
}

void CMyBmpCtrl::DoLButtonUp(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonUp(flags, x, y);
    if (Bitmap() != nullptr) Release();
}

float CMyBmpCtrl::Dragged(unsigned flags, int x, int y) {
    const int mode = bitmap_->Description().responseMode;
    const float step = (flags & kMouseControl) != 0 ? kFineDragStep : kDragStep;
    if (mode == kVertical) return value_ - step * static_cast<float>(y - lastY_);
    if (mode == kHorizontal) return value_ + step * static_cast<float>(x - lastX_);
    if (mode != kRotary) return value_;

    // Around the centre: circling near the rim turns the knob, dragging straight up or down
    // near the vertical centre line moves it by the distance.
    const GfxRect client = GetClientRect();
    const float width = static_cast<float>(std::max(client.Width(), 1));
    const float height = static_cast<float>(std::max(client.Height(), 1));
    const float x0 = static_cast<float>(lastX_) - width / 2;
    const float y0 = static_cast<float>(lastY_) - height / 2;
    const float x1 = static_cast<float>(x) - width / 2;
    const float y1 = static_cast<float>(y) - height / 2;
    float turn = std::atan2(y1, x1) - std::atan2(y0, x0);
    if (turn > std::numbers::pi_v<float>) turn -= 2 * std::numbers::pi_v<float>;
    if (turn <= -std::numbers::pi_v<float>) turn += 2 * std::numbers::pi_v<float>;
    const float reach = std::min(1.0f, 2 * (std::fabs(x1) + std::fabs(y1)) / (width + height));
    const float amount = 20.0f * reach * turn;
    const float vertical = std::max(0.0f, 1.0f - 2 * std::fabs(x1) / width);
    dragMemory_ = std::fabs(vertical * (y1 - y0)) < std::fabs(amount) ? 0.75f * dragMemory_ + 0.25f
                                                                       : 0.75f * dragMemory_ - 0.25f;
    return dragMemory_ > 0.0f ? value_ + amount : value_ - (y1 - y0);
}

void CMyBmpCtrl::DoMouseMove(unsigned flags, int x, int y) {
    CPaintObject::DoMouseMove(flags, x, y);
    EditorInput* input = GetInput();
    if (input == nullptr || input->capture != this || Bitmap() == nullptr) return;
    const float value = Dragged(flags, x, y);
    lastX_ = x;
    lastY_ = y;
    SetValue(value);
}

void CMyBmpCtrl::DoKeyDown(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyDown(key, repeat, flags);
    const SkinPicture* bitmap = Bitmap();
    if (bitmap == nullptr) return;
    const int mode = bitmap->Description().responseMode;
    if (mode == kButton) {
        if (key == kKeySpace && repeat <= 1 && !pressed_) Press();
        return;
    }
    if (mode > kRotary) return;
    if (key == kKeyUp || key == kKeyRight) SetValue(value_ + kKeyStep);
    if (key == kKeyDown || key == kKeyLeft) SetValue(value_ - kKeyStep);
}

void CMyBmpCtrl::DoKeyUp(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyUp(key, repeat, flags);
    if (Bitmap() != nullptr && key == kKeySpace && Bitmap()->Description().responseMode == kButton) Release();
}
