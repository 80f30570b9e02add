// The panel's layout: module frames stacking their controls, grids giving extra room to
// their stretch column, tab boxes (shortened tab lists, presses in the tab strip), sub panels
// scrolled by the wheel, group boxes drawn from the skin's "lines" picture, and layout data
// that names itself, nothing, or absurd places.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/PanelLayoutObjects.h"
#include "document/model/SkinPixel.h"
#include "document/model/StoredRect.h"
#include "editor/FindVisual.h"
#include "editor/controls/CMyTextLabel.h"
#include "editor/controls/PopulateVisual.h"
#include "editor/layout/CGroup.h"
#include "editor/layout/CPortalWnd.h"
#include "editor/layout/CTabBoxWnd.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/layout/PanelVisualFactory.h"
#include "editor/layout/ScrollDecorator.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "platform/gfx/ImageSurface.h"
#include "platform/os/MessageSink.h"

namespace {

constexpr std::uint32_t kBlack = 0x000000;

/// A control of a fixed size that fills itself with its colour.
class Block : public CPaintObject {
public:
    Block(int width, int height, std::uint32_t colour, std::uint32_t flags = 0) : extent_{width, height}, colour_(colour) {
        SetFlags(flags, true);
    }
    Extent GetExtent() override { return extent_; }
    void DrawSelf(DrawContext& dc) override { dc.FillRect(GetClientRect(), colour_); }

private:
    Extent extent_;
    std::uint32_t colour_;
};

/// A module with a place on the panel, standing at `rect`.
Ctl_Keyboard2& AddModule(CContainer& container, ArchiveRect rect, const std::string& title = "module") {
    auto module = std::make_unique<Ctl_Keyboard2>();
    module->panelRect = rect;
    module->title = title;
    auto& added = *module;
    container.AddChild(std::move(module));
    return added;
}

template <typename T>
T& AddObject(CContainer& container, ArchiveRect rect) {
    auto object = std::make_unique<T>();
    object->rect = rect;
    auto& added = *object;
    container.AddChild(std::move(object));
    return added;
}

CContainer& AddContainer(CContainer& into, const std::string& title) {
    auto container = std::make_unique<CContainer>();
    container->title = title;
    auto& added = *container;
    into.AddChild(std::move(container));
    return added;
}

/// One editor showing the panel of `patch`; each module frame gets the controls `controls`
/// gives for its module's title.
class Panel {
public:
    using Controls = std::function<std::vector<CVisualOb*>(const std::string& title)>;

    Panel(CContainer& patch, SkinManager& skins, GfxRect area, Controls controls = nullptr)
        : Panel(patch, skins, area, Ctl_Wnd::Populate(Rows(std::move(controls)))) {}
    Panel(CContainer& patch, SkinManager& skins, GfxRect area, Ctl_Wnd::Populate populate) : root(skins) {
        root.SetRect(area);
        root.BuildPanel(patch, PanelVisualFactory(skins, std::move(populate)));
        root.Open();
    }
    /// Fills each frame with `controls`' rows only.
    static Ctl_Wnd::Populate Rows(Controls controls) {
        if (!controls) return nullptr;
        return [controls](CUG& module, Ctl_Wnd& frame) {
            for (CVisualOb* control : controls(module.title)) frame.AddControl(control);
        };
    }

    CMyView& Surface() {
        auto it = root.CreateChildIterator();
        return dynamic_cast<CMyView&>(*it->Current());
    }
    /// The first visual of type T on the panel.
    template <typename T>
    T* Find() {
        return FindVisual<T>(Surface());
    }
    /// The visual showing `object` anywhere below `from` (the surface when null), or null.
    CVisualOb* Showing(const CDocOb& object, CVisualOb* from = nullptr) {
        if (from == nullptr) from = &Surface();
        for (auto it = from->CreateChildIterator(); !it->IsDone(); it->Next()) {
            if (it->Current()->GetDocObject() == &object) return it->Current();
            if (CVisualOb* found = Showing(object, it->Current())) return found;
        }
        return nullptr;
    }
    /// The visual showing `object` among the children of `parent`, or null.
    static CVisualOb* ChildShowing(CVisualOb& parent, const CDocOb& object) {
        for (auto it = parent.CreateChildIterator(); !it->IsDone(); it->Next()) {
            if (it->Current()->GetDocObject() == &object) return it->Current();
        }
        return nullptr;
    }
    std::unique_ptr<ImageSurface> Picture() {
        const GfxRect area = root.GetClientRect();
        auto picture = std::make_unique<ImageSurface>(area.Width(), area.Height());
        root.Paint(*picture);
        return picture;
    }

    CQuorvelViewBase root;
};

/// How many scrolling windows stand inside each other below `from`, at most.
int ScrollDepth(CVisualOb& from) {
    int deepest = 0;
    for (auto it = from.CreateChildIterator(); !it->IsDone(); it->Next()) {
        const int below = ScrollDepth(*it->Current()) + (dynamic_cast<ScrollDecorator*>(it->Current()) != nullptr ? 1 : 0);
        deepest = std::max(deepest, below);
    }
    return deepest;
}

class PanelLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        skins.ReadSkins(stored);
    }

    CapturedMessages messages;  // the test skins have no "background"
    SkinManager skins;
    CContainer patch;
};

TEST_F(PanelLayout, AModuleFrameStacksItsControlsInRowsAndStoresWhereItStands) {
    Ctl_Keyboard2& small = AddModule(patch, {20, 30, 25, 35}, "small");
    Ctl_Keyboard2& large = AddModule(patch, {100, 10, 300, 200}, "large");
    Panel panel(patch, skins, {0, 0, 400, 300}, [](const std::string&) {
        return std::vector<CVisualOb*>{new Block(30, 10, 0xFF0000), new Block(50, 20, 0x00FF00),
                                       new Block(40, 15, 0x0000FF)};
    });

    auto* frame = dynamic_cast<Ctl_Wnd*>(Panel::ChildShowing(panel.Surface(), small));
    ASSERT_NE(frame, nullptr);
    // Rows of 10, 20 and 15 pixels, each followed by its gap of 4, and the 1-pixel border.
    const int height = (10 + 4) + (20 + 4) + (15 + 4) + 1;
    const int width = 50 + 2 + 1;
    EXPECT_EQ(frame->GetRect(), (GfxRect{20, 30, 20 + width, 30 + height}));
    EXPECT_EQ(small.panelRect, (ArchiveRect{20, 30, 20 + width, 30 + height}));
    std::vector<GfxRect> rows;
    for (auto it = frame->Grid()->CreateChildIterator(); !it->IsDone(); it->Next()) rows.push_back(it->Current()->GetRect());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (GfxRect{0, 0, 30, 10}));
    EXPECT_EQ(rows[1], (GfxRect{0, 14, 50, 34}));
    EXPECT_EQ(rows[2], (GfxRect{0, 38, 40, 53}));

    // A frame stored larger than its controls keeps its size.
    EXPECT_EQ(Panel::ChildShowing(panel.Surface(), large)->GetRect(), (GfxRect{100, 10, 300, 200}));

    // The rows stand where they were put: the second control's colour lies 14 pixels down.
    const auto picture = panel.Picture();
    EXPECT_EQ(picture->Pixel(20, 30), 0xFF0000u);
    EXPECT_EQ(picture->Pixel(20 + 45, 30 + 14), 0x00FF00u);
    EXPECT_EQ(picture->Pixel(20 + 45, 30 + 12), kBlack);

    // A new stored rectangle moves the frame.
    small.panelRect = {0, 0, 0, 0};
    SetStoredRect(small, kViewPanel, {50, 60, 60, 70});
    EXPECT_EQ(frame->GetRect(), (GfxRect{50, 60, 50 + width, 60 + height}));
}

TEST_F(PanelLayout, AModulesTitleRowStaysInsideItsFrame) {
    // The title shows the module and so hears where the module stands; that place is the
    // frame's, not the title's.
    Ctl_Keyboard2& module = AddModule(patch, {170, 10, 245, 100}, "Envelope Amount");
    Panel panel(patch, skins, {0, 0, 400, 200}, Ctl_Wnd::Populate(&PopulateVisual));

    auto* frame = dynamic_cast<Ctl_Wnd*>(Panel::ChildShowing(panel.Surface(), module));
    ASSERT_NE(frame, nullptr);
    auto it = frame->Grid()->CreateChildIterator();
    auto* title = dynamic_cast<CMyTextLabel*>(it->Current());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Envelope Amount");
    EXPECT_EQ(title->GetRect().left, 0);
    EXPECT_EQ(title->GetRect().top, 0);
    EXPECT_EQ(frame->GetRect().left, 170);
    EXPECT_EQ(module.panelRect.left, 170);
}

TEST_F(PanelLayout, AWiderGridGivesItsExtraWidthToTheStretchColumn) {
    struct Case {
        const char* name;
        std::uint32_t fillFlags;  // of the child in column 1, row 0
        int width;                // given to the grid
        int column1Width;         // expected
        int gridWidth;
    };
    // Extent: columns of 25 and 30 pixels, each with its gap of 2.
    const Case cases[] = {
        {"stretch column 1", VF_FILL_WIDTH, 100, 30 + 41, 100},
        {"no stretch column", 0, 100, 30, 100},
        {"narrower than the extent", VF_FILL_WIDTH, 20, 30, 59},
    };
    for (const Case& c : cases) {
        CGroup grid;
        auto* a = new Block(20, 10, 1);
        auto* b = new Block(30, 10, 2, c.fillFlags | VF_OWNED);
        auto* below = new Block(25, 10, 3, VF_CENTRE);
        grid.AddOwnedChild(a, false);
        grid.AddChildAt(b, 0, 1);
        grid.AddChildAt(new Block(10, 10, 4, VF_OWNED), 1, 1);
        grid.AddOwnedChild(below, false);
        ASSERT_EQ(grid.GetExtent().width, 59) << c.name;
        ASSERT_EQ(grid.GetExtent().height, 2 * (10 + 4) + 10 + 4) << c.name;
        grid.SetRect({5, 5, 5 + c.width, 100});
        EXPECT_EQ(grid.GetRect().Width(), c.gridWidth) << c.name;
        EXPECT_EQ(b->GetRect().left, 27) << c.name;
        EXPECT_EQ(b->GetRect().Width(), c.fillFlags != 0 ? c.column1Width : 30) << c.name;
        // Column 0 keeps its width; the centred child sits in its middle.
        EXPECT_EQ(a->GetRect(), (GfxRect{0, 0, 20, 10})) << c.name;
        EXPECT_EQ(below->GetRect().left, 0) << c.name;
    }

    // Centring and filling the row: a tall neighbour makes the row 30 high.
    CGroup grid;
    auto* narrow = new Block(10, 10, 1, VF_CENTRE | VF_OWNED);
    auto* tall = new Block(40, 30, 2);
    auto* fill = new Block(10, 10, 3, VF_FILL_HEIGHT | VF_OWNED);
    grid.AddOwnedChild(tall, false);
    grid.AddChildAt(narrow, 1, 0);
    grid.AddChildAt(fill, 0, 1);
    grid.SetRect({0, 0, 10, 10});
    EXPECT_EQ(narrow->GetRect(), (GfxRect{15, 34, 25, 44}));
    EXPECT_EQ(fill->GetRect(), (GfxRect{42, 0, 52, 30}));
}

/// A tab box holding one module per tab name, beside nothing else.
class TabBoxes : public PanelLayout {
protected:
    void SetUp() override {
        PanelLayout::SetUp();
        box = &AddObject<CTabBox>(patch, {10, 10, 310, 210});
        box->caption = "First,Second,Third";
        for (int tab = 0; tab < 3; ++tab) {
            modules.push_back(&AddModule(patch, {10, 30, 60, 60}, "tab" + std::to_string(tab)));
            box->pages.push_back({modules.back(), tab});
        }
    }
    CTabBoxWnd* Open(Panel& panel) {
        auto* wnd = panel.Find<CTabBoxWnd>();
        EXPECT_NE(wnd, nullptr);
        return wnd;
    }
    /// Whether the module of `tab` has an open visual reached through the box.
    static bool Shows(CTabBoxWnd& wnd, const CDocOb& module) {
        CVisualOb* visual = Panel::ChildShowing(wnd, module);
        return visual != nullptr && visual->IsOpen();
    }

    CTabBox* box = nullptr;
    std::vector<CDocOb*> modules;
};

TEST_F(TabBoxes, OnlyTheCurrentTabsObjectsAreShownAndAPressOnATabSwitches) {
    Panel panel(patch, skins, {0, 0, 400, 300},
                [](const std::string& title) { return std::vector<CVisualOb*>{new Block(20, 20, title == "tab1" ? 0x00FF00u : 0xFF0000u)}; });
    CTabBoxWnd* wnd = Open(panel);
    ASSERT_NE(wnd, nullptr);
    // The modules left the surface for the box.
    for (CDocOb* module : modules) EXPECT_EQ(Panel::ChildShowing(panel.Surface(), *module), nullptr);
    EXPECT_EQ(wnd->CurrentTab(), 0);
    EXPECT_TRUE(Shows(*wnd, *modules[0]));
    EXPECT_FALSE(Shows(*wnd, *modules[1]));
    ASSERT_EQ(wnd->Tabs().size(), 3u);
    const int firstWidth = wnd->Tabs()[0].width;
    EXPECT_GT(firstWidth, CTabBoxWnd::kTabPadding);

    // A press below the strip changes nothing; one in the second tab's span switches.
    panel.root.MouseDown(kMouseLeft, 10 + firstWidth + 2, 10 + CTabBoxWnd::kTabStripHeight + 1);
    panel.root.MouseUp(0, 10 + firstWidth + 2, 10 + CTabBoxWnd::kTabStripHeight + 1);
    EXPECT_EQ(wnd->CurrentTab(), 0);
    panel.root.MouseDown(kMouseLeft, 10 + firstWidth + 2, 10 + 5);
    panel.root.MouseUp(0, 10 + firstWidth + 2, 10 + 5);
    EXPECT_EQ(wnd->CurrentTab(), 1);
    // The first tab's visual is closed but kept; the second's is open and drawn.
    EXPECT_FALSE(Shows(*wnd, *modules[0]));
    EXPECT_TRUE(Shows(*wnd, *modules[1]));
    auto picture = panel.Picture();
    EXPECT_EQ(picture->Pixel(10 + 10 + 5, 10 + 30 + 5), 0x00FF00u);

    // Presses past the last tab's span and a tab that does not exist change nothing.
    panel.root.MouseDown(kMouseLeft, 10 + 299, 10 + 5);
    wnd->SelectTab(7);
    wnd->SelectTab(-1);
    EXPECT_EQ(wnd->CurrentTab(), 1);
}

TEST_F(TabBoxes, AShortenedTabListMovesTheLastTabsObjectsToTheNewLastTab) {
    Panel panel(patch, skins, {0, 0, 400, 300});
    box->caption = "First,Second";
    patch.Notify(NC_CONTENTS_CHANGED, reinterpret_cast<std::intptr_t>(box));  // rebuild the box
    CTabBoxWnd* wnd = Open(panel);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(box->pages[2].tab, 1);
    wnd->SelectTab(1);
    EXPECT_TRUE(Shows(*wnd, *modules[1]));
    EXPECT_TRUE(Shows(*wnd, *modules[2]));

    // With no tab at all nothing is shown and presses on the strip do nothing.
    box->caption = "";
    box->pages[0].tab = -5;
    patch.Notify(NC_CONTENTS_CHANGED, reinterpret_cast<std::intptr_t>(box));
    EXPECT_EQ(wnd->CurrentTab(), -1);
    EXPECT_TRUE(wnd->CreateChildIterator()->IsDone());
    panel.root.MouseDown(kMouseLeft, 15, 15);
    EXPECT_EQ(box->pages[0].tab, 0);
    EXPECT_EQ(box->pages[2].tab, 0);
    panel.Picture();
}

/// A sub panel onto the container "Inner", whose one module stands far down.
class SubPanels : public PanelLayout {
protected:
    void SetUp() override {
        PanelLayout::SetUp();
        inner = &AddContainer(patch, "Inner");
        farDown = &AddModule(*inner, {10, 1000, 60, 1020});
        portal = &AddObject<CPortal>(patch, {0, 0, 208, 108});
        portal->caption = "Inner";
        portal->style = ScrollDecorator::kAuto;
    }
    static Panel::Controls Green() {
        return [](const std::string&) { return std::vector<CVisualOb*>{new Block(47, 15, 0x00FF00)}; };
    }

    CContainer* inner = nullptr;
    Ctl_Keyboard2* farDown = nullptr;
    CPortal* portal = nullptr;
};

TEST_F(SubPanels, AWheelNotchScrolls120PixelsAndNeverPastTheEnd) {
    Panel panel(patch, skins, {0, 0, 300, 200}, Green());
    auto* scroll = panel.Find<ScrollDecorator>();
    ASSERT_NE(scroll, nullptr);
    // The window is 200 x 100 inside the sub panel; the module reaches 1020 pixels down.
    EXPECT_EQ(scroll->GetRect(), (GfxRect{4, 4, 204, 104}));
    EXPECT_EQ(scroll->LimitY(), 1020 - 100);
    EXPECT_EQ(scroll->LimitX(), 0);

    panel.root.MouseWheel(0, 50, 50, -120);
    EXPECT_EQ(scroll->ScrollY(), 120);
    panel.root.MouseWheel(0, 50, 50, 120);
    EXPECT_EQ(scroll->ScrollY(), 0);
    panel.root.MouseWheel(0, 50, 50, 120);
    EXPECT_EQ(scroll->ScrollY(), 0);
    for (int notch = 0; notch < 10; ++notch) panel.root.MouseWheel(0, 50, 50, -120);
    EXPECT_EQ(scroll->ScrollY(), 920);
    EXPECT_EQ(inner->panelScroll, (ArchivePoint{0, 920}));

    // At the end the module's frame (20 high, its control the top 15 rows) ends where the
    // window ends.
    auto picture = panel.Picture();
    EXPECT_EQ(picture->Pixel(4 + 10 + 5, 4 + 80 + 14), 0x00FF00u);
    EXPECT_EQ(picture->Pixel(4 + 10 + 5, 4 + 80 - 1), kBlack);
    EXPECT_EQ(picture->Pixel(4 + 200 - 1, 4 + 50), ScrollDecorator::kBarColour);
    // Nothing of the hosted panel is drawn outside its window.
    EXPECT_EQ(picture->Pixel(4 + 10 + 5, 4 + 100 + 2), kBlack);

    // Scrolled back by 10, the module moves down by as much and its control's last rows are
    // cut off at the window's edge.
    scroll->ScrollTo(0, 910);
    picture = panel.Picture();
    EXPECT_EQ(picture->Pixel(4 + 10 + 5, 4 + 90), 0x00FF00u);
    EXPECT_EQ(picture->Pixel(4 + 10 + 5, 4 + 89), kBlack);
    EXPECT_EQ(picture->Pixel(4 + 10 + 5, 4 + 100 + 1), kBlack);

    // A wheel outside the sub panel scrolls nothing; the place is kept for the next build.
    panel.root.MouseWheel(0, 250, 150, -120);
    EXPECT_EQ(scroll->ScrollY(), 910);
    Panel again(patch, skins, {0, 0, 300, 200}, Green());
    EXPECT_EQ(again.Find<ScrollDecorator>()->ScrollY(), 910);
}

TEST_F(SubPanels, ScrollModesGiveTheirRanges) {
    struct Case {
        int style;
        int limitY;
    };
    // None never scrolls; Enable and old sub panels scroll over the surface's whole extent,
    // with bars both ways taking 8 pixels of the window's height.
    const Case cases[] = {{ScrollDecorator::kNone, 0},
                          {ScrollDecorator::kEnable, 3000 - (100 - 8)},
                          {ScrollDecorator::kFitOld, 3000 - (100 - 8)},
                          {77, 920}};
    for (const Case& c : cases) {
        portal->style = c.style;
        inner->panelScroll = {};
        Panel panel(patch, skins, {0, 0, 300, 200});
        EXPECT_EQ(panel.Find<ScrollDecorator>()->LimitY(), c.limitY) << c.style;
    }
}

/// A skin "lines" whose picture is a 7 x 7 frame of four coloured quadrants around a middle
/// row and column, with a 2-pixel horizontal strip below it and a 2-pixel vertical strip
/// right of it.
class GroupBoxes : public PanelLayout {
protected:
    static constexpr std::uint32_t kTopLeft = 0xFF0000, kTopRight = 0x00FF00, kBottomLeft = 0x0000FF,
                                   kBottomRight = 0xFFFF00, kAcross = 0x808080, kDown = 0x404040, kMiddle = 0x111111;

    static void LoadLines(SkinManager& into, int segmentCount, int width = 9, int frameWidth = 7) {
        auto lines = std::make_unique<CAnimBitmap>();
        lines->name = "lines";
        lines->width = width;
        lines->height = 9;
        lines->frameSize = {frameWidth, 7};
        lines->maxFrame = 0;
        lines->segmentCount = segmentCount;
        lines->pixels.assign(static_cast<std::size_t>(width) * 9, SkinPixel::Encode(0, 255));
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t colour;
                if (x >= frameWidth) {
                    colour = kDown;
                } else if (y >= 7) {
                    colour = kAcross;
                } else if (x == 3 || y == 3) {
                    colour = kMiddle;  // between the quadrants: never drawn
                } else {
                    colour = x < 4 ? (y < 4 ? kTopLeft : kBottomLeft) : (y < 4 ? kTopRight : kBottomRight);
                }
                lines->pixels[y * width + x] = SkinPixel::Encode(colour, 0);
            }
        }
        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        stored[0].bitmaps.push_back(std::move(lines));
        into.ReadSkins(stored);
    }
};

TEST_F(GroupBoxes, CornersAndEdgesComeFromTheirPiecesOfTheLinesPicture) {
    SkinManager lines;
    LoadLines(lines, 1);
    AddObject<CPanelBox2>(patch, {10, 10, 70, 60}).caption = "";
    Panel panel(patch, lines, {0, 0, 100, 100});
    const int ch = lines.GetSkinByName("default")->GetTextStyle("panel_group").font.AverageCharSize().height;
    // The box: inset by half the edge (1) across, and moved down by half a character.
    const int L = 10 + 1, R = 70 - 1, T = 10 + 1 + 2 * (ch / 4), B = 60 - 1;
    const auto picture = panel.Picture();
    EXPECT_EQ(picture->Pixel(L, T), kTopLeft);
    EXPECT_EQ(picture->Pixel(L + 2, T + 2), kTopLeft);
    EXPECT_EQ(picture->Pixel(R - 1, T), kTopRight);
    EXPECT_EQ(picture->Pixel(L, B - 1), kBottomLeft);
    EXPECT_EQ(picture->Pixel(R - 1, B - 1), kBottomRight);
    // The right and bottom quadrants start past the frame's middle column and row.
    EXPECT_EQ(picture->Pixel(R - 3, T), kTopRight);
    EXPECT_EQ(picture->Pixel(L, B - 3), kBottomLeft);
    EXPECT_EQ(picture->Pixel(R - 3, B - 3), kBottomRight);
    // Edges: the horizontal strip along the top and bottom, the vertical one down the sides.
    for (int x = L + 3; x < R - 3; x += 5) {
        EXPECT_EQ(picture->Pixel(x, T), kAcross) << x;
        EXPECT_EQ(picture->Pixel(x, B - 1), kAcross) << x;
    }
    for (int y = T + 3; y < B - 3; y += 5) {
        EXPECT_EQ(picture->Pixel(L, y), kDown) << y;
        EXPECT_EQ(picture->Pixel(R - 1, y), kDown) << y;
    }
    EXPECT_EQ(picture->Pixel((L + R) / 2, (T + B) / 2), kBlack);
    EXPECT_EQ(picture->Pixel(L - 1, T), kBlack);
}

TEST_F(GroupBoxes, PiecesWithoutSizeDrawNothingAndNeverHang) {
    struct Case {
        const char* name;
        int segmentCount;
        int width;
        int frameWidth;
    };
    const Case cases[] = {
        {"strips no longer than their ends", 4, 9, 7},
        {"no edge thickness", 1, 7, 7},
        {"negative segment count", -4, 9, 7},
        {"huge segment count", INT_MAX, 9, 7},
        {"frame of one pixel", 0, 9, 1},
    };
    for (const Case& c : cases) {
        SkinManager lines;
        LoadLines(lines, c.segmentCount, c.width, c.frameWidth);
        patch.children.clear();
        AddObject<CPanelBox2>(patch, {10, 10, 70, 60}).caption = "Title";
        Panel panel(patch, lines, {0, 0, 100, 100});
        const auto picture = panel.Picture();
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // The title may be drawn; no piece of the picture is.
                const std::uint32_t pixel = picture->Pixel(x, y);
                ASSERT_TRUE(pixel != kTopLeft && pixel != kAcross && pixel != kDown) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(PanelLayout, LayoutDataThatNamesItselfOrNothingStaysFinite) {
    // Two tab boxes showing each other and themselves, a group holding itself, an object
    // that is not in the container, and a module with an absurd rectangle.
    auto& a = AddObject<CTabBox>(patch, {0, 0, 100, 100});
    auto& b = AddObject<CTabBox>(patch, {0, 0, 100, 100});
    Ctl_Keyboard2 stranger;
    Ctl_Keyboard2& huge = AddModule(patch, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    a.caption = b.caption = "One";
    a.pages = {{&b, 0}, {&a, 0}, {&stranger, 0}, {nullptr, 0}};
    b.pages = {{&a, 0}, {&b, 0}, {&huge, 3}};
    auto group = std::make_unique<control_group_ob>();
    group->panelRect = {0, 0, 50, 50};
    group->groupMembers = {group.get(), &stranger, nullptr};
    patch.AddChild(std::move(group));

    // Sub panels nested far deeper than any panel shows: each container holds a sub panel
    // onto the next.
    CContainer* level = &patch;
    for (int depth = 0; depth < 30; ++depth) {
        auto& portal = AddObject<CPortal>(*level, {0, 0, 200, 200});
        portal.caption = "level";
        level = &AddContainer(*level, "level");
    }
    auto& self = AddObject<CPortal>(patch, {0, 0, 50, 50});
    self.caption = patch.title;

    Panel panel(patch, skins, {0, 0, 300, 300});
    panel.Picture();
    panel.root.MouseWheel(0, 10, 10, -120);
    panel.root.MouseDown(kMouseLeft, 5, 5);

    const int nested = ScrollDepth(panel.Surface());
    EXPECT_GT(nested, 2);
    EXPECT_LT(nested, 10);
    CVisualOb* hugeFrame = panel.Showing(huge);
    ASSERT_NE(hugeFrame, nullptr);
    const GfxRect rect = hugeFrame->GetRect();
    EXPECT_LE(rect.Width(), 16384);
    EXPECT_GE(rect.left, -16384);
}

}  // namespace
