// The control modules on the panel: what each slider and list appearance builds in its module's
// frame, buttons that keep a slider at the ends of its range, the place of a rotary switch's
// positions, and lights that show the level their engine unit reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "document/model/ModuleDocuments.h"
#include "document/model/SkinRecords.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/controls/CMyBrowseButton.h"
#include "editor/controls/CMyButton.h"
#include "editor/controls/CMyCombobox.h"
#include "editor/controls/CMyEdit.h"
#include "editor/controls/CMySliderCtrl.h"
#include "editor/controls/CMyTextLabel.h"
#include "editor/controls/CRotarySwitch.h"
#include "editor/controls/PopulateVisual.h"
#include "editor/controls/RotarySwitchGeometry.h"
#include "editor/layout/CGroup.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/layout/PanelVisualFactory.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "platform/gfx/ImageSurface.h"
#include "editor/TestPicture.h"
#include "modules/switches/SwitchesRig.h"

namespace {

// Builds small patches of control modules, lays them out as an editor panel and checks the result
// from outside: which visuals appear in a module's frame, what clicks and typing write to the
// module, and what a changed module value does to its visual. A test adds and connects its modules
// first, then calls Show, and then finds visuals by walking down from the root to the module's
// frame. Input enters at the root in panel coordinates, so hit testing, focus and mouse capture
// take part. The dial layout is tested separately as plain arithmetic, and the light test also
// runs the engine.
constexpr double kPi = std::numbers::pi;

// Gathers direct children only, in the iterator's order, which the tests use as row and column
// order. The pointers are borrowed from the panel.
std::vector<CVisualOb*> Children(CVisualOb& parent) {
    std::vector<CVisualOb*> children;
    for (auto it = parent.CreateChildIterator(); !it->IsDone(); it->Next()) children.push_back(it->Current());
    return children;
}

/// The frame showing `module` anywhere below `from`, or null.
Ctl_Wnd* FrameOf(CVisualOb& from, const CDocOb& module) {
    // Searches depth first, testing a child before its own subtree, and compares modules by
    // address. `from` itself is not tested, so passing a module's own frame would not find it.
    for (CVisualOb* child : Children(from)) {
        if (auto* frame = dynamic_cast<Ctl_Wnd*>(child); frame != nullptr && frame->GetDocObject() == &module) return frame;
        if (Ctl_Wnd* found = FrameOf(*child, module)) return found;
    }
    return nullptr;
}

/// A patch of control modules on a panel whose skin has a picture for every control, each
/// frame filled as the editor fills it.
class ControlPanels : public ::testing::Test {
protected:
    ControlPanels() {
        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        PictureLayout animation;
        for (const char* name : {"vslider_med", "hslider_med", "knob_med", "knob_sm", "switch_rotary"}) {
            stored[0].bitmaps.push_back(Picture(name, animation));
        }
        // Lights and arrows share the two-frame button layout. Whether a button latches can't come
        // from the picture, since the tests expect both a latching and a non-latching control on
        // "button" and on "button_sm".
        PictureLayout button;
        button.type = CSkinnedControl::kButtonPicture;
        button.responseMode = CSkinnedControl::kButton;
        button.frames = 2;
        for (const char* name : {"button", "button_sm", "led", "arrow_left", "arrow_right"}) {
            stored[0].bitmaps.push_back(Picture(name, button));
        }
        auto edit = std::make_unique<SkinFontInfo>();
        edit->category = "control_edit";
        edit->face = "Arial";
        edit->size = 11;
        // Has to stay pure black: InkIn counts only pixels equal to 0, so any other colour would
        // make a readout look empty.
        edit->colour = 0x000000;
        stored[0].fonts.push_back(std::move(edit));
        skins.ReadSkins(stored);
    }

    /// A module of the type; a control gets a place of its own on the panel, apart from the
    /// others.
    CUG& Add(const std::string& type, std::vector<std::pair<std::string, std::string>> values = {}) {
        // Plug values are set by name while the module is still off the panel, so the visuals are
        // built from them.
        CUG& module = patch.Add(type);
        for (const auto& [plug, value] : values) patch.Set(module, plug, value);
        if (auto* control = dynamic_cast<CControl*>(&module)) {
            // Eight places to a row, 150 apart, with rows 200 apart: the tenth control (placed_ is
            // 9) lands at x = 1 * 150, y = 1 * 200. The 1200 x 1000 panel holds five such rows, 40
            // controls; beyond that they would fall outside it and get no clicks.
            const int x = placed_ % 8 * 150;
            const int y = placed_ / 8 * 200;
            control->panelRect = {x, y, x + 10, y + 10};
            ++placed_;
        }
        return module;
    }

    /// Builds the panel of the patch as it is now.
    void Show() {
        // Modules or connections added later need another Show. After one, fetch the visuals again
        // through Content instead of keeping earlier pointers.
        root.SetRect({0, 0, 1200, 1000});
        root.BuildPanel(patch.Patch(), PanelVisualFactory(skins, PopulateVisual));
        root.Open();
    }

    /// The controls in a module's frame, below its title.
    std::vector<CVisualOb*> Content(const CUG& module) {
        // Empty stands for three cases alike: no frame, a frame without a grid, and a frame with
        // just its title. Callers that index the result therefore check its size first or use
        // at(0), which throws instead of reading past the end.
        Ctl_Wnd* frame = FrameOf(root, module);
        if (frame == nullptr || frame->Grid() == nullptr) return {};
        std::vector<CVisualOb*> rows = Children(*frame->Grid());
        // EXPECT with a return by hand, since gtest's ASSERT macros need a function returning
        // void.
        EXPECT_FALSE(rows.empty());
        if (rows.empty()) return {};
        EXPECT_NE(dynamic_cast<CMyTextLabel*>(rows.front()), nullptr) << "the title comes first";
        // The frame grew beyond the module's stored rectangle and stored its new one; the
        // title stays in its row.
        EXPECT_EQ(rows.front()->GetRect().left, 0);
        EXPECT_EQ(rows.front()->GetRect().top, 0);
        rows.erase(rows.begin());
        return rows;
    }

    /// How many pixels inside `control` (two pixels in from its edges) are black, as text in
    /// the skin's edit font is.
    int InkIn(CVisualOb& control) {
        // Paints the whole panel rather than the control alone, so anything drawn over the control
        // counts too.
        const GfxRect area = root.GetClientRect();
        ImageSurface picture(area.Width(), area.Height());
        root.Paint(picture);
        const GfxRect rect = control.GetRect();
        int x = 0, y = 0;
        // (0, 0) is the control's own top left corner; the call turns it into the corner's place
        // in the picture. GetRect serves for the size only.
        control.ToScreenPoint(x, y);
        int ink = 0;
        for (int row = y + 2; row < y + rect.Height() - 2; ++row) {
            // An exact match: grey edge pixels of smoothed text don't count. A control four pixels
            // or less in either direction gives 0.
            for (int column = x + 2; column < x + rect.Width() - 2; ++column) ink += picture.Pixel(column, row) == 0 ? 1 : 0;
        }
        return ink;
    }

    /// A left click in the middle of `control`.
    void Click(CVisualOb& control, bool release = true) {
        // Half the width and height is a point in the control's own coordinates, converted before
        // it goes to the root.
        const GfxRect rect = control.GetRect();
        int x = rect.Width() / 2, y = rect.Height() / 2;
        control.ToScreenPoint(x, y);
        root.MouseDown(kMouseLeft, x, y);
        // With `release` false the button stays down, and the test must send the MouseUp itself
        // before its next click.
        if (release) root.MouseUp(0, x, y);
    }

    // The order of these members matters. `patch` refers into `rig`, and `root` is constructed
    // with `skins`; destruction runs backwards, so the panel goes before the skins and the modules
    // it shows.
    switches_test::PatchRig rig;
    PatchBuilder& patch = rig.patch;
    SkinManager skins;
    CQuorvelViewBase root{skins};

private:
    // Counts controls alone; other modules take no place on the panel.
    int placed_ = 0;
};

TEST_F(ControlPanels, EachSliderAppearanceBuildsItsControlAndAReadoutUnlessTurnedOff) {
    const struct {
        int appearance;
        const std::type_info* kind;  // null: no control
        const char* bitmap;
        bool latching;
    } cases[] = {
        {-1, nullptr, "", false},
        {0, &typeid(CMySliderCtrl), "", false},
        {1, &typeid(CMyBmpCtrl), "vslider_med", false},
        {2, &typeid(CMyBmpCtrl), "hslider_med", false},
        {3, &typeid(CMyBmpCtrl), "knob_med", false},
        {4, &typeid(CMyBmpCtrl), "button", false},
        {5, &typeid(CMyBmpCtrl), "button", true},
        {6, &typeid(CMyButton), "", false},
        {7, &typeid(CMyBmpCtrl), "knob_sm", false},
        {8, &typeid(CMyBmpCtrl), "button_sm", false},
        {9, &typeid(CMyBmpCtrl), "button_sm", true},
    };
    // Kept parallel to `cases`: slider i has the appearance of case i.
    std::vector<CUG*> sliders;
    for (const auto& c : cases) sliders.push_back(&Add("Slider", {{"Appearance", std::to_string(c.appearance)}}));
    // 10 and -2 lie just outside the accepted range of -1 to 9. They get no readout either, unlike
    // -1, which drops only the control.
    CUG& outside = Add("Slider", {{"Appearance", "10"}});
    CUG& below = Add("Slider", {{"Appearance", "-2"}});
    CUG& bare = Add("Slider", {{"Appearance", "3"}, {"Show Readout", "0"}});
    Show();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::vector<CVisualOb*> rows = Content(*sliders[i]);
        // The exact count makes back() valid below and fixes which row it is: the second beside a
        // control, the first without one.
        ASSERT_EQ(rows.size(), c.kind != nullptr ? 2u : 1u) << c.appearance;
        auto* readout = dynamic_cast<CMyEdit*>(rows.back());
        ASSERT_NE(readout, nullptr) << c.appearance;
        EXPECT_EQ(readout->Watched(), dynamic_cast<generic_parameter*>(sliders[i]));
        // The readout keeps index 2 even where no control takes index 1.
        EXPECT_EQ(readout->TabIndex(), 2);
        EXPECT_GT(InkIn(*readout), 0) << c.appearance << ": the value shows from the start";
        // Without a control rows[0] is the readout, so the checks on the control must be skipped.
        if (c.kind == nullptr) continue;
        // typeid asks for the exact class; a class derived from the expected one would fail, where
        // dynamic_cast would accept it.
        EXPECT_EQ(typeid(*rows[0]), *c.kind) << c.appearance;
        EXPECT_EQ(rows[0]->TabIndex(), 1);
        if (auto* skinned = dynamic_cast<CMyBmpCtrl*>(rows[0])) {
            EXPECT_EQ(skinned->BitmapName(), c.bitmap) << c.appearance;
            EXPECT_EQ(skinned->IsLatching(), c.latching) << c.appearance;
        }
    }
    EXPECT_TRUE(Content(outside).empty());
    EXPECT_TRUE(Content(below).empty());
    const std::vector<CVisualOb*> rows = Content(bare);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(dynamic_cast<CMyBmpCtrl*>(rows[0]), nullptr);
}

TEST_F(ControlPanels, ButtonAppearancesKeepTheSliderAtTheEndsOfItsRange) {
    CUG& toggle = Add("Slider", {{"Appearance", "5"}, {"Lo Value", "2"}, {"Hi Value", "8"}});
    CUG& held = Add("Slider", {{"Appearance", "4"}, {"Lo Value", "2"}, {"Hi Value", "8"}});
    auto& toggleValue = dynamic_cast<Ctl_Slider&>(toggle);
    auto& heldValue = dynamic_cast<Ctl_Slider&>(held);
    // Both start at the low end, so the first press has to move them to 8.
    toggleValue.SetValueText("2");
    heldValue.SetValueText("2");
    Show();

    CVisualOb& toggleButton = *Content(toggle).at(0);
    // A latching button changes over on each full click: 2 to 8, back to 2, then 8 again.
    for (const double expected : {8.0, 2.0, 8.0}) {
        Click(toggleButton);
        EXPECT_EQ(toggleValue.DoubleValue(-1), expected);
    }
    CVisualOb& heldButton = *Content(held).at(0);
    Click(heldButton, false);
    EXPECT_EQ(heldValue.DoubleValue(-1), 8.0);
    // (0, 0) is well away from this button, whose module was placed second, at x = 150. The
    // release must still reach it, or the value would stay at 8.
    root.MouseUp(0, 0, 0);
    EXPECT_EQ(heldValue.DoubleValue(-1), 2.0);

    // Whatever a button control writes lands on the nearer end, the middle on the upper one.
    auto& button = dynamic_cast<CMyBmpCtrl&>(heldButton);
    // Written values are percentages of the range 2 to 8: 30 means 2 + 0.3 * 6 = 3.8, which goes
    // to 2; 50 is exactly 5 and goes to 8; 70 is 6.2 and goes to 8; 10 is 2.6 and goes to 2.
    for (const auto& [written, expected] :
         std::vector<std::pair<float, double>>{{30.0f, 2.0}, {50.0f, 8.0}, {70.0f, 8.0}, {10.0f, 2.0}}) {
        button.SetValue(written);
        EXPECT_EQ(heldValue.DoubleValue(-1), expected) << written;
    }
    // So does a number typed into the button's readout.
    CVisualOb& readout = *Content(held).at(1);
    // Typed numbers are in the slider's own units, so the border is the midpoint (2 + 8) / 2 = 5:
    // 4.9 goes down and 5 goes up. -20 is below the range and ends at 2.
    for (const auto& [typed, expected] :
         std::vector<std::pair<std::string, double>>{{"4.9", 2.0}, {"5", 8.0}, {"-20", 2.0}, {"7", 8.0}}) {
        Click(readout);  // gains the focus, the whole text selected
        for (char c : typed) root.Char(static_cast<unsigned char>(c), 1, 0);
        // Enter commits the text; the value is read only after it.
        root.Char(kKeyEnter, 1, 0);
        EXPECT_EQ(heldValue.DoubleValue(-1), expected) << typed;
    }
    // A knob writes what it is turned to.
    CUG& knob = Add("Slider", {{"Appearance", "3"}, {"Lo Value", "2"}, {"Hi Value", "8"}});
    // The knob was added after the panel was built, so the panel is closed and built anew. The
    // button and readout references above belong to the old one and are not used again.
    root.Close();
    Show();
    dynamic_cast<CMyBmpCtrl&>(*Content(knob).at(0)).SetValue(30.0f);
    // The same 30 that a button turns into 2 stays 3.8 here. 3.8 has no exact binary form, hence
    // the comparison as floats with a small tolerance.
    EXPECT_FLOAT_EQ(static_cast<float>(dynamic_cast<Ctl_Slider&>(knob).DoubleValue(-1)), 3.8f);
}

TEST(RotarySwitchGeometry, PositionsGoOnOneSideOrBothWithLabelsSpacedToTheArc) {
    // Angles are in radians, 0 in the middle of the right side. Eight positions start at -3/8 pi
    // and step by pi / 4, so the fourth is at 3/8 pi and the fifth, at 5/8 pi, opens the other
    // side. Eight labels of 12 pixels a side need 96 pixels, hence radius 48. For three on one
    // side the spacing is 70 / 3, and (70 / 3) / 35 = 2/3 is the sine of the step.
    const struct {
        int lowest, highest;
        double font;
        bool twoSides;
        int perSide;
        double radius, labelHeight, start, step;
    } cases[] = {
        // 8 positions of a 12-pixel font span 42 > 35 pixels: four a side, spread to fill 70.
        {0, 7, 12, true, 4, 35, 17.5, -3 * kPi / 8, kPi / 4},
        // An odd count leaves a gap where the sides meet.
        {0, 6, 12, true, 3, 35, 70.0 / 3, -kPi / 4, kPi / 4},
        // Eight a side need a larger circle.
        {0, 15, 12, true, 8, 48, 12, -3.5 * kPi / 8, kPi / 8},
        // Three positions on an arc on the right.
        {1, 3, 12, false, 3, 35, 70.0 / 3, -std::asin(2.0 / 3), std::asin(2.0 / 3)},
        {5, 5, 12, false, 1, 35, 70, 0, 0},
    };
    for (const auto& c : cases) {
        const RotarySwitchGeometry g = RotarySwitchLayout(c.lowest, c.highest, c.font);
        const std::string what = std::to_string(c.lowest) + ".." + std::to_string(c.highest);
        EXPECT_EQ(g.positions, c.highest - c.lowest + 1) << what;
        EXPECT_EQ(g.twoSides, c.twoSides) << what;
        EXPECT_EQ(g.perSide, c.perSide) << what;
        EXPECT_NEAR(g.radius, c.radius, 1e-9) << what;
        EXPECT_NEAR(g.labelHeight, c.labelHeight, 1e-9) << what;
        EXPECT_NEAR(g.start, c.start, 1e-9) << what;
        EXPECT_NEAR(g.step, c.step, 1e-9) << what;
    }
    // The knob picture turns from the first position's angle over the whole span.
    const RotarySwitchGeometry eight = RotarySwitchLayout(0, 7, 12);
    // Both are fractions of a full turn: the start gives (-3/8 pi) / (2 pi) = -3/16, and the seven
    // steps between eight positions give 7 * (pi / 4) / (2 pi) = 7/8.
    EXPECT_NEAR(eight.WrapOffset(), -3.0 / 16, 1e-9);
    EXPECT_NEAR(eight.WrapScale(), 7.0 / 8, 1e-9);
    // A reversed range by one counts as empty: 2 - 3 + 1 = 0 positions.
    EXPECT_EQ(RotarySwitchLayout(3, 2, 12).positions, 0);
}

/// A list entry whose "Choice" leads to a list of three choices.
class ListAppearances : public ControlPanels {
protected:
    // Adds two modules, the list and the switch its choices come from. The connection has to exist
    // before Show, as the rows are built from those choices.
    CUG& List(int appearance) {
        CUG& list = Add("List Entry", {{"Appearance", std::to_string(appearance)}});
        CUG& user = Add("Switch (1->Many)");
        patch.Connect(list, "Choice", user, "Choice");
        return list;
    }
    // Skips visuals that are not labels and keeps the order of the rest. Together with Bitmaps it
    // splits a mixed grid in two, so how labels and buttons interleave needs a check of its own.
    static std::vector<std::string> Texts(const std::vector<CVisualOb*>& visuals) {
        std::vector<std::string> texts;
        for (CVisualOb* visual : visuals) {
            if (auto* label = dynamic_cast<CMyTextLabel*>(visual)) texts.push_back(label->Text());
        }
        return texts;
    }
    static std::vector<std::string> Bitmaps(const std::vector<CVisualOb*>& visuals) {
        std::vector<std::string> names;
        for (CVisualOb* visual : visuals) {
            if (auto* control = dynamic_cast<CMyBmpCtrl*>(visual)) names.push_back(control->BitmapName());
        }
        return names;
    }
};

TEST_F(ListAppearances, EachAppearanceBuildsItsRowsAndTheFrameMayBeResized) {
    using Strings = std::vector<std::string>;
    // Appearances 0, 5 and 6 are left out because they build one combo box or rotary switch
    // instead of a grid of buttons; they are checked after the loop.
    const struct {
        int appearance;
        Strings bitmaps;
        Strings texts;
        bool latching;
    } cases[] = {
        {1, {"led", "led", "led"}, {}, false},
        {2, {"led", "led", "led"}, {"1", "2", "3"}, false},
        {3, {"button_sm"}, {"1"}, false},
        {4, {"button_sm", "button_sm", "button_sm"}, {}, true},
        {7, {"arrow_left", "arrow_right"}, {"1"}, false},
    };
    std::vector<CUG*> lists;
    for (const auto& c : cases) lists.push_back(&List(c.appearance));
    CUG& box = List(0);
    CUG& rotary = List(5);
    CUG& bareRotary = List(6);
    CUG& outside = List(8);
    Show();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::vector<CVisualOb*> rows = Content(*lists[i]);
        ASSERT_EQ(rows.size(), 1u) << c.appearance;
        // The whole grid sits in a single row of the frame, so its buttons and labels are one
        // level further down.
        const std::vector<CVisualOb*> grid = Children(*rows[0]);
        EXPECT_EQ(Bitmaps(grid), c.bitmaps) << c.appearance;
        EXPECT_EQ(Texts(grid), c.texts) << c.appearance;
        for (CVisualOb* visual : grid) {
            if (auto* control = dynamic_cast<CMyBmpCtrl*>(visual)) {
                EXPECT_EQ(control->IsLatching(), c.latching);
            }
        }
        EXPECT_NE(FrameOf(root, *lists[i])->Flags() & VF_RESIZABLE, 0u);
    }
    // A stack puts one choice in each row, its text beside it.
    const std::vector<CVisualOb*> labelled = Children(*Content(*lists[1]).at(0));
    EXPECT_LT(labelled[1]->GetRect().top, labelled[0]->GetRect().bottom);
    EXPECT_LT(labelled[0]->GetRect().top, labelled[1]->GetRect().bottom);
    EXPECT_GE(labelled[2]->GetRect().top, std::max(labelled[0]->GetRect().bottom, labelled[1]->GetRect().bottom));
    EXPECT_GT(labelled[1]->GetRect().left, labelled[0]->GetRect().left);

    ASSERT_EQ(Content(box).size(), 1u);
    EXPECT_NE(dynamic_cast<CMyCombobox*>(Content(box)[0]), nullptr);
    ASSERT_EQ(Content(rotary).size(), 1u);
    auto* withText = dynamic_cast<CRotarySwitch*>(Content(rotary)[0]);
    ASSERT_NE(withText, nullptr);
    // The labels are direct children of the switch, and Texts passes over its knob.
    EXPECT_EQ(Texts(Children(*withText)), (Strings{"1", "2", "3"}));
    EXPECT_EQ(withText->Knob().BitmapName(), "switch_rotary");
    auto* alone = dynamic_cast<CRotarySwitch*>(Content(bareRotary).at(0));
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->Labels().empty());
    EXPECT_TRUE(Content(outside).empty());
}

TEST_F(ListAppearances, StacksChooseStepButtonsStepAndTheRotaryKnobFollows) {
    CUG& stack = List(1);
    CUG& stepper = List(7);
    CUG& rotary = List(5);
    auto& stackValue = dynamic_cast<Ctl_Combo&>(stack);
    auto& stepperValue = dynamic_cast<Ctl_Combo&>(stepper);
    auto& rotaryValue = dynamic_cast<Ctl_Combo&>(rotary);
    Show();

    const std::vector<CVisualOb*> lights = Children(*Content(stack).at(0));
    Click(*lights[1]);
    // The value is the choice's index from 0, while the labels count from 1: the second light
    // gives "1", and the stepper below shows "2" for the same value.
    EXPECT_EQ(stackValue.ValueText(), "1");
    // The chosen light stays lit once let go, the others dark.
    EXPECT_EQ(dynamic_cast<CMyBmpCtrl&>(*lights[1]).Value(), 100.0f);
    EXPECT_EQ(dynamic_cast<CMyBmpCtrl&>(*lights[0]).Value(), 0.0f);
    Click(*lights[2]);
    EXPECT_EQ(stackValue.ValueText(), "2");
    EXPECT_EQ(dynamic_cast<CMyBmpCtrl&>(*lights[1]).Value(), 0.0f);

    const std::vector<CVisualOb*> row = Children(*Content(stepper).at(0));
    // The children are left arrow, right arrow, text. One step right goes from 0 to 1; the two
    // steps left then go to 0 and round to 2.
    Click(*row[1]);
    EXPECT_EQ(stepperValue.ValueText(), "1");
    EXPECT_EQ(dynamic_cast<CMyTextLabel&>(*row[2]).Text(), "2");
    Click(*row[0]);
    Click(*row[0]);
    EXPECT_EQ(stepperValue.ValueText(), "2") << "back past the first to the last";

    auto& knob = dynamic_cast<CRotarySwitch&>(*Content(rotary).at(0)).Knob();
    const int first = knob.Position();
    // Set on the module, not by turning the knob, to show that the knob follows its value. Index 2
    // is the last of three choices, so the knob stands at 2 / 2 of its travel, 100.
    rotaryValue.SetValueText("2");
    EXPECT_EQ(knob.Value(), 100.0f);
    EXPECT_NE(knob.Position(), first);
}

TEST_F(ControlPanels, ATextFieldGetsABrowseButtonWhenItsTextIsAFileName) {
    CUG& plain = Add("Text Entry");
    CUG& file = Add("Text Entry");
    CUG& player = Add("MIDI Player");
    // The connection is the sole difference between the two text modules, so the browse button
    // must come from where the text leads.
    patch.Connect(file, "Text Out", player, "File Name");
    Show();

    const std::vector<CVisualOb*> plainRows = Content(plain);
    ASSERT_EQ(plainRows.size(), 1u);
    auto* field = dynamic_cast<CMyEdit*>(plainRows[0]);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Watched(), dynamic_cast<generic_parameter*>(&plain));
    EXPECT_EQ(field->TabIndex(), 1);

    const std::vector<CVisualOb*> fileRows = Content(file);
    ASSERT_EQ(fileRows.size(), 1u);
    // With a browse button, field and button share a nested row; the plain field sits in the
    // frame's grid directly.
    const std::vector<CVisualOb*> row = Children(*fileRows[0]);
    ASSERT_EQ(row.size(), 2u);
    ASSERT_NE(dynamic_cast<CMyEdit*>(row[0]), nullptr);
    auto* browse = dynamic_cast<CMyBrowseButton*>(row[1]);
    ASSERT_NE(browse, nullptr);
    // The button watches the module's parameter, the same kind of link the plain field has, and
    // not the field beside it.
    EXPECT_EQ(browse->Watched(), dynamic_cast<generic_parameter*>(&file));
    EXPECT_GE(row[1]->GetRect().left, row[0]->GetRect().right) << "beside the field";
}

TEST_F(ControlPanels, LightsAndMetersShowTheLevelTheirUnitReports) {
    // Inputs of 5 and 1 fall on either side of the level at which the light goes on.
    CUG& light = Add("LED Indicator", {{"Signal in", "5"}});
    CUG& dark = Add("LED Indicator", {{"Signal in", "1"}});
    CUG& meter = Add("Peak Meter");
    auto& lightValue = dynamic_cast<Ctl_LED&>(light);
    auto& darkValue = dynamic_cast<Ctl_LED&>(dark);
    Show();
    auto& lamp = dynamic_cast<CMyBmpCtrl&>(*Content(light).at(0));
    EXPECT_EQ(lamp.BitmapName(), "led");
    EXPECT_NE(lamp.Flags() & VF_DISABLED, 0u) << "clicks go through";
    auto& bar = dynamic_cast<CMyBmpCtrl&>(*Content(meter).at(0));
    EXPECT_EQ(bar.BitmapName(), "bar_graph1");
    EXPECT_NE(bar.Flags() & VF_DISABLED, 0u);

    rig.Start();
    // The blocks must run before the two Refresh calls, so that the units have a level to report.
    rig.RunBlocks(2);
    lightValue.Refresh();
    darkValue.Refresh();
    EXPECT_DOUBLE_EQ(lightValue.DoubleValue(-1), 1.0);
    EXPECT_DOUBLE_EQ(darkValue.DoubleValue(-1), 0.0);
    // The module's 1.0 reaches the lamp as 100, the same full value that a lit light in a stack
    // has.
    EXPECT_EQ(lamp.Value(), 100.0f);
}

}  // namespace
