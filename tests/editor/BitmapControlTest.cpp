// Skinned bitmap controls driven through an editor's input as a window would drive them: drags
// by pixels (and finely with Ctrl), buttons held and released, keys, frames for values, and
// changes from outside that repaint only what moved.
#include <gtest/gtest.h>

#include <memory>

#include "document/parameters/ParameterTestSupport.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "editor/TestPicture.h"

namespace {

using parameters_test::TestParameter;

/// A parameter that tells its listeners of every value written, as a document's does.
struct NotifyingParameter : TestParameter {
    NotifyingParameter(const std::string& value, const std::string& choices)
        : TestParameter("Level", DT_ENUM, value, choices) {}
    void SetValueText(const std::string& text) override {
        TestParameter::SetValueText(text);
        ValueChanged();
    }
};

/// Records the codes a parameter sends.
struct Codes : Notifiable {
    void OnNotify(Notifier*, int code, std::intptr_t) override { codes.push_back(code); }
    std::vector<int> codes;
};

/// One control at (20, 20) of a 100 x 100 editor, bound to a parameter of 0 ... 1000.
class BitmapControl {
public:
    explicit BitmapControl(const PictureLayout& layout, const std::string& value = "500", bool latching = false)
        : parameter(value, "range 0,1000") {
        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        stored[0].bitmaps.push_back(Picture("control", layout));
        skins.ReadSkins(stored);
        root.SetRect({0, 0, 100, 100});
        control = new CMyBmpCtrl("control", latching);
        control->SetMapper(std::make_unique<control_mapper_bmc_param>(*control, &parameter));
        root.AddOwnedChild(control, true);
        control->SetRect({20, 20, 20 + layout.frameSize, 20 + layout.frameSize});
        root.Open();
        root.TakeInvalidArea();
        parameter.Subscribe(&heard);
    }

    /// A press at a point of the control, moves by (dx, dy) each, and the release at the end.
    void Drag(const std::vector<std::pair<int, int>>& moves, unsigned flags = 0) {
        int x = 25, y = 25;
        root.MouseDown(kMouseLeft | flags, x, y);
        for (const auto& [dx, dy] : moves) root.MouseMove(kMouseLeft | flags, x += dx, y += dy);
        root.MouseUp(flags, x, y);
    }

    Codes heard;  // outlives the parameter, which tells it that it goes
    SkinManager skins;
    CQuorvelViewBase root{skins};
    NotifyingParameter parameter;
    CMyBmpCtrl* control = nullptr;
};

TEST(CMyBmpCtrl, DragsMoveByHalfAPercentPerPixelAndATenthWithCtrl) {
    const struct {
        int responseMode;
        std::vector<std::pair<int, int>> moves;
        unsigned flags;
        const char* start;
        const char* expected;
    } cases[] = {
        {CMyBmpCtrl::kVertical, {{0, -10}}, 0, "500", "550"},
        {CMyBmpCtrl::kVertical, {{0, -4}, {3, -6}}, 0, "500", "550"},  // sideways moves count for nothing
        {CMyBmpCtrl::kVertical, {{0, -10}}, kMouseControl, "500", "510"},
        {CMyBmpCtrl::kVertical, {{0, 10}}, 0, "500", "450"},
        {CMyBmpCtrl::kVertical, {{0, -60}}, 0, "900", "1000"},  // clamped
        {CMyBmpCtrl::kHorizontal, {{10, 0}}, 0, "500", "550"},
        {CMyBmpCtrl::kHorizontal, {{-10, 0}}, kMouseControl, "500", "490"},
    };
    for (const auto& c : cases) {
        PictureLayout layout;
        layout.responseMode = c.responseMode;
        BitmapControl rig(layout, c.start);
        rig.Drag(c.moves, c.flags);
        EXPECT_EQ(rig.parameter.ValueText(), c.expected) << c.responseMode << " from " << c.start;
        // The gesture is announced around the values it writes.
        ASSERT_FALSE(rig.heard.codes.empty());
        EXPECT_EQ(rig.heard.codes.front(), NC_GESTURE_BEGIN);
        EXPECT_EQ(rig.heard.codes.back(), NC_GESTURE_END);
    }
}

TEST(CMyBmpCtrl, AMomentaryButtonTurnsOffWhenReleasedOutsideALatchingOneStaysOn) {
    PictureLayout layout;
    layout.type = CMyBmpCtrl::kButtonPicture;
    layout.responseMode = CMyBmpCtrl::kButton;
    BitmapControl momentary(layout, "0");
    momentary.root.MouseDown(kMouseLeft, 25, 25);
    EXPECT_EQ(momentary.parameter.ValueText(), "1000");
    momentary.root.MouseMove(kMouseLeft, 90, 90);
    momentary.root.MouseUp(0, 90, 90);
    EXPECT_EQ(momentary.parameter.ValueText(), "0");
    EXPECT_EQ(momentary.heard.codes,
              (std::vector<int>{NC_GESTURE_BEGIN, NC_VALUE_CHANGED, NC_VALUE_CHANGED, NC_GESTURE_END}));

    BitmapControl latching(layout, "0", true);
    latching.Drag({});
    EXPECT_EQ(latching.parameter.ValueText(), "1000");
    latching.Drag({});
    EXPECT_EQ(latching.parameter.ValueText(), "0");
}

TEST(CMyBmpCtrl, ARotaryKnobTurnsWithCirclesNearItsRimAndFollowsStraightDrags) {
    PictureLayout layout;
    layout.responseMode = CMyBmpCtrl::kRotary;
    // A quarter turn clockwise from the right to the bottom, four tenths of the way out:
    // 20 x 0.4 x pi/2 percent up.
    BitmapControl circled(layout, "500");
    circled.root.MouseDown(kMouseLeft, 29, 25);
    circled.root.MouseMove(kMouseLeft, 25, 29);
    circled.root.MouseUp(0, 25, 29);
    EXPECT_EQ(circled.parameter.ValueText(), "626");

    // Straight down along the centre line, which turns nothing: one percent per pixel down.
    BitmapControl straight(layout, "500");
    straight.root.MouseDown(kMouseLeft, 25, 21);
    straight.root.MouseMove(kMouseLeft, 25, 23);
    straight.root.MouseUp(0, 25, 23);
    EXPECT_EQ(straight.parameter.ValueText(), "480");
}

TEST(CMyBmpCtrl, SpacePressesAFocusedButtonAndArrowsLeaveIt) {
    PictureLayout layout;
    layout.type = CMyBmpCtrl::kButtonPicture;
    layout.responseMode = CMyBmpCtrl::kButton;
    BitmapControl rig(layout, "0");
    rig.control->SetFocus();
    rig.root.KeyDown(kKeyUp, 1, 0);
    EXPECT_EQ(rig.parameter.writes.size(), 0u);
    rig.root.KeyDown(kKeySpace, 1, 0);
    rig.root.KeyDown(kKeySpace, 2, 0);  // held: the key repeats
    EXPECT_EQ(rig.parameter.ValueText(), "1000");
    rig.root.KeyUp(kKeySpace, 1, 0);
    EXPECT_EQ(rig.parameter.ValueText(), "0");
    EXPECT_EQ(rig.parameter.writes.size(), 2u);

    // Arrows step a knob by one percent.
    BitmapControl knob(PictureLayout{}, "500");
    knob.control->SetFocus();
    knob.root.KeyDown(kKeyUp, 1, 0);
    knob.root.KeyDown(kKeyRight, 1, 0);
    knob.root.KeyDown(kKeyLeft, 1, 0);
    EXPECT_EQ(knob.parameter.ValueText(), "510");
}

TEST(CMyBmpCtrl, FramesAndHandlesFollowTheValue) {
    const struct {
        PictureLayout layout;
        const char* value;
        int position;
    } cases[] = {
        {{CMyBmpCtrl::kAnimation, CMyBmpCtrl::kVertical, 10, 10}, "500", 50},  // maxFrame 9: frame 5
        {{CMyBmpCtrl::kAnimation, CMyBmpCtrl::kVertical, 10, 10}, "40", 0},
        {{CMyBmpCtrl::kAnimation, CMyBmpCtrl::kVertical, 1, 10}, "1000", 0},  // one frame
        {{CMyBmpCtrl::kSlider, CMyBmpCtrl::kVertical, 1, 10, 4, 44}, "1000", 4},  // at the top
        {{CMyBmpCtrl::kSlider, CMyBmpCtrl::kVertical, 1, 10, 4, 44}, "0", 44},
        {{CMyBmpCtrl::kSlider, CMyBmpCtrl::kHorizontal, 1, 10, 4, 44}, "250", 14},
        {{CMyBmpCtrl::kBarGraph, CMyBmpCtrl::kVertical, 2, 10, 1, 2}, "500", 6},  // 3 of 5 segments
    };
    for (const auto& c : cases) {
        BitmapControl rig(c.layout, c.value);
        EXPECT_EQ(rig.control->Position(), c.position) << c.layout.type << " at " << c.value;
    }
}

TEST(CMyBmpCtrl, AWrappingKnobTurnsPastItsLastFrameToTheFirst) {
    const struct {
        const char* value;
        int position;
    } cases[] = {
        {"0", 60},     // half way round: frame 6 of 0 ... 10
        {"400", 100},  // 0.9: the last frame
        {"500", 0},    // a whole turn: past the last frame comes the first
        {"600", 10},   // 1.1 wraps to 0.1
    };
    for (const auto& c : cases) {
        BitmapControl rig(PictureLayout{}, c.value);
        rig.control->SetWrap(0.5f, 1.0f);
        rig.control->UpdatePosition();
        EXPECT_EQ(rig.control->Position(), c.position) << c.value;
    }
}

TEST(CMyBmpCtrl, OutsideChangesRepaintOnlyWhenTheFrameMoves) {
    BitmapControl rig(PictureLayout{}, "500");  // maxFrame 10: frame 5
    rig.parameter.SetValueText("510");        // still frame 5
    EXPECT_TRUE(rig.root.TakeInvalidArea().IsEmpty());
    rig.parameter.SetValueText("900");
    EXPECT_EQ(rig.control->Position(), 90);
    EXPECT_EQ(rig.root.TakeInvalidArea(), (GfxRect{20, 20, 30, 30}));
    // Showing an outside change never writes it back.
    EXPECT_EQ(rig.parameter.writes, (std::vector<std::string>{"510", "900"}));
}

TEST(CMyBmpCtrl, BarGraphsAndSingleFrameSteppersIgnorePresses) {
    PictureLayout bar;
    bar.type = CMyBmpCtrl::kBarGraph;
    BitmapControl graph(bar, "500");
    EXPECT_NE(graph.root.FindObjectAt(25, 25), graph.control);
    graph.Drag({{0, -10}});
    EXPECT_TRUE(graph.parameter.writes.empty());

    PictureLayout stepper;
    stepper.responseMode = CMyBmpCtrl::kStepping;
    stepper.frames = 1;
    BitmapControl single(stepper, "500");
    single.Drag({});
    EXPECT_TRUE(single.parameter.writes.empty());

    stepper.frames = 4;  // frames 0 to 3: 500 shows frame 2, the next is 3
    BitmapControl steps(stepper, "500");
    steps.Drag({});
    EXPECT_EQ(steps.parameter.ValueText(), "1000");
    steps.Drag({});
    EXPECT_EQ(steps.parameter.ValueText(), "0");
}

}  // namespace
