/*
 * Draws one line of text in a font category of the skin and measures it for the layout. The text
 * comes from the constructor, from a name notification or from the watched parameter; the last two
 * go through SetText, which repaints only on a change. Colours are held as Windows values and
 * converted at the moment of drawing.
 */
#include "editor/controls/CMyTextLabel.h"

#include "document/parameters/generic_parameter.h"
#include "editor/visual/ControlTextStyle.h"
#include "platform/gfx/GfxColour.h"

CMyTextLabel::CMyTextLabel(std::string text, unsigned style, std::string fontCategory, std::uint32_t textColour,
                           std::uint32_t backgroundColour)
    : style_(style),
      text_(std::move(text)),
      textColour_(textColour),
      backgroundColour_(backgroundColour),
      fontCategory_(std::move(fontCategory)) {
    SetFlags(VF_FILL_WIDTH | VF_HIT_CHILDREN, true);
}

void CMyTextLabel::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    InvalidateRect(GetClientRect());
}

void CMyTextLabel::SetTextColour(std::uint32_t colour) {
    if (colour == textColour_) return;
    textColour_ = colour;
    InvalidateRect(GetClientRect());
}

void CMyTextLabel::Open() {
    // The marker is an ordinary colour value, so a label asked for 0xFFFFFF gets the category's
    // colour too. The conversion exchanges red and blue and so works in both directions: 0x112233
    // becomes 0x332211, and back again in DrawSelf.
    CPaintObject::Open();
    // The style's colour is 0x00RRGGBB; the label keeps Windows colours.
    if (textColour_ == kCategoryColour) textColour_ = RgbFromWindowsColour(ControlTextStyle(*this, fontCategory_).colour);
}

void CMyTextLabel::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    if ((style_ & kTransparent) == 0) dc.FillRect(client, RgbFromWindowsColour(backgroundColour_));
    const GfxFont font = ControlTextStyle(*this, fontCategory_).font;
    const std::uint32_t colour = RgbFromWindowsColour(textColour_);
    // Centring is tested first, so it wins when a style holds both alignment bits.
    if ((style_ & kCentred) != 0) {
        dc.Text(font, client.Width() / 2, 0, DrawContext::Align::Centre, text_, colour);
    } else if ((style_ & kRightAligned) != 0) {
        dc.Text(font, client.Width(), 0, DrawContext::Align::Right, text_, colour);
    } else {
        dc.Text(font, 0, 0, DrawContext::Align::Left, text_, colour);
    }
}

CVisualOb::Extent CMyTextLabel::GetExtent() {
    const GfxFont font = ControlTextStyle(*this, fontCategory_).font;
    // The placeholder gives an empty label the height of a line; it is measured but not drawn.
    const GfxFont::Extent extent = font.TextExtent(text_.empty() ? "A" : text_);
    return {extent.width, extent.height};
}

void CMyTextLabel::OnNotify(Notifier* source, int code, std::intptr_t data) {
    // A label names the object it shows; where that object stands on the panel is the place of
    // the object's frame, not of the label inside it.
    if (code == NC_RECTANGLE_CHANGED) return;
    CPaintObject::OnNotify(source, code, data);
    // The data is a pointer to a string, with 0 meaning no name. SetText copies the text, so the
    // pointer is not kept.
    if (code == NC_NAME_CHANGED && data != 0) SetText(*reinterpret_cast<const std::string*>(data));
}

void CMyTextLabel::OnParamChanged() {
    if (const generic_parameter* parameter = Watched()) SetText(parameter->DisplayText());
}
