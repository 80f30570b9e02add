// The editor's window driven by xdotool on a private X server, as a user drives it: a knob
// dragged up by 10 pixels (and with Ctrl held), a momentary button released outside it, Space
// on a focused button, typing into a field, choosing from a drop-down list.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "document/model/CContainer.h"
#include "document/model/SkinPixel.h"
#include "document/parameters/ParameterTestSupport.h"
#include "e2e/ProcessRun.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/controls/CMyCombobox.h"
#include "editor/controls/CMyEdit.h"
#include "editor/visual/CPopupList.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewVST.h"
#include "platform/os/MessageSink.h"
#include "platform/window/NativeWindow.h"
#include "support/XvfbDisplay.h"

namespace {

using parameters_test::TestParameter;

struct NotifyingParameter : TestParameter {
    NotifyingParameter(const std::string& value = "500", const std::string& choices = "range 0,1000")
        : TestParameter("Level", DT_ENUM, value, choices) {}
    void SetValueText(const std::string& text) override {
        TestParameter::SetValueText(text);
        ValueChanged();
    }
};

/// A 100 x 100 editor in a host window whose panel holds one control at (20, 20) to
/// (40, 40), bound to a parameter of 0 ... 1000.
class EditorInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::Installed() || !XvfbDisplay::Installed("xdotool")) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        }
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->Running());
        x = std::make_unique<XHostConnection>();
        ASSERT_TRUE(x->Connected());
        container.children.push_back(std::make_unique<CContainer>());
    }

    void TearDown() override {
        view.reset();
        x.reset();
        display.reset();
    }

    /// Opens the editor with a control whose picture answers the mouse in `responseMode`.
    void Open(int responseMode, int type) {
        auto picture = std::make_unique<CAnimBitmap>();
        picture->name = "control";
        picture->width = 20;
        picture->height = 20 * 11;
        picture->frameSize = {20, 20};
        picture->maxFrame = 10;
        picture->responseMode = responseMode;
        picture->type = type;
        picture->pixels.assign(static_cast<std::size_t>(picture->width) * picture->height,
                               SkinPixel::Encode(0x808080, 0));
        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        stored[0].bitmaps.push_back(std::move(picture));
        skins.ReadSkins(stored);
        OpenWith([this](CDocOb&, int) -> CVisualOb* {
            control = new CMyBmpCtrl("control", false);
            control->SetMapper(std::make_unique<control_mapper_bmc_param>(*control, &parameter));
            control->SetRect({20, 20, 40, 40});
            return control;
        });
    }

    /// Opens the editor with the visual `factory` makes.
    void OpenWith(CMyView::VisualFactory factory) {
        view = std::make_unique<CQuorvelViewVST>(skins, &container, GfxRect{0, 0, 100, 100}, factory);
        parent = x->CreateWindow(100, 100);
        view->OpenIn(parent);
        ASSERT_NE(view->Window(), nullptr);
        editor = static_cast<xcb_window_t>(view->Window()->Id());
        x->Sync();
    }

    /// Runs xdotool on the editor's window, then lets the editor take the events until
    /// `done` answers true (or a generous while has passed); answers `done`.
    bool DriveUntil(const std::string& actions, const std::function<bool()>& done) {
        const ProcessRun run = RunCommand("xdotool " + actions);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            x->Sync();
            view->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < giveUp);
        return done();
    }

    /// Drives until the parameter shows `expected`.
    void Drive(const std::string& actions, const std::string& expected) { Drive(actions, expected, parameter); }
    void Drive(const std::string& actions, const std::string& expected, const generic_parameter& shown) {
        DriveUntil(actions, [&] { return shown.ValueText() == expected; });
        EXPECT_EQ(shown.ValueText(), expected) << actions;
    }

    std::string At(int px, int py) const {
        return "mousemove --window " + std::to_string(editor) + " " + std::to_string(px) + " " + std::to_string(py);
    }

    CapturedMessages messages;  // the test skin has no panel background
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<XHostConnection> x;
    CContainer container;
    NotifyingParameter parameter;
    SkinManager skins;
    CMyBmpCtrl* control = nullptr;
    std::unique_ptr<CQuorvelViewVST> view;
    xcb_window_t parent = 0;
    xcb_window_t editor = 0;
};

TEST_F(EditorInput, DraggingAKnobUpByTenPixelsMovesItFiveAndWithCtrlOnePercent) {
    Open(CMyBmpCtrl::kVertical, CMyBmpCtrl::kAnimation);
    Drive(At(30, 30) + " mousedown 1 " + At(30, 20) + " mouseup 1", "550");
    Drive("keydown ctrl " + At(30, 30) + " mousedown 1 " + At(30, 20) + " mouseup 1 keyup ctrl", "560");
}

TEST_F(EditorInput, AMomentaryButtonReleasedOutsideTurnsOffAndSpacePressesItWhenFocused) {
    Open(CMyBmpCtrl::kButton, CMyBmpCtrl::kButtonPicture);
    parameter.SetValueText("0");
    Drive(At(30, 30) + " mousedown 1", "1000");
    Drive(At(90, 90) + " mouseup 1", "0");

    control->SetFocus();
    x->Focus(editor);
    Drive("keydown space", "1000");
    Drive("keyup space", "0");
}

TEST_F(EditorInput, TypingIntoAFieldAndEnterWriteTheParameterEscapeTakesItBack) {
    CMyEdit* edit = nullptr;
    OpenWith([this, &edit](CDocOb&, int) -> CVisualOb* {
        edit = new CMyEdit;
        edit->Watch(&parameter);
        edit->SetRect({10, 10, 90, 30});
        return edit;
    });
    x->Focus(editor);
    // The click selects the whole text, which the typing replaces; nothing is written yet.
    EXPECT_TRUE(DriveUntil(At(50, 20) + " click 1 type 250", [&] { return edit->Text() == "250"; }));
    EXPECT_EQ(parameter.ValueText(), "500");
    Drive("key Return", "250");
    // ("type" takes every argument after it as text, so it ends each run of xdotool.)
    EXPECT_TRUE(DriveUntil("type 9", [&] { return edit->Text() == "9"; }));
    EXPECT_TRUE(DriveUntil("key BackSpace BackSpace Delete", [&] { return edit->Text().empty(); }));
    Drive("key Escape Return", "250");
    EXPECT_EQ(edit->Text(), "250");
    EXPECT_TRUE(DriveUntil("key End BackSpace BackSpace", [&] { return edit->Text() == "2"; }));
    EXPECT_TRUE(DriveUntil("type 75", [&] { return edit->Text() == "275"; }));
    Drive("key Return", "275");
}

TEST_F(EditorInput, AClickOpensADropDownListAndAClickOnAnEntryChoosesIt) {
    NotifyingParameter wave("1", "Sine,Saw,Square");
    OpenWith([&wave](CDocOb&, int) -> CVisualOb* {
        auto* combo = new CMyCombobox;
        combo->Watch(&wave);
        combo->SetRect({10, 10, 90, 30});
        return combo;
    });
    x->Focus(editor);
    // The list opens below the box, one entry per line; the third is "Square".
    ASSERT_TRUE(DriveUntil(At(50, 20) + " click 1", [this] { return CPopupList::Showing(*view) != nullptr; }));
    CPopupList* list = CPopupList::Showing(*view);
    const GfxRect box = list->Box();
    const int line = (box.Height() - 2) / 3;
    Drive(At(box.left + 10, box.top + 1 + 2 * line + line / 2) + " click 1", "2", wave);
    EXPECT_EQ(CPopupList::Showing(*view), nullptr);
    // Keys: Up steps back at once.
    Drive("key Up", "1", wave);
}

}  // namespace
