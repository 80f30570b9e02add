// A hosted plug-in's panel, shown in a sub panel: its own editor in a window of the plug-in's
// inside the editor's window (under a private X server), or the rows of its parameters; and the
// commands of the strip above it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "document/model/HostedPluginDocument.h"
#include "document/model/MenuCommands.h"
#include "document/model/PanelLayoutObjects.h"
#include "editor/FindVisual.h"
#include "editor/ScriptedPicker.h"
#include "editor/controls/PopulateVisual.h"
#include "editor/layout/PanelVisualFactory.h"
#include "editor/layout/ScrollDecorator.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewVST.h"
#include "editor/vsthost/CVstEditorArea.h"
#include "editor/vsthost/CVstParameterList.h"
#include "editor/vsthost/CVstPluginBar.h"
#include "editor/vsthost/HostedEditorWindow.h"
#include "platform/os/MessageSink.h"
#include "platform/window/NativeWindow.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"
#include "support/TestVstPlugins.h"
#include "support/XvfbDisplay.h"

namespace {

constexpr GfxRect kEditorArea{0, 0, 400, 300};


/// Counts what a document object announces.
struct Announcements : Notifiable {
    void OnNotify(Notifier*, int code, std::intptr_t) override { codes.push_back(code); }
    std::vector<int> codes;
};

/// A patch holding the hosted plug-in "Hosted" and sub panels onto it, each at `portals`' rectangles.
struct PluginPatch {
    /// `plugin`: a test plug-in's kind, or a library's path.
    PluginPatch(const std::string& plugin, std::vector<ArchiveRect> portals)
        : module(static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Hosted"))) {
        loaded = module.LoadPlugin(plugin.find('/') == std::string::npos ? TestVstPlugin(plugin) : plugin);
        for (const ArchiveRect& rect : portals) {
            auto portal = std::make_unique<CPortal>();
            portal->caption = "Hosted";
            portal->rect = rect;
            portal->style = ScrollDecorator::kAuto;
            patch.Patch().AddChild(std::move(portal));
        }
        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        skins.ReadSkins(stored);
    }
    TestVstPluginLog& Log() { return TestVstPluginLogOf(module.pluginPath); }
    /// The panel of the patch in a view, opened in the window `parent` (0: none).
    std::unique_ptr<CQuorvelViewVST> Open(std::uintptr_t parent,
                                          CMyView::VisualFactory factory = nullptr) {
        if (!factory) factory = PanelVisualFactory(skins, &PopulateVisual);
        auto view = std::make_unique<CQuorvelViewVST>(skins, &patch.Patch(), kEditorArea, factory);
        view->OpenIn(parent);
        return view;
    }

    CapturedMessages messages;  // the test skin has no panel background
    PatchBuilder patch;
    Ctl_VST_Plugin& module;
    SkinManager skins;
    bool loaded = false;
};

TEST(VstPluginPanel, APluginWithoutEditorOrWindowShowsItsParametersAndASliderSetsOne) {
    for (const char* kind : {"Echo", "Editor"}) {
        SCOPED_TRACE(kind);
        PluginPatch hosted(kind, {{10, 10, 380, 290}});
        ASSERT_TRUE(hosted.loaded);
        // No window: a picture drawn in memory cannot hold the plug-in's own editor.
        const std::unique_ptr<CQuorvelViewVST> view = hosted.Open(0);
        EXPECT_EQ(FindVisual<CVstEditorArea>(*view), nullptr);
        CVstParameterList* list = FindVisual<CVstParameterList>(*view);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Names(), (std::vector<std::string>{"Param 0", "Param 1", "Param 2", "Param 3"}));

        Announcements heard;
        hosted.module.Subscribe(&heard);
        // A press a quarter of the way along the slider of parameter 2, then a drag to 3/4.
        const GfxRect slider = list->SliderRect(2);
        int left = slider.left;
        int top = slider.top;
        list->ToScreenPoint(left, top);
        const int y = top + slider.Height() / 2;
        const auto at = [&](float value) { return left + 1 + static_cast<int>(value * static_cast<float>(slider.Width() - 2)); };
        view->MouseDown(kMouseLeft, at(0.25f), y);
        EXPECT_NEAR(hosted.Log().parameters[2], 0.25f, 0.01f);
        EXPECT_EQ(list->ValueText(2), "25 %");
        view->MouseMove(kMouseLeft, at(0.75f), y);
        view->MouseUp(0, at(0.75f), y);
        EXPECT_NEAR(hosted.Log().parameters[2], 0.75f, 0.01f);
        EXPECT_EQ(hosted.Log().parameters[1], 0.0f);
        EXPECT_EQ(std::count(heard.codes.begin(), heard.codes.end(), NC_VALUE_CHANGED), 2);

        // The plug-in's own change reaches the rows.
        view->TakeInvalidArea();
        hosted.module.wrapper.SetParameter(0, 0.5f);
        hosted.module.Automate(0, 0.5f);
        EXPECT_FALSE(view->TakeInvalidArea().IsEmpty());
        EXPECT_EQ(list->ValueText(0), "50 %");
        hosted.module.Unsubscribe(&heard);
    }
}

TEST(VstPluginPanel, TheEditorsSizeIsWhatThePluginAsksForWithinBounds) {
    PluginPatch hosted("Editor", {});
    ASSERT_TRUE(hosted.loaded);
    const auto setRect = TestVstPluginProc<TestVstSetEditorRectProc>(hosted.module.pluginPath, "QvTestSetEditorRect");
    const struct {
        ERect rect;
        bool none;
        bool shown;
        int width;
        int height;
    } cases[] = {
        {{0, 0, 60, 80}, false, true, 80, 60},
        {{20, 30, 80, 110}, false, true, 80, 60},          // not at the origin
        {{0, 0, 30000, 32000}, false, true, 2048, 2048},   // absurd: bounded
        {{0, 0, 0, 0}, false, false, 0, 0},                // no area
        {{50, 50, 10, 10}, false, false, 0, 0},            // upside down
        {{0, 0, 60, 80}, true, false, 0, 0},               // no rectangle at all
    };
    for (const auto& c : cases) {
        setRect(c.rect.top, c.rect.left, c.rect.bottom, c.rect.right, c.none);
        int width = 0;
        int height = 0;
        EXPECT_EQ(HostedEditorWindow::Size(hosted.module.wrapper, width, height), c.shown) << c.rect.bottom;
        if (!c.shown) continue;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

/// Idle turns until `bar` has its file (or a while has passed).
void WaitForPicker(CQuorvelViewVST& view, const CVstPluginBar& bar) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bar.IsPicking() && std::chrono::steady_clock::now() < giveUp) {
        view.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    view.Pump();
}

TEST(VstPluginPanel, BankAndInstrumentCommandsWriteAndReadThePickedFile) {
    ScriptedPicker picker;
    PluginPatch hosted("Echo", {});
    ASSERT_TRUE(hosted.loaded);
    CVstPluginBar* bar = nullptr;
    const auto barOnly = [&](CDocOb& object, int) -> CVisualOb* {
        auto* module = dynamic_cast<Ctl_VST_Plugin*>(&object);
        return module != nullptr ? bar = new CVstPluginBar(*module, "test-picker") : nullptr;
    };
    const std::unique_ptr<CQuorvelViewVST> view = hosted.Open(0, barOnly);
    ASSERT_NE(bar, nullptr);
    hosted.messages.texts.clear();
    std::vector<MenuEntry> entries;
    bar->AddMenuItems(entries);
    std::vector<std::string> texts;
    for (const MenuEntry& entry : entries) texts.push_back(entry.text);
    // The echo has no editor of its own.
    EXPECT_EQ(texts, (std::vector<std::string>{"Load Bank", "Save Bank", "Load Inst", "Save Inst"}));

    VST_Wrapper& plugin = hosted.module.wrapper;
    const auto run = [&](int command, const std::string& file) {
        picker.Answer(file.empty() ? std::string() : picker.folder.File(file));
        bar->OnCommand(command, 0, 0);
        EXPECT_TRUE(bar->IsPicking());  // the command never waits for the answer
        WaitForPicker(*view, *bar);
    };
    plugin.SetParameter(1, 0.25f);
    run(MC_SAVE_BANK, "saved.fxb");
    run(MC_SAVE_INSTRUMENT, "saved.fxp");
    plugin.SetParameter(1, 0.5f);
    run(MC_LOAD_BANK, "");  // cancelled: nothing read
    EXPECT_EQ(plugin.GetParameter(1), 0.5f);
    run(MC_LOAD_BANK, "saved.fxb");
    EXPECT_EQ(plugin.GetParameter(1), 0.25f);
    plugin.SetParameter(1, 0.5f);
    run(MC_LOAD_INSTRUMENT, "saved.fxp");
    EXPECT_EQ(plugin.GetParameter(1), 0.25f);
    EXPECT_TRUE(hosted.messages.texts.empty());
}

TEST(VstPluginPanel, WithoutTheFilePickerTheFileCommandsSaySoAndDoNothing) {
    PluginPatch hosted("Echo", {});
    ASSERT_TRUE(hosted.loaded);
    CVstPluginBar bar(hosted.module, "no-such-file-picker");
    bar.OnCommand(MC_SAVE_BANK, 0, 0);
    EXPECT_FALSE(bar.IsPicking());
    EXPECT_EQ(hosted.messages.texts, std::vector<std::string>{"Files are chosen with zenity, which is not installed."});
}

// ---- Under a private X server -------------------------------------------------------------

class VstPluginPanelX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->Running());
        x = std::make_unique<XHostConnection>();
        ASSERT_TRUE(x->Connected());
        parent = x->CreateWindow(kEditorArea.Width(), kEditorArea.Height());
    }
    void TearDown() override {
        x.reset();
        display.reset();
    }

    /// Idle turns of the editor, as a host gives them.
    static void Idle(CQuorvelViewVST& view, int turns = 3) {
        for (int i = 0; i < turns; ++i) {
            view.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    /// What the editor's window shows at a point, the plug-in's windows included.
    std::uint32_t Shown(CQuorvelViewVST& view, int px, int py) {
        x->Sync();
        const ImageSurface::Picture picture =
            x->Grab(static_cast<xcb_window_t>(view.Window()->Id()), kEditorArea.Width(), kEditorArea.Height());
        return picture.pixels.at(static_cast<std::size_t>(py) * picture.width + px);
    }

    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<XHostConnection> x;
    xcb_window_t parent = 0;
};

TEST_F(VstPluginPanelX, TheEditorOpensInAWindowOfOursAtItsPlaceFollowsScrollingAndClosesFirst) {
    // A sub panel smaller than the frame, so that it scrolls.
    PluginPatch hosted("Editor", {{20, 30, 120, 110}});
    ASSERT_TRUE(hosted.loaded);
    std::unique_ptr<CQuorvelViewVST> view = hosted.Open(parent);
    ASSERT_NE(view->Window(), nullptr);
    CVstEditorArea* area = FindVisual<CVstEditorArea>(*view);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->EditorWindow(), nullptr);
    Idle(*view);
    TestVstPluginLog& log = hosted.Log();
    EXPECT_EQ(log.editorOpens, 1);
    EXPECT_GT(log.editorIdles, 0);

    // The plug-in's parent is a window of ours inside the editor's window, of the editor's size.
    const auto ours = static_cast<xcb_window_t>(view->Window()->Id());
    const XHostConnection::Placement placed = x->PlacementOf(static_cast<xcb_window_t>(log.editorParent));
    EXPECT_EQ(placed.parent, ours);
    EXPECT_EQ(placed.width, 80);
    EXPECT_EQ(placed.height, 60);
    // It stands inside the sub panel, below the frame's title and the strip, and shows there.
    EXPECT_GE(placed.x, 20 + 4);
    EXPECT_GT(placed.y, 30 + 4 + CVstPluginBar::kHeight);
    EXPECT_EQ(Shown(*view, placed.x + 2, placed.y + 2), TestVstPluginLog::kEditorColour);
    EXPECT_NE(Shown(*view, placed.x + 2, placed.y - 3), TestVstPluginLog::kEditorColour);

    ScrollDecorator* scroll = FindVisual<ScrollDecorator>(*view);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->LimitY(), 6);
    scroll->ScrollTo(3, 6);
    Idle(*view);
    const XHostConnection::Placement scrolled = x->PlacementOf(static_cast<xcb_window_t>(log.editorParent));
    EXPECT_EQ(scrolled.x, placed.x - scroll->ScrollX());
    EXPECT_EQ(scrolled.y, placed.y - 6);

    view->Close();
    EXPECT_EQ(log.editorCloses, 1);
    EXPECT_TRUE(log.editorParentAliveAtClose);
    EXPECT_EQ(x->PlacementOf(ours).parent, 0u);  // and the windows are gone
    EXPECT_FALSE(hosted.module.wrapper.EditorIsOpen());
}

TEST_F(VstPluginPanelX, ASecondOpeningIsRefusedWithAMessage) {
    PluginPatch hosted("Editor", {{0, 0, 190, 290}, {200, 0, 390, 290}});
    ASSERT_TRUE(hosted.loaded);
    std::unique_ptr<CQuorvelViewVST> view = hosted.Open(parent);
    EXPECT_EQ(hosted.Log().editorOpens, 1);
    const std::vector<std::string>& texts = hosted.messages.texts;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Can't open VST Panel twice"), 1);

    // "Panel Edit..." while the panel shows the editor is the same second opening.
    CVstPluginBar* bar = FindVisual<CVstPluginBar>(*view);
    ASSERT_NE(bar, nullptr);
    hosted.messages.texts.clear();
    bar->OnCommand(MC_PANEL_EDIT, 0, 0);
    EXPECT_EQ(bar->EditorWindow(), nullptr);
    EXPECT_EQ(hosted.messages.texts, std::vector<std::string>{"Can't open VST Panel twice"});
    EXPECT_EQ(hosted.Log().editorOpens, 1);
}

TEST_F(VstPluginPanelX, PanelEditOpensTheEditorInAWindowOfItsOwnWhenThePanelDoesNotShowIt) {
    PluginPatch hosted("Editor", {{10, 10, 390, 290}});
    ASSERT_TRUE(hosted.loaded);
    // A panel with no window of its own shows the parameters.
    std::unique_ptr<CQuorvelViewVST> view = hosted.Open(0);
    ASSERT_NE(FindVisual<CVstParameterList>(*view), nullptr);
    CVstPluginBar* bar = FindVisual<CVstPluginBar>(*view);
    ASSERT_NE(bar, nullptr);
    std::vector<MenuEntry> entries;
    bar->AddMenuItems(entries);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().text, "Panel Edit...");
    bar->OnCommand(MC_PANEL_EDIT, 0, 0);
    ASSERT_NE(bar->EditorWindow(), nullptr);
    Idle(*view);
    TestVstPluginLog& log = hosted.Log();
    EXPECT_EQ(log.editorOpens, 1);
    EXPECT_GT(log.editorIdles, 0);
    EXPECT_EQ(static_cast<std::uintptr_t>(bar->EditorWindow()->Window().Id()), log.editorParent);
    view->Close();
    EXPECT_EQ(log.editorCloses, 1);
    EXPECT_TRUE(log.editorParentAliveAtClose);
}

TEST_F(VstPluginPanelX, QuorvelHostingACopyOfItselfShowsTheCopysPanelInside) {
    TempFolder folder;
    const std::string copy = folder.File("Inner.so");
    std::filesystem::copy_file(QV_PLUGIN_PATH, copy);
    {
        PatchBuilder inner;
        inner.PassThrough(2, true);
        inner.Document().panelWidth = 90;
        inner.Document().panelHeight = 70;
        const std::vector<std::uint8_t> bytes = inner.Store();
        std::ofstream(folder.File("Inner.dat"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    PluginPatch hosted(copy, {{10, 10, 390, 290}});
    ASSERT_TRUE(hosted.loaded);
    std::unique_ptr<CQuorvelViewVST> view = hosted.Open(parent);
    CVstEditorArea* area = FindVisual<CVstEditorArea>(*view);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->EditorWindow(), nullptr);
    Idle(*view);
    const auto ours = static_cast<xcb_window_t>(area->EditorWindow()->Window().Id());
    const XHostConnection::Placement placed = x->PlacementOf(ours);
    EXPECT_EQ(placed.width, 90);
    EXPECT_EQ(placed.height, 70);
    // The copy made its own window inside ours and shows its panel there: a patch without a
    // skin leaves it black, where the area under it is grey.
    EXPECT_EQ(x->Children(ours).size(), 1u);
    EXPECT_EQ(Shown(*view, placed.x + 45, placed.y + 35), 0x000000u);
    // The strip stands above it, one row gap away.
    EXPECT_EQ(Shown(*view, placed.x + 85, placed.y - 4 - CVstPluginBar::kHeight / 2), 0xE0E0E0u);
    view->Close();
    EXPECT_FALSE(hosted.module.wrapper.EditorIsOpen());
}

TEST_F(VstPluginPanelX, AnEditorWithoutAUsableRectangleGetsTheParameterRows) {
    PluginPatch hosted("Editor", {{10, 10, 390, 290}});
    ASSERT_TRUE(hosted.loaded);
    TestVstPluginProc<TestVstSetEditorRectProc>(hosted.module.pluginPath, "QvTestSetEditorRect")(0, 0, 0, 0, true);
    std::unique_ptr<CQuorvelViewVST> view = hosted.Open(parent);
    EXPECT_EQ(FindVisual<CVstEditorArea>(*view), nullptr);
    EXPECT_NE(FindVisual<CVstParameterList>(*view), nullptr);
    EXPECT_EQ(hosted.Log().editorOpens, 0);
}

}  // namespace
