#pragma once
#include <string>

#include "editor/binding/ParamWatcher.h"
#include "editor/visual/CPaintObject.h"

/// A one-line field showing a parameter's text, which the user edits in place: a click puts
/// the caret there, gaining the focus selects the whole text, typing replaces the selection,
/// Backspace and Delete remove, Left, Right, Home and End move the caret. Enter writes the
/// text to the parameter and passes the focus on, as Tab does; losing the focus writes a
/// changed text too; Escape goes back to the parameter's text. A field whose parameter may
/// not be edited (or that is disabled) only shows.
class CMyEdit : public CPaintObject, public ParamWatcher {
public:
    /// A field `characters` wide (0: 6 for numbers with a fraction, 4 for others).
    explicit CMyEdit(int characters = 0);

    const std::string& Text() const { return text_; }
    int Caret() const { return caret_; }
    /// Whether the whole text is selected (typing replaces it).
    bool AllSelected() const { return anchor_ == 0 && caret_ == static_cast<int>(text_.size()) && !text_.empty(); }
    bool IsReadOnly();

    /// `characters` times the font's average character width (plus 2) by its height.
    Extent GetExtent() override;
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void DoChar(int key, int repeat, unsigned flags) override;
    /// A new size shows the caret again: a text taken before the field had its size would
    /// otherwise stay scrolled out of sight.
    void SetRect(const GfxRect& rect) override;
    void SetFocus() override;
    void OnKillFocus() override;
    void OnParamChanged() override;
    void OnEditableChanged() override;

protected:
    /// Writes what was typed to the parameter.
    virtual void Write(generic_parameter& parameter, const std::string& text);

private:
    /// The parameter's text as the field shows it: numbers with a fraction with three
    /// decimals.
    std::string ParameterText() const;
    /// Writes a changed text to the parameter.
    void Commit();
    /// Shows the parameter's text, unchanged.
    void Revert();
    /// Replaces the selection with `text` and puts the caret after it.
    void Replace(const std::string& text);
    /// The byte offset next to `offset` towards `step` (+1 or -1), over whole characters.
    int Neighbour(int offset, int step) const;
    /// The offset of the character boundary nearest to `x` in the client area.
    int OffsetAt(int x);
    /// Moves the text so that the caret shows, then repaints.
    void CaretMoved();
    bool HasFocus();

    int characters_;
    std::string text_;
    int caret_ = 0;
    /// The other end of the selection; equal to the caret when nothing is selected.
    int anchor_ = 0;
    bool changed_ = false;
    /// How far the text is scrolled to the left, in pixels.
    int scroll_ = 0;
};
