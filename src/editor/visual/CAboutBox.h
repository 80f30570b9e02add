#pragma once
#include <string>
#include <vector>

#include "editor/visual/COverlay.h"

/// What the About box tells: the patch's own text and the name of the product.
struct AboutText {
    std::string about;
    std::string productName;
};

/// The About box, drawn over the panel: the patch's about text (wrapped to the box), the
/// product's name and version, the plug-in technology's credit, and a "Cool!" button that
/// closes it, as do Enter, Space and Escape.
class CAboutBox : public COverlay {
public:
    /// Opens the box over the panel `owner` is in, unless the about text is empty.
    static void Show(CVisualOb& owner, const AboutText& text);
    /// The lines it shows, the about text's first.
    const std::vector<std::string>& Lines() const { return lines_; }
    /// The button's place, in the box's coordinates.
    const GfxRect& Button() const { return button_; }

    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;

private:
    CAboutBox() = default;
    /// Wraps the texts into lines and places the box and its button in the middle.
    void Layout(const AboutText& text);

    std::vector<std::string> lines_;
    GfxRect box_;
    GfxRect button_;
    int lineHeight_ = 0;
    bool pressed_ = false;
};
