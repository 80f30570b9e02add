#pragma once
#include <cstdint>
#include <string>

#include "editor/binding/ParamWatcher.h"
#include "editor/visual/CPaintObject.h"

/// One line of text on the panel in a font category of the skin: fixed, or the text of a
/// parameter it watches. Labels cannot be clicked.
class CMyTextLabel : public CPaintObject, public ParamWatcher {
public:
    /// Bits of the style.
    static constexpr unsigned kTransparent = 0x1;
    static constexpr unsigned kCentred = 0x8;
    static constexpr unsigned kRightAligned = 0x10;
    /// As a text colour: the font category's colour, taken when the label opens.
    static constexpr std::uint32_t kCategoryColour = 0xFFFFFF;

    /// Colours are Windows colour values (0x00BBGGRR), as patches store them.
    explicit CMyTextLabel(std::string text = {}, unsigned style = 0, std::string fontCategory = "control_label",
                          std::uint32_t textColour = kCategoryColour, std::uint32_t backgroundColour = 0xFF0000);

    const std::string& Text() const { return text_; }
    /// Shows `text`, repainting when it differs.
    void SetText(const std::string& text);
    std::uint32_t TextColour() const { return textColour_; }

    void Open() override;
    void DrawSelf(DrawContext& dc) override;
    /// The text's size in the category's font; an empty text measures a placeholder.
    Extent GetExtent() override;
    /// A new name from the object it shows (the argument points to the text). The label keeps
    /// its place when the object moves.
    void OnNotify(Notifier* source, int code, std::intptr_t data) override;
    /// Shows the watched parameter's text.
    void OnParamChanged() override;

protected:
    void SetTextColour(std::uint32_t colour);

private:
    unsigned style_;
    std::string text_;
    std::uint32_t textColour_;
    std::uint32_t backgroundColour_;
    std::string fontCategory_;
};
