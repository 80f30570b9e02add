#pragma once
#include <list>
#include <string>
#include <vector>

#include "editor/layout/it_visual_ob_list_tagged.h"
#include "editor/visual/CMyView.h"

class CTabBox;

/// A box with tabs: its tab list names the tabs, laid end to end along its top, and each of
/// its objects belongs to one tab. Only the current tab's objects are open and reached by the
/// tree (painting, hits, focus); a press on another tab's name switches to it.
class CTabBoxWnd : public CPaintObject {
public:
    /// The height of the strip of tab names that answers presses.
    static constexpr int kTabStripHeight = 20;
    /// What a tab is wider than its name.
    static constexpr int kTabPadding = 6;
    static constexpr std::uint32_t kCurrentTabColour = 0xF0F0F0;
    static constexpr std::uint32_t kOtherTabColour = 0x00F000;

    /// `factory` makes the visuals of the box's objects.
    CTabBoxWnd(CTabBox& box, CMyView::VisualFactory factory);
    ~CTabBoxWnd() override;

    /// The current tab's children only.
    std::unique_ptr<it_visual_ob> CreateChildIterator() override;
    /// Measures the tabs (objects on tabs past the last move to the last), makes the visual of
    /// each object that is still on the panel (taking it off the surface when it stands there
    /// too), opens the current tab's, and takes the stored rectangle.
    void Open() override;
    /// Deletes the visuals of every tab.
    void Close() override;
    void DrawSelf(DrawContext& dc) override;
    /// A press on a tab's name makes it the current tab.
    void DoLButtonDown(unsigned flags, int x, int y) override;

    /// Closes the current tab's children, opens those of `tab`, and repaints. A tab that does
    /// not exist is ignored.
    void SelectTab(int tab);
    /// The current tab, or -1 when the box has no tabs.
    int CurrentTab() const { return current_; }
    struct Tab {
        int width = 0;
        std::string name;
    };
    const std::vector<Tab>& Tabs() const { return tabs_; }

private:
    /// The tab names of the box, each with its width in the "tabbox" font.
    void MeasureTabs(const CTabBox& box);
    /// Takes the visual of `object` off the parent's children, if it stands there.
    void TakeFromParent(const CDocOb* object);

    CMyView::VisualFactory factory_;
    std::vector<Tab> tabs_;
    std::list<TaggedChild> children_;
    int current_ = 0;
};
