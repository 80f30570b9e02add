/*
 * Edits a parameter's value as one line of text. text_ is a working copy: typing and deleting go
 * through Replace, which sets changed_, and while that is set OnParamChanged leaves the text
 * alone. Enter and the loss of the focus call Commit, which writes the text; Escape calls Revert,
 * which loads the parameter's text again. caret_ and anchor_ are byte offsets into text_ with the
 * selection between them, and code that moves the caret ends in CaretMoved, which scrolls and
 * repaints.
 */
#include "editor/controls/CMyEdit.h"

#include <algorithm>
#include <cstdlib>

#include "document/parameters/NumberText.h"
#include "document/parameters/generic_parameter.h"
#include "document/registry/InterfaceObject.h"
#include "editor/visual/ControlPainting.h"
#include "editor/visual/ControlTextStyle.h"

using namespace control_painting;

namespace {

const char* const kFont = "control_edit";
/// Space between the frame and the text.
constexpr int kMargin = 2;

bool IsFraction(int dataType) { return dataType == DT_DOUBLE || dataType == DT_FLOAT || dataType == DT_AUDIO; }

// In UTF-8 the bytes after a character's first have the top bits 10: of the pair 0xC3 0xA9, only
// 0xA9 passes this test.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

CMyEdit::CMyEdit(int characters) : characters_(characters) {}

bool CMyEdit::IsReadOnly() {
    const generic_parameter* parameter = Watched();
    // A field that watches no parameter counts as read-only too.
    return (Flags() & VF_DISABLED) != 0 || parameter == nullptr || !parameter->IsEditable();
}

bool CMyEdit::HasFocus() {
    const EditorInput* input = GetInput();
    return input != nullptr && input->focus == this;
}

CVisualOb::Extent CMyEdit::GetExtent() {
    int characters = characters_;
    // Without a set width, fraction types get room for 6 characters and others, or no parameter,
    // for 4.
    if (characters <= 0) characters = Watched() != nullptr && IsFraction(Watched()->DataType()) ? 6 : 4;
    const GfxFont::Extent average = ControlTextStyle(*this, kFont).font.AverageCharSize();
    return {characters * average.width + 2, average.height};
}

std::string CMyEdit::ParameterText() const {
    const generic_parameter* parameter = Watched();
    if (parameter == nullptr) return {};
    // A fraction is shown in a reformatted form, so text_ can differ from the parameter's own text
    // even when nothing was typed.
    if (IsFraction(parameter->DataType())) return FormatFixedText(ParseDoubleText(parameter->ValueText()), 3);
    return parameter->ValueText();
}

void CMyEdit::OnParamChanged() {
    // A text being typed is not overwritten; it is written or dropped when the typing ends.
    if (changed_) return;
    Revert();
}

void CMyEdit::OnEditableChanged() {
    const generic_parameter* parameter = Watched();
    SetFlags(VF_DISABLED, parameter != nullptr && !parameter->IsEditable());
    InvalidateRect(GetClientRect());
}

void CMyEdit::Revert() {
    text_ = ParameterText();
    changed_ = false;
    caret_ = static_cast<int>(text_.size());
    // With the focus the whole new text is selected, so the next key replaces it; without it the
    // selection is empty.
    anchor_ = HasFocus() ? 0 : caret_;
    CaretMoved();
}

void CMyEdit::Commit() {
    // An untouched field must not write: its reformatted text would replace the parameter's own,
    // finer value.
    if (!changed_) return;
    // Cleared before the write, since OnParamChanged turns away any notification that comes while
    // it is set.
    changed_ = false;
    // If the field turned read-only during the typing, the text is dropped and Revert brings the
    // parameter's value back.
    if (generic_parameter* parameter = Watched(); parameter != nullptr && !IsReadOnly()) {
        Write(*parameter, text_);
    }
    Revert();  // the parameter's own form of what was typed
}

void CMyEdit::Write(generic_parameter& parameter, const std::string& text) { parameter.SetValueText(text); }

// Puts the text in place of the selection, or inserts it at the caret when nothing is selected.
// The anchor may lie on either side of the caret, hence the min and max. With "120", anchor 0 and
// caret 2, a "7" gives "70" with the caret at 1.
void CMyEdit::Replace(const std::string& text) {
    const int from = std::min(caret_, anchor_);
    const int to = std::max(caret_, anchor_);
    text_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text);
    caret_ = anchor_ = from + static_cast<int>(text.size());
    changed_ = true;
    CaretMoved();
}

// Gives the start of the next (step 1) or previous (step -1) character, held within the text. It
// steps over continuation bytes, so that an offset never splits a character: in the bytes 61 C3
// A9, going back from 3 passes 2 and stops at 1.
int CMyEdit::Neighbour(int offset, int step) const {
    const int size = static_cast<int>(text_.size());
    offset = std::clamp(offset + step, 0, size);
    while (offset > 0 && offset < size && IsContinuationByte(text_[static_cast<std::size_t>(offset)])) offset += step;
    return offset;
}

int CMyEdit::OffsetAt(int x) {
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    // Undoes the shift by kMargin - scroll_ that DrawSelf gives the text.
    const int target = x + scroll_ - kMargin;
    const int size = static_cast<int>(text_.size());
    int best = 0;
    int bestDistance = std::abs(target);
    // Tries each character boundary and keeps the nearest, the earlier one on a tie. In an empty
    // text Neighbour stays at 0 and the loop does not start.
    for (int offset = Neighbour(0, 1); offset > 0; offset = Neighbour(offset, 1)) {
        const int distance = std::abs(font.TextExtent(text_.substr(0, static_cast<std::size_t>(offset))).width - target);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = offset;
        }
        // At the end Neighbour returns the same offset again, so without this the loop would not
        // end.
        if (offset >= size) break;
    }
    return best;
}

void CMyEdit::SetRect(const GfxRect& rect) {
    // Compared before the base class takes the new rectangle. A mere move keeps the scroll
    // position; a new width scrolls afresh from the start.
    const bool resized = rect.Width() != GetRect().Width();
    CPaintObject::SetRect(rect);
    if (!resized) return;
    scroll_ = 0;
    CaretMoved();
}

void CMyEdit::CaretMoved() {
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    const int caretX = font.TextExtent(text_.substr(0, static_cast<std::size_t>(caret_))).width;
    // At least 1, as a rectangle narrower than the two margins would give a negative width.
    const int visible = std::max(1, GetClientRect().Width() - 2 * kMargin);
    // Scrolls just far enough to show the caret: with 50 pixels visible and no scroll, a caret at
    // 80 sets scroll_ to 30. Moved back to 20, it sets scroll_ to 20.
    if (caretX - scroll_ > visible) scroll_ = caretX - visible;
    if (caretX < scroll_) scroll_ = caretX;
    InvalidateRect(GetClientRect());
}

void CMyEdit::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    const bool readOnly = IsReadOnly();
    dc.FillRect(client, readOnly ? kFace : kField);
    DrawBevel(dc, client, false);
    dc.Save();
    dc.Clip({1, 1, client.right - 1, client.bottom - 1});
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    const int top = (client.Height() - font.TextExtent(text_).height) / 2;
    // Uses the same origin as the text drawn below, so the selection and the caret line up with
    // the letters.
    const auto xOf = [&](int offset) {
        return kMargin - scroll_ + font.TextExtent(text_.substr(0, static_cast<std::size_t>(offset))).width;
    };
    const bool focused = HasFocus();
    if (focused && anchor_ != caret_) {
        const int from = std::min(anchor_, caret_);
        const int to = std::max(anchor_, caret_);
        dc.FillRect({xOf(from), 2, xOf(to), client.bottom - 2}, kSelection);
    }
    dc.Text(font, kMargin - scroll_, top, DrawContext::Align::Left, text_, readOnly ? kGreyText : kText);
    if (focused && anchor_ != caret_) {
        // The selected part again, in the selection's text colour.
        const int from = std::min(anchor_, caret_);
        const int to = std::max(anchor_, caret_);
        // The inner pair of Save and Restore confines this clip to the selection; the caret below
        // is drawn under the outer one again.
        dc.Save();
        dc.Clip({xOf(from), 0, xOf(to), client.bottom});
        dc.Text(font, kMargin - scroll_, top, DrawContext::Align::Left, text_, kSelectedText);
        dc.Restore();
    }
    if (focused && !readOnly) dc.FillRect({xOf(caret_), 2, xOf(caret_) + 1, client.bottom - 2}, kText);
    dc.Restore();
}

void CMyEdit::SetFocus() {
    // Read before the base class moves the focus. A field that already had it keeps its caret and
    // selection.
    const bool had = HasFocus();
    CPaintObject::SetFocus();
    if (had) return;
    anchor_ = 0;
    caret_ = static_cast<int>(text_.size());
    CaretMoved();
}

void CMyEdit::OnKillFocus() {
    CPaintObject::OnKillFocus();
    Commit();
    // Commit may have gone through Revert, which can select the whole text; a field without the
    // focus keeps no selection.
    anchor_ = caret_;
    InvalidateRect(GetClientRect());
}

void CMyEdit::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    if (!HasFocus()) {
        SetFocus();  // selects everything, as a first click into a field does
        return;
    }
    // A click into a field that has the focus sets the caret and drops the selection.
    caret_ = anchor_ = OffsetAt(x);
    CaretMoved();
}

void CMyEdit::DoKeyDown(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyDown(key, repeat, flags);
    switch (key) {
        case kKeyLeft:
            // With a selection, Left goes to its start and Right to its end without a further
            // step: from a selection of 1 to 4 they lead to 1 and 4.
            caret_ = anchor_ != caret_ ? std::min(anchor_, caret_) : Neighbour(caret_, -1);
            break;
        case kKeyRight:
            caret_ = anchor_ != caret_ ? std::max(anchor_, caret_) : Neighbour(caret_, 1);
            break;
        case kKeyHome:
            caret_ = 0;
            break;
        case kKeyEnd:
            caret_ = static_cast<int>(text_.size());
            break;
        case kKeyDelete:
            if (IsReadOnly()) return;
            // With nothing selected, the next character is selected first, so Replace removes all
            // its bytes at once.
            if (anchor_ == caret_) anchor_ = Neighbour(caret_, 1);
            Replace({});
            return;
        default:
            return;
    }
    // Moving the caret by key ends the selection; other keys have returned above and leave it as
    // it is.
    anchor_ = caret_;
    CaretMoved();
}

void CMyEdit::DoChar(int key, int repeat, unsigned flags) {
    switch (key) {
        case kKeyTab:
            CPaintObject::DoChar(key, repeat, flags);  // passes the focus on, which writes the text
            return;
        case kKeyEnter:
            // Written before the base class gets the key. If the focus then moves on, OnKillFocus
            // finds changed_ cleared and does not write a second time.
            Commit();
            CPaintObject::DoChar(key, repeat, flags);
            return;
        case kKeyEscape:
            Revert();
            return;
        case kKeyBackspace:
            if (IsReadOnly()) return;
            // The counterpart of Delete: selects the character before the caret when nothing is
            // selected.
            if (anchor_ == caret_) anchor_ = Neighbour(caret_, -1);
            Replace({});
            return;
        default:
            // Takes printable ASCII only, so each typed character is a single byte; longer
            // characters can still come in with the parameter's text.
            if (key < 0x20 || key > 0x7E || IsReadOnly()) return;
            Replace(std::string(1, static_cast<char>(key)));
    }
}
