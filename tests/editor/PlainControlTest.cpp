// The panel's plain controls, drawn by the panel itself, driven through an editor's input:
// the field (caret, typing, Enter and Escape, losing the focus), the drop-down list, the
// track bar, the spin arrows, the push button, the file picker's button and the load bar.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <type_traits>

#include "document/parameters/ParameterTestSupport.h"
#include "editor/binding/control_mapper_base.h"
#include "editor/binding/generic_feature.h"
#include "editor/controls/CMyBrowseButton.h"
#include "editor/controls/CMyButton.h"
#include "editor/controls/CMyCombobox.h"
#include "editor/controls/CMyCpuLoadWnd.h"
#include "editor/controls/CMyEdit.h"
#include "editor/controls/CMySliderCtrl.h"
#include "editor/controls/CMySpinButtonCtrl.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CPopupList.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "platform/gfx/ImageSurface.h"

namespace {

using parameters_test::TestParameter;

/// A parameter that tells its listeners of every value written, and may be made read-only.
struct Parameter : TestParameter {
    Parameter(int type, const std::string& value, const std::string& choices)
        : TestParameter("Sample", type, value, choices) {}
    void SetValueText(const std::string& text) override {
        TestParameter::SetValueText(text);
        ValueChanged();
    }
    bool IsEditable() const override { return editable; }
    std::string HintText() const override { return "wav"; }
    bool editable = true;
};

/// Records the codes a parameter sends.
struct Codes : Notifiable {
    void OnNotify(Notifier*, int code, std::intptr_t) override { codes.push_back(code); }
    std::vector<int> codes;
};

/// A 200 x 200 panel with a surface; controls are placed on it at (10, 10).
class Panel {
public:
    Panel() {
        root.SetRect({0, 0, 200, 200});
        surface = new CPaintObject;
        root.AddOwnedChild(surface, true);
        surface->SetRect({0, 0, 200, 200});
        root.Open();
    }
    template <class Control>
    Control* Place(Control* control, int width, int height, generic_parameter* parameter) {
        surface->AddOwnedChild(control, false);
        control->SetRect({10, 10, 10 + width, 10 + height});
        control->Open();
        if constexpr (std::is_base_of_v<ParamWatcher, Control>) control->Watch(parameter);
        root.TakeInvalidArea();
        return control;
    }
    void Click(int x, int y, unsigned flags = 0) {
        root.MouseDown(kMouseLeft | flags, x, y);
        root.MouseUp(flags, x, y);
    }
    void Type(const std::string& text) {
        for (char c : text) root.Char(static_cast<unsigned char>(c), 1, 0);
    }

    SkinManager skins;
    CQuorvelViewBase root{skins};
    CPaintObject* surface = nullptr;
};

TEST(CMyEdit, TypingReplacesTheSelectionAndEnterWritesTheText) {
    Parameter level(DT_TEXT, "hello", "");
    Panel panel;
    auto* edit = panel.Place(new CMyEdit, 100, 20, &level);
    EXPECT_EQ(edit->Text(), "hello");

    panel.Click(20, 15);  // the first click selects everything
    EXPECT_TRUE(edit->AllSelected());
    panel.Type("abc");
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_TRUE(level.writes.empty());  // nothing is written while typing
    panel.root.KeyDown(kKeyLeft, 1, 0);
    panel.root.Char(kKeyBackspace, 1, 0);  // removes "b"
    panel.root.KeyDown(kKeyHome, 1, 0);
    panel.root.KeyDown(kKeyDelete, 1, 0);  // removes "a"
    panel.Type("x");
    panel.root.KeyDown(kKeyEnd, 1, 0);
    panel.Type("!");
    EXPECT_EQ(edit->Text(), "xc!");
    EXPECT_EQ(edit->Caret(), 3);
    panel.root.Char(kKeyEnter, 1, 0);
    EXPECT_EQ(level.writes, (std::vector<std::string>{"xc!"}));

    // Escape goes back to the parameter's text; nothing is written.
    panel.Type("zzz");
    panel.root.Char(kKeyEscape, 1, 0);
    EXPECT_EQ(edit->Text(), "xc!");
    panel.root.Char(kKeyEnter, 1, 0);
    EXPECT_EQ(level.writes.size(), 1u);
}

TEST(CMyEdit, LosingTheFocusWritesAChangedTextAndOutsideChangesWaitForTheTyping) {
    Parameter level(DT_DOUBLE, "0.5", "");
    Panel panel;
    auto* edit = panel.Place(new CMyEdit, 100, 20, &level);
    auto* other = panel.Place(new CMyEdit, 100, 20, nullptr);
    other->SetRect({10, 50, 110, 70});
    EXPECT_EQ(edit->Text(), "0.500");  // numbers with a fraction show three decimals

    edit->SetFocus();
    panel.Type("0.25");
    level.SetValueText("0.75");  // from outside, while typing
    EXPECT_EQ(edit->Text(), "0.25");
    panel.Click(20, 55);  // into the other field
    EXPECT_EQ(level.ValueText(), "0.25");
    EXPECT_EQ(edit->Text(), "0.250");

    // Read-only: typing does nothing.
    level.editable = false;
    level.Notify(NC_EDITABLE_CHANGED);
    EXPECT_TRUE(edit->IsReadOnly());
    edit->SetFocus();
    panel.Type("9");
    panel.root.Char(kKeyBackspace, 1, 0);
    EXPECT_EQ(edit->Text(), "0.250");
}

TEST(CMyEdit, AClickPutsTheCaretAndArrowsWalkWholeCharacters) {
    Parameter name(DT_TEXT, "ab\xC3\xA9" "cd", "");  // "abécd": é takes two bytes
    Panel panel;
    auto* edit = panel.Place(new CMyEdit, 150, 20, &name);
    edit->SetFocus();
    panel.root.KeyDown(kKeyHome, 1, 0);
    std::vector<int> carets;
    for (int i = 0; i < 5; ++i) {
        panel.root.KeyDown(kKeyRight, 1, 0);
        carets.push_back(edit->Caret());
    }
    EXPECT_EQ(carets, (std::vector<int>{1, 2, 4, 5, 6}));
    panel.root.KeyDown(kKeyLeft, 1, 0);
    panel.root.KeyDown(kKeyLeft, 1, 0);
    panel.root.Char(kKeyBackspace, 1, 0);  // the é, whole
    EXPECT_EQ(edit->Text(), "abcd");

    panel.Click(11, 15);  // at the very left: before the first character
    EXPECT_EQ(edit->Caret(), 0);
    EXPECT_FALSE(edit->AllSelected());
    panel.Click(150, 15);  // past the end
    EXPECT_EQ(edit->Caret(), 4);
}

TEST(CMyCombobox, AClickOpensTheChoicesAndTheChosenOneSetsTheParameter) {
    Parameter wave(DT_ENUM, "5", "Sine=2,Saw=5,Square=7");
    Panel panel;
    auto* combo = panel.Place(new CMyCombobox, 80, 20, &wave);
    EXPECT_EQ(combo->SelectedText(), "Saw");

    panel.Click(20, 15);
    CPopupList* list = CPopupList::Showing(panel.root);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Marked(), 1);
    EXPECT_EQ(list->Entries().size(), 3u);
    EXPECT_EQ(list->Box().top, 30);  // below the box
    panel.root.KeyDown(kKeyDown, 1, 0);
    panel.root.KeyDown(kKeyEnter, 1, 0);
    EXPECT_EQ(wave.ValueText(), "7");
    EXPECT_EQ(combo->SelectedText(), "Square");
    EXPECT_EQ(CPopupList::Showing(panel.root), nullptr);

    // Arrows step at once and stop at the ends.
    panel.root.KeyDown(kKeyDown, 1, 0);
    EXPECT_EQ(wave.ValueText(), "7");
    panel.root.KeyDown(kKeyUp, 1, 0);
    panel.root.KeyDown(kKeyUp, 1, 0);
    panel.root.KeyDown(kKeyUp, 1, 0);
    EXPECT_EQ(wave.ValueText(), "2");

    // A value that is no choice selects none.
    wave.SetValueText("3");
    EXPECT_EQ(combo->Selected(), -1);
    EXPECT_EQ(combo->SelectedText(), "");
}

TEST(CMySliderCtrl, TheThumbShowsTheValueUpsideDownAndMovesItAsOneGesture) {
    Parameter level(DT_ENUM, "25", "range 0,100");
    Panel panel;
    auto* slider = panel.Place(new CMySliderCtrl, 30, 56, &level);
    EXPECT_EQ(slider->Position(), 75);

    Codes heard;
    level.Subscribe(&heard);
    // The thumb's travel is 56 - 8 - 8 = 40 pixels from y = 4; dragging it up by 10 pixels
    // moves it a quarter of the way.
    const int thumb = 10 + 4 + 75 * 40 / 100 + 2;
    panel.root.MouseDown(kMouseLeft, 20, thumb);
    panel.root.MouseMove(kMouseLeft, 20, thumb - 10);
    panel.root.MouseUp(0, 20, thumb - 10);
    EXPECT_EQ(slider->Position(), 50);
    EXPECT_EQ(level.ValueText(), "50");
    ASSERT_FALSE(heard.codes.empty());
    EXPECT_EQ(heard.codes.front(), NC_GESTURE_BEGIN);
    EXPECT_EQ(heard.codes.back(), NC_GESTURE_END);

    panel.root.KeyDown(kKeyUp, 1, 0);
    EXPECT_EQ(level.ValueText(), "51");
    panel.root.KeyDown(kKeyEnd, 1, 0);
    EXPECT_EQ(level.ValueText(), "0");
    panel.root.KeyDown(kKeyLeft, 1, 0);  // already at the bottom
    EXPECT_EQ(level.ValueText(), "0");
    level.Unsubscribe(&heard);
}

TEST(CMySpinButtonCtrl, ArrowsStepWithinTheRange) {
    Parameter channel(DT_ENUM, "15", "range 1,16");
    Panel panel;
    auto* spin = panel.Place(new CMySpinButtonCtrl, 16, 22, &channel);
    EXPECT_EQ(spin->Position(), 15);
    panel.Click(15, 12);  // upper half
    panel.Click(15, 12);
    EXPECT_EQ(channel.ValueText(), "16");
    panel.Click(15, 28);  // lower half
    EXPECT_EQ(channel.ValueText(), "15");
    panel.root.KeyDown(kKeyDown, 1, 0);
    EXPECT_EQ(channel.ValueText(), "14");

    auto* unbound = panel.Place(new CMySpinButtonCtrl, 16, 22, nullptr);
    EXPECT_EQ(unbound->Position(), 1);
    EXPECT_EQ(unbound->Lower(), 1);
    EXPECT_EQ(unbound->Upper(), 128);
}

TEST(CMyButton, IsOnWhileHeldEverywhereItReportsTo) {
    Parameter go(DT_BOOL, "0", "");
    struct Module {
        float value = 0.0f;
        float Get() { return value; }
        void Set(float v) { value = v; }
    } module;
    variable_float_normalised_addin<Module> feature(module, &Module::Get, &Module::Set);
    Panel panel;
    auto* button = panel.Place(new CMyButton("Go"), 40, 20, &go);
    std::string name;
    generic_control* position = nullptr;
    ASSERT_TRUE(button->GetProperty(0, name, position));
    EXPECT_EQ(name, "Position");
    EXPECT_FALSE(button->GetProperty(1, name, position));
    LinkFeature(feature, *position, kDirectLink);

    panel.root.MouseDown(kMouseLeft, 20, 15);
    EXPECT_EQ(go.ValueText(), "1");
    EXPECT_EQ(module.value, 1.0f);
    panel.root.MouseMove(kMouseLeft, 190, 190);
    panel.root.MouseUp(0, 190, 190);
    EXPECT_EQ(go.ValueText(), "0");
    EXPECT_EQ(module.value, 0.0f);

    // The click gave it the focus: Space presses it.
    panel.root.KeyDown(kKeySpace, 1, 0);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(go.ValueText(), "1");
    panel.root.KeyUp(kKeySpace, 1, 0);
    EXPECT_EQ(go.ValueText(), "0");

    EXPECT_EQ(CMyButton("").GetExtent().width, 20);
    EXPECT_EQ(CMyButton("").GetExtent().height, 15);
}

/// Runs the editor's idle calls until the browse button's picker has ended (or a while has
/// passed).
void WaitForPicker(Panel& panel, const CMyBrowseButton& browse) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (browse.IsPicking() && std::chrono::steady_clock::now() < giveUp) {
        panel.root.Idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(CMyBrowseButton, ThePickersAnswerIsWrittenFromIdleCallsAndACancelWritesNothing) {
    // "echo" stands in for the picker: it answers its own arguments as the path.
    Parameter sample(DT_TEXT, "", "");
    Panel panel;
    auto* browse = panel.Place(new CMyBrowseButton("echo"), 20, 20, &sample);
    EXPECT_EQ(browse->PickerArguments(),
              (std::vector<std::string>{"echo", "--file-selection", "--title=Sample", "--file-filter=*.wav"}));
    panel.Click(15, 15);
    EXPECT_TRUE(browse->IsPicking());
    EXPECT_TRUE(sample.writes.empty());  // the click never waits for the answer
    WaitForPicker(panel, *browse);
    EXPECT_EQ(sample.writes, (std::vector<std::string>{"--file-selection --title=Sample --file-filter=*.wav"}));

    auto* cancelled = panel.Place(new CMyBrowseButton("false"), 20, 20, &sample);
    cancelled->SetRect({50, 10, 70, 30});
    panel.Click(55, 15);
    EXPECT_TRUE(cancelled->IsPicking());
    WaitForPicker(panel, *cancelled);
    EXPECT_EQ(sample.writes.size(), 1u);
}

TEST(CMyBrowseButton, WithoutThePickerTheClickGoesToTheFieldAndClosingEndsAPicker) {
    Parameter sample(DT_TEXT, "", "");
    Panel panel;
    auto* field = panel.Place(new CMyEdit, 100, 20, &sample);
    field->SetRect({40, 10, 140, 30});
    auto* browse = panel.Place(new CMyBrowseButton("no-such-file-picker"), 20, 20, &sample);
    browse->SetCompanion(field);
    panel.Click(15, 15);
    EXPECT_FALSE(browse->IsPicking());
    EXPECT_EQ(panel.root.GetInput()->focus, field);
    panel.Type("kick.wav");
    panel.root.Char(kKeyEnter, 1, 0);
    EXPECT_EQ(sample.ValueText(), "kick.wav");

    // "yes" never ends by itself; closing the button ends it.
    auto* endless = panel.Place(new CMyBrowseButton("yes"), 20, 20, &sample);
    endless->SetRect({10, 100, 30, 120});
    panel.Click(15, 105);
    ASSERT_TRUE(endless->IsPicking());
    panel.root.Idle();
    endless->Close();
    EXPECT_FALSE(endless->IsPicking());
    EXPECT_TRUE(panel.root.GetInput()->idle.empty());
}

TEST(CMyCpuLoadWnd, DrawsTheLoadAsABarAndRepaintsOnlyAChange) {
    Panel panel;
    auto* load = panel.Place(new CMyCpuLoadWnd, 120, 22, nullptr);
    load->SetLoad(50);
    EXPECT_EQ(panel.root.TakeInvalidArea(), (GfxRect{10, 10, 130, 32}));
    load->SetLoad(50);
    EXPECT_TRUE(panel.root.TakeInvalidArea().IsEmpty());
    load->SetLoad(250);
    EXPECT_EQ(load->Load(), 100);
    load->SetLoad(50);

    ImageSurface picture(200, 200);
    panel.root.Paint(picture);
    EXPECT_EQ(picture.Pixel(10 + 20, 10 + 10), 0xCD9B00u);  // red 205, green 155
    EXPECT_EQ(picture.Pixel(10 + 70, 10 + 10), 0x000000u);
    EXPECT_EQ(picture.Pixel(10 + 70, 10 + 3), 0xE0E0E0u);
}

}  // namespace
