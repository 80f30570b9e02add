// The panel's layout in the editor's window, driven by xdotool on a private X server: a click
// on a tab's name switches tabs, and the wheel scrolls a sub panel and stops at its ends.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "document/model/CContainer.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/PanelLayoutObjects.h"
#include "e2e/ProcessRun.h"
#include "editor/FindVisual.h"
#include "editor/layout/CPortalWnd.h"
#include "editor/layout/CTabBoxWnd.h"
#include "editor/layout/PanelVisualFactory.h"
#include "editor/layout/ScrollDecorator.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewVST.h"
#include "platform/os/MessageSink.h"
#include "platform/window/NativeWindow.h"
#include "support/XvfbDisplay.h"

namespace {

constexpr std::uint32_t kFirstColour = 0xFF0000;
constexpr std::uint32_t kSecondColour = 0x00FF00;

/// A control of 40 x 40 pixels in one colour.
class Square : public CPaintObject {
public:
    explicit Square(std::uint32_t colour) : colour_(colour) {}
    Extent GetExtent() override { return {40, 40}; }
    void DrawSelf(DrawContext& dc) override { dc.FillRect(GetClientRect(), colour_); }

private:
    std::uint32_t colour_;
};

/// A 300 x 200 editor whose panel holds a tab box at (0, 0) to (150, 150) with the module
/// "first" on tab "One" and "second" on tab "Two" (both at (10, 40) in the box), and a sub
/// panel at (160, 0) to (268, 108) onto the container "Inner", whose module stands 1000
/// pixels down.
class PanelLayoutX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::Installed() || !XvfbDisplay::Installed("xdotool")) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        }
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->Running());
        x = std::make_unique<XHostConnection>();
        ASSERT_TRUE(x->Connected());

        auto box = std::make_unique<CTabBox>();
        box->caption = "One,Two";
        box->rect = {0, 0, 150, 150};
        box->pages = {{Module(patch, "first", {10, 40, 51, 85}), 0}, {Module(patch, "second", {10, 40, 51, 85}), 1}};
        patch.AddChild(std::move(box));
        auto inner = std::make_unique<CContainer>();
        inner->title = "Inner";
        Module(*inner, "far", {10, 1000, 51, 1045});
        patch.AddChild(std::move(inner));
        auto portal = std::make_unique<CPortal>();
        portal->caption = "Inner";
        portal->rect = {160, 0, 268, 108};
        portal->style = ScrollDecorator::kAuto;
        patch.AddChild(std::move(portal));

        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        skins.ReadSkins(stored);
        const auto populate = [](CUG& module, Ctl_Wnd& frame) {
            frame.AddControl(new Square(module.title == "first" ? kFirstColour : kSecondColour));
        };
        view = std::make_unique<CQuorvelViewVST>(skins, &patch, GfxRect{0, 0, 300, 200},
                                                 PanelVisualFactory(skins, populate));
        parent = x->CreateWindow(300, 200);
        view->OpenIn(parent);
        ASSERT_NE(view->Window(), nullptr);
        editor = static_cast<xcb_window_t>(view->Window()->Id());
        x->Sync();
    }

    void TearDown() override {
        view.reset();
        x.reset();
        display.reset();
    }

    static CDocOb* Module(CContainer& into, const std::string& title, ArchiveRect rect) {
        auto module = std::make_unique<Ctl_Keyboard2>();
        module->title = title;
        module->panelRect = rect;
        CDocOb* added = module.get();
        into.AddChild(std::move(module));
        return added;
    }


    /// Runs xdotool on the editor's window, then lets the editor take the events until `done`
    /// (or a generous while has passed).
    void Drive(const std::string& actions, const std::function<bool()>& done) {
        const ProcessRun run = RunCommand("xdotool mousemove --window " + std::to_string(editor) + " " + actions);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            x->Sync();
            view->Pump();
            if (done()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < giveUp);
        // Whatever came after the condition held (more notches than needed) is taken too.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        x->Sync();
        view->Pump();
    }

    /// What the window shows at (px, py), read back through the server.
    std::uint32_t Shown(int px, int py) {
        x->Sync();
        const ImageSurface::Picture picture = x->Grab(editor, 300, 200);
        return picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
    }

    CapturedMessages messages;  // the test skin has no panel background
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<XHostConnection> x;
    CContainer patch;
    SkinManager skins;
    std::unique_ptr<CQuorvelViewVST> view;
    xcb_window_t parent = 0;
    xcb_window_t editor = 0;
};

TEST_F(PanelLayoutX, AClickOnATabsNameSwitchesTabs) {
    CTabBoxWnd* box = FindVisual<CTabBoxWnd>(*view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Shown(20, 50), kFirstColour);
    const int second = box->Tabs()[0].width + 2;
    Drive(std::to_string(second) + " 8 click 1", [&] { return box->CurrentTab() == 1; });
    EXPECT_EQ(box->CurrentTab(), 1);
    EXPECT_EQ(Shown(20, 50), kSecondColour);
    Drive("3 8 click 1", [&] { return box->CurrentTab() == 0; });
    EXPECT_EQ(Shown(20, 50), kFirstColour);
}

TEST_F(PanelLayoutX, TheWheelScrollsASubPanelAndStopsAtItsEnds) {
    ScrollDecorator* scroll = FindVisual<ScrollDecorator>(*view);
    ASSERT_NE(scroll, nullptr);
    // The window is 100 high; the module reaches 1045 pixels down.
    ASSERT_EQ(scroll->LimitY(), 945);
    Drive("200 50 click --repeat 3 5", [&] { return scroll->ScrollY() == 360; });
    EXPECT_EQ(scroll->ScrollY(), 360);
    Drive("200 50 click --repeat 12 5", [&] { return scroll->ScrollY() == 945; });
    EXPECT_EQ(scroll->ScrollY(), 945);
    // At the end the module's lowest rows show at the bottom of the window.
    EXPECT_EQ(Shown(160 + 4 + 10 + 5, 4 + 100 - 8), kSecondColour);
    Drive("200 50 click 4", [&] { return scroll->ScrollY() == 945 - 120; });
    EXPECT_EQ(scroll->ScrollY(), 945 - 120);
    Drive("200 50 click --repeat 10 4", [&] { return scroll->ScrollY() == 0; });
    EXPECT_EQ(scroll->ScrollY(), 0);
}

}  // namespace
