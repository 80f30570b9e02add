// Commands on the panel: the context menu of the object under the mouse, and the About box,
// opened by a double click on the panel's surface or by "About..." in its menu, drawn over the
// panel and closed by its button.
#include <gtest/gtest.h>

#include <memory>

#include "document/model/CContainer.h"
#include "document/model/MenuCommands.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CPopupList.h"
#include "editor/visual/CQuorvelViewBase.h"

namespace {

/// An object with a menu of two entries that records the commands it gets, at (50, 50) to
/// (70, 70).
struct MenuObject : CPaintObject {
    void AddMenuItems(std::vector<MenuEntry>& entries) override {
        entries.push_back({MC_LIST_FIRST, "One"});
        entries.push_back({MC_LIST_FIRST + 1, "Two"});
    }
    void OnCommand(int id, int x, int y) override { commands.push_back({id, x, y}); }
    std::vector<std::vector<int>> commands;
};

/// A panel of 300 x 200 built for a container, with a surface clock the test moves.
class CommandPanel {
public:
    explicit CommandPanel(const std::string& about) {
        root.SetRect({0, 0, 300, 200});
        root.SetAboutText({about, "MySynth"});
        container.children.push_back(std::make_unique<CContainer>());
        root.BuildPanel(container, [this](CDocOb&, int) -> CVisualOb* {
            object = new MenuObject;
            object->SetRect({50, 50, 70, 70});
            return object;
        });
        surface = dynamic_cast<CMyView*>(object->Parent());
        surface->SetClock([this] { return now; });
        root.Open();
    }
    void Click(int x, int y) {
        root.MouseDown(kMouseLeft, x, y);
        root.MouseUp(0, x, y);
    }
    CAboutBox* About() { return dynamic_cast<CAboutBox*>(COverlay::Showing(root)); }

    std::uint32_t now = 1000;
    CContainer container;
    SkinManager skins;
    CQuorvelViewBase root{skins};
    MenuObject* object = nullptr;
    CMyView* surface = nullptr;
};

TEST(AboutBox, ADoubleClickOnTheSurfaceShowsItWhenThePatchHasAnAboutText) {
    CommandPanel panel("A warm pad.\nPlay it slowly.");
    panel.Click(10, 10);
    EXPECT_EQ(panel.About(), nullptr);
    panel.now += CMyView::kDoubleClick - 1;
    panel.Click(10, 10);
    CAboutBox* about = panel.About();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Lines(), (std::vector<std::string>{"A warm pad.", "Play it slowly.", "", "MySynth V0.947",
                                                         "VST Plugin Technology by Steinberg"}));
    // Only its button closes it; the panel below gets no clicks meanwhile.
    panel.Click(about->Button().left - 5, about->Button().top - 5);
    ASSERT_EQ(panel.About(), about);
    panel.Click(about->Button().left + 2, about->Button().top + 2);
    EXPECT_EQ(panel.About(), nullptr);

    // Presses further apart, or on a control, are no double click.
    panel.now += 1000;
    panel.Click(10, 10);
    panel.now += CMyView::kDoubleClick;
    panel.Click(10, 10);
    EXPECT_EQ(panel.About(), nullptr);
    panel.now += 1000;
    panel.Click(55, 55);
    panel.Click(55, 55);
    EXPECT_EQ(panel.About(), nullptr);

    CommandPanel silent("");
    silent.Click(10, 10);
    silent.Click(10, 10);
    EXPECT_EQ(silent.About(), nullptr);
}

TEST(ContextMenu, TheObjectUnderTheMouseFillsItAndGetsTheChosenCommandWithThePoint) {
    CommandPanel panel("About me");
    panel.root.ContextMenu(55, 58);
    CPopupList* list = CPopupList::Showing(panel.root);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Entries().size(), 2u);
    panel.root.KeyDown(kKeyDown, 1, 0);
    panel.root.KeyDown(kKeyDown, 1, 0);
    panel.root.KeyDown(kKeyEnter, 1, 0);
    EXPECT_EQ(panel.object->commands, (std::vector<std::vector<int>>{{MC_LIST_FIRST + 1, 5, 8}}));

    // The surface offers "About..." when there is an about text.
    panel.root.ContextMenu(200, 150);
    list = CPopupList::Showing(panel.root);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Entries().size(), 1u);
    EXPECT_EQ(list->Entries()[0].text, "About...");
    EXPECT_EQ(list->Entries()[0].id, MC_ABOUT);
    panel.root.KeyDown(kKeyDown, 1, 0);
    panel.root.KeyDown(kKeyEnter, 1, 0);
    ASSERT_NE(panel.About(), nullptr);
    panel.root.KeyDown(kKeyEscape, 1, 0);
    EXPECT_EQ(panel.About(), nullptr);

    // No menu while an object holds the mouse, and none for a surface without an about text.
    panel.root.MouseDown(kMouseLeft, 55, 55);
    panel.root.GetInput()->capture = panel.object;
    panel.root.ContextMenu(55, 55);
    EXPECT_EQ(CPopupList::Showing(panel.root), nullptr);
    panel.root.MouseUp(0, 55, 55);
    CommandPanel silent("");
    silent.root.ContextMenu(200, 150);
    EXPECT_EQ(CPopupList::Showing(silent.root), nullptr);
}

}  // namespace
