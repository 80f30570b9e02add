// The editor in a host's window under a private X server: what it shows against the panel
// drawn off screen, closing and opening again, a host that destroys its window first, and a
// host that calls idle rarely.
#include <gtest/gtest.h>

#include <memory>

#include "e2e/ProcessRun.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"
#include "tool/PluginHost.h"

namespace {

const std::string kTool = Quoted(QV_TOOL_PATH) + " ";

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        const std::string patch = folder.File("two.dat");
        const std::string plugin = folder.File("Two.so");
        ASSERT_EQ(RunCommand(kTool + "build " + Quoted(std::string(QV_SOURCE_DIR) + "/examples/two-oscillators.yaml") +
                             " -o " + Quoted(patch)).exitCode, 0);
        ASSERT_EQ(RunCommand(kTool + "bundle " + Quoted(QV_PLUGIN_PATH) + " " + Quoted(patch) + " -o " + Quoted(plugin))
                      .exitCode, 0);
        const ProcessRun drawn = RunCommand(kTool + "panel " + Quoted(plugin) + " -o " + Quoted(folder.File("panel.png")));
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        panel = ImageSurface::ReadPng(folder.File("panel.png"));
        ASSERT_GT(panel.width, 0);

        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->Running());
        x = std::make_unique<XHostConnection>();
        ASSERT_TRUE(x->Connected());
        host = std::make_unique<PluginHost>(plugin);
        ASSERT_NE(host->Effect(), nullptr) << host->Error();
    }

    void TearDown() override {
        host.reset();
        x.reset();
        display.reset();
    }

    ERect Rect() {
        ERect* rect = nullptr;
        EXPECT_EQ(host->Dispatch(effEditGetRect, 0, 0, &rect), 1);
        return rect != nullptr ? *rect : ERect{};
    }

    /// Opens the editor in `parent` and answers its window.
    xcb_window_t Open(xcb_window_t parent) {
        EXPECT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))), 1);
        x->Sync();
        const std::vector<xcb_window_t> children = x->Children(parent);
        EXPECT_EQ(children.size(), 1u);
        return children.empty() ? 0 : children[0];
    }

    /// What the editor shows after the host's idle calls have had their turn.
    ImageSurface::Picture Shown(xcb_window_t editor, int idleCalls = 3) {
        for (int i = 0; i < idleCalls; ++i) {
            x->Sync();
            host->Dispatch(effEditIdle);
        }
        x->Sync();
        return x->Grab(editor, panel.width, panel.height);
    }

    TempFolder folder;
    ImageSurface::Picture panel;
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<XHostConnection> x;
    std::unique_ptr<PluginHost> host;
};

TEST_F(EditorWindow, ShowsThePanelPictureAtThePanelSizeAgainAfterReopening) {
    ASSERT_NE(host->Effect()->flags & effFlagsHasEditor, 0);
    const ERect before = Rect();
    EXPECT_EQ(before.top, 0);
    EXPECT_EQ(before.left, 0);
    EXPECT_EQ(before.right, panel.width);
    EXPECT_EQ(before.bottom, panel.height);

    const xcb_window_t parent = x->CreateWindow(panel.width + 40, panel.height + 40);
    const xcb_window_t editor = Open(parent);
    const ERect after = Rect();
    EXPECT_EQ(after.right, panel.width);
    EXPECT_EQ(after.bottom, panel.height);
    const ImageSurface::Picture first = Shown(editor);
    ASSERT_EQ(first.width, panel.width);
    EXPECT_TRUE(first.pixels == panel.pixels);

    host->Dispatch(effEditClose);
    x->Sync();
    EXPECT_TRUE(x->Children(parent).empty());
    const xcb_window_t again = Open(parent);
    EXPECT_TRUE(Shown(again).pixels == panel.pixels);
    host->Dispatch(effEditClose);
}

TEST_F(EditorWindow, AHostThatDestroysItsWindowFirstCanStillCloseAndOpenAgain) {
    const xcb_window_t parent = x->CreateWindow(panel.width, panel.height);
    Open(parent);
    x->DestroyWindow(parent);
    host->Dispatch(effEditIdle);
    host->Dispatch(effEditIdle);
    host->Dispatch(effEditClose);

    // Also when the host closes without an idle call in between.
    const xcb_window_t second = x->CreateWindow(panel.width, panel.height);
    Open(second);
    x->DestroyWindow(second);
    host->Dispatch(effEditClose);

    const xcb_window_t third = x->CreateWindow(panel.width, panel.height);
    // A connection of the editor's that went with the earlier windows leaves nothing behind.
    EXPECT_TRUE(Shown(Open(third)).pixels == panel.pixels);
    host->Dispatch(effEditClose);
}

TEST_F(EditorWindow, OneRareIdleCallShowsAgainWhatTheServerLost) {
    const xcb_window_t parent = x->CreateWindow(panel.width, panel.height);
    const xcb_window_t editor = Open(parent);
    ASSERT_TRUE(Shown(editor).pixels == panel.pixels);
    // Hiding and showing the host's window loses the contents (the server keeps no copy);
    // the pictures come back only from the editor.
    x->Unmap(parent);
    x->Map(parent);
    EXPECT_FALSE(x->Grab(editor, panel.width, panel.height).pixels == panel.pixels);
    EXPECT_TRUE(Shown(editor, 1).pixels == panel.pixels);
    host->Dispatch(effEditClose);
}

}  // namespace
