/*
 * Lays out and runs a small modal-looking box drawn inside the panel. Show places the box,
 * computes its lines and rectangles, then opens it and gives it the focus. Drawing and mouse
 * handling both use the rectangles that Layout stored, so Layout has to come before either.
 */
#include "editor/visual/CAboutBox.h"

#include <algorithm>
#include <cstdio>

#include "editor/visual/ControlTextStyle.h"

namespace {

constexpr std::uint32_t kBoxColour = 0xE0E0E0;
constexpr std::uint32_t kBorderColour = 0x404040;
constexpr std::uint32_t kTextColour = 0x000000;
constexpr int kMargin = 8;
constexpr int kBoxWidth = 320;
constexpr double kVersion = 0.9471;
const char* const kFont = "control_edit";

/// `text` cut into lines at its line breaks and between words, so that each fits `width`.
std::vector<std::string> Wrapped(const std::string& text, const GfxFont& font, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Running up to and including the text's length keeps an empty last line: "a" followed by a
    // line break gives two lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', at);
            if (space == std::string::npos) space = paragraph.size();
            const std::string word = paragraph.substr(at, space - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            // A word is never split. One that is wider than the box gets a line of its own, and
            // DrawSelf's clipping cuts it at the box's edge.
            if (!line.empty() && font.TextExtent(longer).width > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

void CAboutBox::Show(CVisualOb& owner, const AboutText& text) {
    if (text.about.empty()) return;
    auto* box = new CAboutBox;
    if (!Place(owner, box)) return;
    // Layout measures the client rectangle, so it follows Place.
    box->Layout(text);
    box->Open();
    box->SetFocus();
}

void CAboutBox::Layout(const AboutText& text) {
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    const GfxRect area = GetClientRect();
    // A panel 500 wide gives the full 320, and one 200 wide gives 184. The floor of 60 holds even
    // when the panel is narrower.
    const int width = std::max(60, std::min(kBoxWidth, area.Width() - 2 * kMargin));
    lines_ = Wrapped(text.about, font, width - 2 * kMargin);
    char version[256];
    // Three decimals are printed, so the version reads V0.947. A very long product name is cut to
    // fit the buffer.
    std::snprintf(version, sizeof version, "%s V%.3f", text.productName.c_str(), kVersion);
    lines_.emplace_back();
    lines_.emplace_back(version);
    lines_.emplace_back("VST Plugin Technology by Steinberg");
    lineHeight_ = font.TextExtent("Mg").height + 2;
    const std::string caption = "Cool!";
    const int buttonWidth = font.TextExtent(caption).width + 24;
    const int buttonHeight = lineHeight_ + 6;
    // The three margins lie above the text, between text and button, and below the button.
    const int height = static_cast<int>(lines_.size()) * lineHeight_ + buttonHeight + 3 * kMargin;
    // When the box is larger than the panel, its top left corner stays at 0 and the excess falls
    // off the right or bottom.
    const int left = std::max(0, (area.Width() - width) / 2);
    const int top = std::max(0, (area.Height() - height) / 2);
    box_ = {left, top, left + width, top + height};
    const int buttonLeft = left + (width - buttonWidth) / 2;
    const int buttonTop = box_.bottom - kMargin - buttonHeight;
    button_ = {buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
}

void CAboutBox::DrawSelf(DrawContext& dc) {
    dc.FillRect(box_, kBorderColour);
    // Filling again one pixel further in leaves the first fill visible as the border.
    dc.FillRect({box_.left + 1, box_.top + 1, box_.right - 1, box_.bottom - 1}, kBoxColour);
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    dc.Save();
    dc.Clip(box_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        dc.Text(font, box_.left + kMargin, box_.top + kMargin + static_cast<int>(i) * lineHeight_,
                DrawContext::Align::Left, lines_[i], kTextColour);
    }
    dc.Restore();
    dc.FillRect(button_, kBorderColour);
    dc.FillRect({button_.left + 1, button_.top + 1, button_.right - 1, button_.bottom - 1}, pressed_ ? 0xC0C0C0 : 0xF0F0F0);
    dc.Text(font, (button_.left + button_.right) / 2, button_.top + 3, DrawContext::Align::Centre, "Cool!", kTextColour);
}

void CAboutBox::DoLButtonDown(unsigned flags, int x, int y) {
    // With the mouse captured, a release outside the button still arrives here and clears the
    // pressed look.
    CaptureMouse();
    pressed_ = button_.Contains(x, y);
    InvalidateRect(button_);
}

void CAboutBox::DoLButtonUp(unsigned flags, int x, int y) {
    ReleaseCapture();
    // Both press and release must be on the button, so dragging off it cancels the click.
    const bool close = pressed_ && button_.Contains(x, y);
    pressed_ = false;
    InvalidateRect(button_);
    if (close) Dismiss();
}

void CAboutBox::DoKeyDown(int key, int repeat, unsigned flags) {
    if (key == kKeyEnter || key == kKeySpace || key == kKeyEscape) Dismiss();
}
