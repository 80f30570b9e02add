/*
 * Runs a pop-up list as an overlay the size of the panel, with the visible list confined to box_.
 * Show places the overlay, measures the entries, fixes the box and the number of rows, then opens
 * it and takes the focus. Mouse and keys move the mark or scroll, and both end in Choose or
 * Dismiss, which delete the list. Drawing and hit testing share EntriesTop, rows_ and first_, so
 * an entry is hit exactly where it is drawn.
 */
#include "editor/visual/CPopupList.h"

#include <algorithm>

#include "editor/visual/ControlPainting.h"
#include "editor/visual/ControlTextStyle.h"

namespace {

constexpr std::uint32_t kListColour = 0xFFFFFF;
constexpr std::uint32_t kTextColour = 0x000000;
constexpr std::uint32_t kMarkColour = 0x3060C0;
constexpr std::uint32_t kMarkedTextColour = 0xFFFFFF;
constexpr std::uint32_t kBorderColour = 0x404040;
/// Space around each entry's text, and the smallest width of the list.
constexpr int kPadding = 3;
constexpr int kMinimumWidth = 40;
/// The height of the strips with the arrows that scroll a list longer than the panel.
constexpr int kArrowHeight = 10;
const char* const kFont = "control_edit";

}  // namespace

CPopupList::CPopupList(std::vector<Entry> entries, int marked, int ownerX, int ownerY)
    : entries_(std::move(entries)), marked_(marked), ownerX_(ownerX), ownerY_(ownerY) {}

CPopupList* CPopupList::Showing(CVisualOb& object) { return dynamic_cast<CPopupList*>(COverlay::Showing(object)); }

void CPopupList::Show(CVisualOb& owner, int x, int y, std::vector<Entry> entries, int marked) {
    if (owner.GetInput() == nullptr || entries.empty()) return;
    const int count = static_cast<int>(entries.size());
    // A mark outside the entries becomes -1, so marked_ is either -1 or a valid index. The count
    // is taken earlier because the vector is moved away here.
    auto* list = new CPopupList(std::move(entries), marked >= 0 && marked < count ? marked : -1, x, y);
    // On failure Place has already deleted the list, so it must not be touched again.
    if (!Place(owner, list)) return;

    // The entries' box: as wide as the widest text, below and right of the point, moved
    // back inside the panel where it would stick out.
    const GfxRect area = list->GetClientRect();
    const GfxFont font = ControlTextStyle(*list, kFont).font;
    list->entryHeight_ = font.TextExtent("Mg").height + 2 * kPadding;
    int width = kMinimumWidth;
    // The extra 2 is the one-pixel border on the left and right.
    for (const Entry& entry : list->entries_) width = std::max(width, font.TextExtent(entry.text).width + 2 * kPadding + 2);
    // As many entries as fit the panel show at a time, between two arrows that scroll them;
    // the list also scrolls to the mark.
    const int entryHeight = std::max(1, list->entryHeight_);
    // With 30 entries of 20 pixels in a panel 300 high, 602 is too much, so rows_ = (300 - 2 - 20)
    // / 20 = 13 and the box is 13 * 20 + 2 + 20 = 282 high.
    if (count * entryHeight + 2 > area.Height()) {
        list->arrows_ = kArrowHeight;
        list->rows_ = std::max(1, (area.Height() - 2 - 2 * kArrowHeight) / entryHeight);
    } else {
        list->rows_ = count;
    }
    const int height = list->rows_ * list->entryHeight_ + 2 + 2 * list->arrows_;
    int left = x;
    int top = y;
    list->ConvertPoint(&owner, left, top);
    // The left limit is applied last, so a list wider than the panel starts at its left edge and
    // loses its right end; the next line treats the top likewise.
    left = std::max(area.left, std::min(left, area.right - width));
    top = std::max(area.top, std::min(top, area.bottom - height));
    list->box_ = {left, top, left + width, top + height};
    // Needs rows_, which is why it waits until the layout is done.
    list->ScrollTo(list->marked_);
    list->Open();
    list->SetFocus();
}

void CPopupList::Choose(int index) {
    // The owner, id and point are copied first, since Dismiss clears the owner link and deletes
    // this list with its entries. The command goes out last, when the list is gone, so the owner
    // is free to open another one.
    CVisualOb* owner = Owner();
    const int id = entries_[static_cast<std::size_t>(index)].id;
    const int x = ownerX_;
    const int y = ownerY_;
    Dismiss();
    if (owner == nullptr) return;
    owner->SetFocus();
    owner->OnCommand(id, x, y);
}

int CPopupList::EntryAt(int x, int y) const {
    if (!box_.Contains(x, y) || entryHeight_ <= 0) return -1;
    // Keeps the arrow strips and the border above and below the entries from counting as an entry.
    if (y < EntriesTop() || y >= EntriesTop() + rows_ * entryHeight_) return -1;
    const int index = first_ + (y - EntriesTop()) / entryHeight_;
    return index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1;
}

void CPopupList::ScrollTo(int index) {
    if (index < 0) return;
    if (index < first_) first_ = index;
    // Scrolls just far enough to make the entry the last row: with 5 rows and first_ at 0, index 7
    // gives first_ = 3.
    if (index >= first_ + rows_) first_ = index - rows_ + 1;
}

int CPopupList::EntriesTop() const { return box_.top + 1 + arrows_; }

int CPopupList::ArrowAt(int x, int y) const {
    if (arrows_ == 0 || !box_.Contains(x, y)) return 0;
    if (y < EntriesTop()) return -1;
    if (y >= EntriesTop() + rows_ * entryHeight_) return 1;
    return 0;
}

void CPopupList::Scroll(int direction) {
    const int last = std::max(0, static_cast<int>(entries_.size()) - rows_);
    // A page is one row less than what shows, so one entry stays in sight. With 12 entries and 5
    // rows, scrolling down goes from 0 to 4 and then to 7, the limit that keeps the last page
    // full.
    const int first = std::clamp(first_ + direction * std::max(1, rows_ - 1), 0, last);
    if (first == first_) return;
    first_ = first;
    InvalidateRect(box_);
}

void CPopupList::Mark(int index) {
    if (index == marked_) return;
    marked_ = index;
    ScrollTo(index);
    InvalidateRect(box_);
}

void CPopupList::DrawSelf(DrawContext& dc) {
    dc.FillRect(box_, kBorderColour);
    dc.FillRect({box_.left + 1, box_.top + 1, box_.right - 1, box_.bottom - 1}, kListColour);
    const GfxFont font = ControlTextStyle(*this, kFont).font;
    if (arrows_ != 0) {
        const int bottom = EntriesTop() + rows_ * entryHeight_;
        // An arrow turns grey when there is nothing further to show in its direction.
        const bool more = first_ + rows_ < static_cast<int>(entries_.size());
        control_painting::DrawArrow(dc, {box_.left, box_.top + 1, box_.right, EntriesTop()}, true,
                                    first_ > 0 ? kTextColour : control_painting::kGreyText);
        control_painting::DrawArrow(dc, {box_.left, bottom, box_.right, bottom + arrows_}, false,
                                    more ? kTextColour : control_painting::kGreyText);
    }
    const std::size_t end = std::min(entries_.size(), static_cast<std::size_t>(first_ + rows_));
    for (std::size_t i = static_cast<std::size_t>(first_); i < end; ++i) {
        const int top = EntriesTop() + (static_cast<int>(i) - first_) * entryHeight_;
        const bool marked = static_cast<int>(i) == marked_;
        if (marked) dc.FillRect({box_.left + 1, top, box_.right - 1, top + entryHeight_}, kMarkColour);
        dc.Text(font, box_.left + 1 + kPadding, top + kPadding, DrawContext::Align::Left, entries_[i].text,
                marked ? kMarkedTextColour : kTextColour);
    }
}

void CPopupList::DoLButtonDown(unsigned flags, int x, int y) {
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // list.
    CaptureMouse();
    pressedOutside_ = !box_.Contains(x, y);
}

void CPopupList::DoMouseMove(unsigned flags, int x, int y) {
    const int index = EntryAt(x, y);
    if (index >= 0) Mark(index);
}

void CPopupList::DoLButtonUp(unsigned flags, int x, int y) {
    ReleaseCapture();
    const int index = EntryAt(x, y);
    // The release decides. On an entry it chooses, even if the press was outside the box;
    // elsewhere it closes the list only after a press outside. pressedOutside_ starts false, so
    // when the press that opened the list is released away from it, the list stays open.
    if (const int arrow = ArrowAt(x, y); arrow != 0 && !pressedOutside_) {
        Scroll(arrow);
    } else if (index >= 0) {
        Choose(index);
    } else if (pressedOutside_) {
        Dismiss();
    }
}

void CPopupList::DoKeyDown(int key, int repeat, unsigned flags) {
    const int count = static_cast<int>(entries_.size());
    switch (key) {
        case kKeyDown:
            // The mark wraps at both ends. From -1, Down goes to the first entry and Up to the
            // last.
            Mark(marked_ + 1 < count ? marked_ + 1 : 0);
            break;
        case kKeyUp:
            Mark(marked_ > 0 ? marked_ - 1 : count - 1);
            break;
        case kKeyEnter:
        case kKeySpace:
            if (marked_ >= 0) Choose(marked_);
            break;
        case kKeyEscape:
            Dismiss();
            break;
        default:
            break;
    }
}
