#pragma once
#include <string>
#include <vector>

#include "editor/visual/COverlay.h"

/// A list of choices drawn over the panel, opened at a point of the object that asked for it:
/// a click on an entry sends the entry's id to its owner's OnCommand, with the point the list
/// was opened at, and a click anywhere else closes it; Up and Down move the mark, Enter or
/// Space choose, Escape closes. An owner that goes away before the choice gets nothing.
class CPopupList : public COverlay {
public:
    using Entry = MenuEntry;

    /// Opens `entries` with the top left corner at (x, y) of `owner`, kept inside the panel,
    /// and `marked` (an index, -1 for none) marked. Closes a list the editor shows already.
    /// Nothing happens outside an editor or without entries.
    static void Show(CVisualOb& owner, int x, int y, std::vector<Entry> entries, int marked = -1);
    /// The list `object`'s editor shows, or null.
    static CPopupList* Showing(CVisualOb& object);

    const std::vector<Entry>& Entries() const { return entries_; }
    int Marked() const { return marked_; }
    /// Where the entries are drawn, in the list's coordinates.
    const GfxRect& Box() const { return box_; }
    /// The first entry shown: a list longer than the panel shows a part of it, between
    /// arrows that scroll it by a page; it also scrolls to the mark.
    int FirstShown() const { return first_; }
    int EntryHeight() const { return entryHeight_; }
    /// Where the first entry shown is drawn.
    int EntriesTop() const;

    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoMouseMove(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;

private:
    CPopupList(std::vector<Entry> entries, int marked, int ownerX, int ownerY);
    /// The entry under a point, or -1.
    int EntryAt(int x, int y) const;
    void Mark(int index);
    /// Scrolls so that entry `index` shows.
    void ScrollTo(int index);
    /// Scrolls a page down (1) or up (-1).
    void Scroll(int direction);
    /// The arrow at a point: -1 up, 1 down, 0 none.
    int ArrowAt(int x, int y) const;


    /// Closes the list and sends the id of entry `index` to the owner.
    void Choose(int index);

    std::vector<Entry> entries_;
    int marked_;
    /// The point the owner asked at, in the owner's coordinates, handed back with the choice.
    int ownerX_;
    int ownerY_;
    GfxRect box_;
    int entryHeight_ = 0;
    int rows_ = 1;
    /// The height of each arrow strip; 0 when every entry shows.
    int arrows_ = 0;
    int first_ = 0;
    bool pressedOutside_ = false;
};
