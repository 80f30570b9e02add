/*
 * Keeps a packed RGB colour in step with three normalised properties and paints the base control's
 * picture parts in it. A change of a property goes through OnColourChanged, which recomputes
 * colour_ and asks for a repaint; DrawPart only reads the stored colour, so painting converts
 * nothing.
 */
#include "editor/controls/CMyBmpCtrlTinted.h"

#include <algorithm>
#include <cmath>

#include "editor/skins/SkinPicture.h"

CMyBmpCtrlTinted::CMyBmpCtrlTinted(std::string bitmapName, bool latching)
    : CMyBmpCtrl2(std::move(bitmapName), latching) {}

std::uint32_t CMyBmpCtrlTinted::ColourOf(float h, float s, float v) {
    h = std::clamp(h, 0.0f, 1.0f);
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    float r = v;
    float g = v;
    float b = v;
    if (s > 0.0f) {
        // A hue of 1 gives floor 6, which is held at sector 5 with f = 1; q then equals p and the
        // colour is the same red as at hue 0. Within range, ColourOf(0.5, 1, 1) lands in sector 3
        // with f = 0, p = 0 and q = 1, which packs to 0x00FFFF.
        const int sector = std::min(static_cast<int>(std::floor(h * 6.0f)), 5);
        const float f = h * 6.0f - static_cast<float>(sector);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0: r = v, g = t, b = p; break;
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = t; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = t, g = p, b = v; break;
            default: r = v, g = p, b = q; break;
        }
    }
    const auto channel = [](float c) { return static_cast<std::uint32_t>(std::lround(c * 255.0f)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

void CMyBmpCtrlTinted::Open() {
    // Needed because colour_ starts at 0, black, and would stay so until the first change of a
    // property.
    colour_ = ColourOf(hue_.GetValue(), saturation_.GetValue(), brightness_.GetValue());
    CMyBmpCtrl2::Open();
}

void CMyBmpCtrlTinted::OnColourChanged() {
    colour_ = ColourOf(hue_.GetValue(), saturation_.GetValue(), brightness_.GetValue());
    InvalidateRect(GetClientRect());
}

void CMyBmpCtrlTinted::DrawPart(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY) {
    Bitmap()->DrawTinted(dc, x, y, width, height, srcX, srcY, colour_);
}

bool CMyBmpCtrlTinted::GetProperty(int index, std::string& name, generic_control*& control) {
    static const char* const kNames[] = {"Hue", "Saturation", "Brightness"};
    // Runs parallel to kNames: the same index must name and pick the same part.
    ColourPart* const parts[] = {&hue_, &saturation_, &brightness_};
    if (index < 0 || index > 2) return false;
    name = kNames[index];
    control = parts[index];
    return true;
}
