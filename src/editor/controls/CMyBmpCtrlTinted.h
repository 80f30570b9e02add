#pragma once
#include <cstdint>

#include "editor/controls/CMyBmpCtrl2.h"

/// A CMyBmpCtrl2 drawn in a colour of its own: the grey levels of its picture are how much of
/// the colour each pixel shows. Three more properties, "Hue", "Saturation" and "Brightness"
/// (0 ... 1 each), set the colour; a change of any repaints the control at once.
class CMyBmpCtrlTinted : public CMyBmpCtrl2 {
public:
    explicit CMyBmpCtrlTinted(std::string bitmapName = "circle_tint", bool latching = false);

    void Open() override;
    bool GetProperty(int index, std::string& name, generic_control*& control) override;
    /// The colour, 0x00RRGGBB.
    std::uint32_t Colour() const { return colour_; }
    /// The colour (0x00RRGGBB) of hue `h`, saturation `s` and brightness `v`, each 0 ... 1.
    static std::uint32_t ColourOf(float h, float s, float v);

private:
    SkinPicture::Mode BitmapMode() const override { return SkinPicture::kTint; }
    void DrawPart(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY) override;
    /// One of the colour's parts changed.
    void OnColourChanged();

    using ColourPart = control_addin<CMyBmpCtrlTinted, control_float_normalised>;
    ColourPart hue_{*this, &CMyBmpCtrlTinted::OnColourChanged};
    ColourPart saturation_{*this, &CMyBmpCtrlTinted::OnColourChanged};
    ColourPart brightness_{*this, &CMyBmpCtrlTinted::OnColourChanged};
    std::uint32_t colour_ = 0;
};
