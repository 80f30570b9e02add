// The skinned controls of the newer control model, linked to module features (frames for
// values, drags, stepping, the tinted colour), and text labels and text buttons.
#include <gtest/gtest.h>

#include <memory>

#include "document/model/CContainer.h"
#include "document/model/MenuCommands.h"
#include "document/parameters/ParameterTestSupport.h"
#include "editor/binding/control_mapper_base.h"
#include "editor/binding/generic_feature.h"
#include "editor/controls/CMyBmpCtrlTinted.h"
#include "editor/controls/CMyTextButton.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "platform/gfx/ImageSurface.h"
#include "editor/TestPicture.h"

namespace {

using parameters_test::TestParameter;

/// A value a module keeps, offered to controls as a feature.
struct Module {
    // The default member value keeps this struct an aggregate, so a test can write Module{1.0f} to
    // start from another value.
    float value = 0.5f;
    float Get() { return value; }
    void Set(float v) { value = v; }
};
using ModuleValue = variable_float_normalised_addin<Module>;

/// The pictures of these tests have ten frames.
PictureLayout TenFrames() {
    PictureLayout layout;
    layout.frames = 10;
    return layout;
}

/// A 100 x 100 panel with the skins "default" and "global" (which both have a picture of the
/// control's name, the default one a single frame) and one control at (20, 20) linked to a
/// module's value.
template <class Control>
class FeaturePanel {
public:
    // The value is stored before the link is made, because LinkFeature passes the current value to
    // the control. With `link` false the control is never asked for its property, so it stays cut
    // off from the module.
    explicit FeaturePanel(const PictureLayout& layout, float value = 0.5f, bool link = true) {
        module.value = value;
        // Only the "global" skin has all the frames. A control that took the "default" picture
        // would have a single frame to show and would fail the position checks.
        std::vector<SkinInfo> stored(2);
        stored[0].name = "default";
        PictureLayout single = layout;
        single.frames = 1;
        stored[0].bitmaps.push_back(Picture("knob_sm", single));
        stored[1].name = "global";
        stored[1].bitmaps.push_back(Picture("knob_sm", layout));
        skins.ReadSkins(stored);
        root.SetRect({0, 0, 100, 100});
        control = new Control("knob_sm");
        root.AddOwnedChild(control, true);
        control->SetRect({20, 20, 20 + layout.frameSize, 20 + layout.frameSize});
        std::string name;
        generic_control* property = nullptr;
        if (link && control->GetProperty(0, name, property)) LinkFeature(feature, *property, kDirectLink);
        root.Open();
        // Opening the panel may mark areas for repainting. Taking them here means a later
        // TakeInvalidArea reports only what the test itself caused.
        root.TakeInvalidArea();
    }

    // Presses inside the control, which starts at (20, 20), and moves by `dy` pixels, negative
    // being up. The moves may end outside the control, which must still receive them. The release
    // carries `flags` without the left button.
    void Drag(int dy, unsigned flags = 0) {
        root.MouseDown(kMouseLeft | flags, 25, 25);
        root.MouseMove(kMouseLeft | flags, 25, 25 + dy);
        root.MouseUp(flags, 25, 25 + dy);
    }

    // The order of these members matters: `feature` refers to `module` and `root` to `skins`, so
    // each must be built after what it refers to and destroyed before it.
    Module module;
    ModuleValue feature{module, &Module::Get, &Module::Set};
    SkinManager skins;
    CQuorvelViewBase root{skins};
    Control* control = nullptr;
};

// For an animation, Position is the frame number times the frame size of 10. With ten frames the
// number is floor(9 * value + 0.5), so 0.04 gives floor(0.86) = 0 and 1.0 gives floor(9.5) = 9,
// hence 90.
TEST(CMyBmpCtrl2, FramesAndBarsFollowTheValueInTheGlobalSkin) {
    const struct {
        PictureLayout layout;
        float value;
        int position;
    } cases[] = {
        {{CSkinnedControl::kAnimation, CSkinnedControl::kVertical, 10}, 0.5f, 50},  // floor(4.5 + 0.5) = 5
        {{CSkinnedControl::kAnimation, CSkinnedControl::kVertical, 10}, 0.04f, 0},
        {{CSkinnedControl::kAnimation, CSkinnedControl::kVertical, 10}, 1.0f, 90},
        {{CSkinnedControl::kBarGraph, CSkinnedControl::kVertical, 2, 10, 1, 2}, 0.6f, 7},  // continuous: 7.2 + 0.5
        {{CSkinnedControl::kSlider, CSkinnedControl::kVertical, 1, 10, 4, 44}, 1.0f, 0},   // draws no sliders
    };
    for (const auto& c : cases) {
        FeaturePanel<CMyBmpCtrl2> panel(c.layout, c.value);
        EXPECT_EQ(panel.control->Position(), c.position) << c.layout.type << " at " << c.value;
    }
}

// From 0.5, ten pixels up add 0.05, or 0.005 a pixel, and with Control held a fifth of that. The
// drag of 200 pixels would reach 1.5 and is held at 1.0.
TEST(CMyBmpCtrl2, DragsWriteTheFeatureAndUnlinkedControlsStayAtZero) {
    const struct {
        int dy;
        unsigned flags;
        float expected;
    } cases[] = {
        {-10, 0, 0.55f},
        {-10, kMouseControl, 0.51f},
        {10, 0, 0.45f},
        {-200, 0, 1.0f},
    };
    // Each case gets a new panel, since the expected values all count from 0.5.
    for (const auto& c : cases) {
        FeaturePanel<CMyBmpCtrl2> panel(TenFrames());
        panel.Drag(c.dy, c.flags);
        EXPECT_NEAR(panel.module.value, c.expected, 1e-5f) << c.dy;
        EXPECT_NEAR(panel.control->Value(), c.expected, 1e-5f);
    }

    // Without a link the control shows 0 although the module holds 0.5, and a drag changes neither
    // of them.
    FeaturePanel<CMyBmpCtrl2> unlinked(TenFrames(), 0.5f, false);
    EXPECT_EQ(unlinked.control->Value(), 0.0f);
    unlinked.Drag(-10);
    EXPECT_EQ(unlinked.control->Value(), 0.0f);
    EXPECT_EQ(unlinked.module.value, 0.5f);
}

TEST(CMyBmpCtrl2, AFeatureChangeRepaintsOnlyAMovedFrame) {
    FeaturePanel<CMyBmpCtrl2> panel(TenFrames());  // frame 5 of 0 ... 9
    // Writing the field directly bypasses the feature, so NotifyControls has to tell the control.
    // 0.52 gives floor(5.18) = 5, the frame already shown, so nothing needs painting; 0.9 gives
    // floor(8.6) = 8, so the whole control is repainted.
    panel.module.value = 0.52f;
    panel.feature.NotifyControls();
    EXPECT_TRUE(panel.root.TakeInvalidArea().IsEmpty());
    panel.module.value = 0.9f;
    panel.feature.NotifyControls();
    EXPECT_EQ(panel.control->Position(), 80);
    EXPECT_EQ(panel.root.TakeInvalidArea(), (GfxRect{20, 20, 30, 30}));
}

// In stepping mode a press and release without movement goes on by one frame. Four frames lie at
// 0, 10, 20 and 30, and the fourth click wraps from the last back to the first.
TEST(CMyBmpCtrl2, SteppingWalksTheFramesAndASingleFrameStaysPut) {
    PictureLayout stepper = TenFrames();
    stepper.responseMode = CSkinnedControl::kStepping;
    stepper.frames = 4;
    FeaturePanel<CMyBmpCtrl2> panel(stepper, 0.0f);
    std::vector<int> positions;
    for (int i = 0; i < 5; ++i) {
        panel.Drag(0);
        positions.push_back(panel.control->Position());
    }
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 30, 0, 10}));

    // One frame leaves no step between 0 and 1, so a click must leave the value at exactly 0.
    stepper.frames = 1;
    FeaturePanel<CMyBmpCtrl2> single(stepper, 0.0f);
    single.Drag(0);
    EXPECT_EQ(single.module.value, 0.0f);
}

TEST(CMyBmpCtrl2, PropertiesAreNumberedFromZeroAndEndAfterTheLast) {
    CMyBmpCtrl2 knob;
    CMyBmpCtrlTinted tinted;
    std::string name;
    generic_control* control = nullptr;
    ASSERT_TRUE(knob.GetProperty(0, name, control));
    EXPECT_EQ(name, "Animation Position");
    EXPECT_NE(dynamic_cast<control_float_normalised*>(control), nullptr);
    EXPECT_FALSE(knob.GetProperty(1, name, control));
    std::vector<std::string> names;
    // The loop has no other end than GetProperty returning false after the last property, as for
    // any caller that lists them this way. Hue comes first, so it is the property FeaturePanel
    // links.
    for (int i = 0; tinted.GetProperty(i, name, control); ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Hue", "Saturation", "Brightness"}));
    EXPECT_FALSE(tinted.GetProperty(-1, name, control));
}

// Colours are 0xRRGGBB with rounded parts: 0.5 * 255 = 127.5 becomes 0x80. In the last case the
// hue 0.25 * 6 = 1.5 lies halfway through the second sector, so red is 1 - 0.5 * 0.5 = 0.75, or
// 0xBF, green is full and blue is 0.5, or 0x80.
TEST(CMyBmpCtrlTinted, HueSaturationAndBrightnessMakeTheColourItDrawsIn) {
    const struct {
        float h, s, v;
        std::uint32_t colour;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, 0xFF0000},
        {1.0f / 3, 1.0f, 1.0f, 0x00FF00},
        {2.0f / 3, 1.0f, 1.0f, 0x0000FF},
        {1.0f, 1.0f, 1.0f, 0xFF0000},  // the last sector at the top of the hue
        {0.5f, 0.0f, 0.5f, 0x808080},  // no saturation: grey
        {0.25f, 0.5f, 1.0f, 0xBFFF80},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyBmpCtrlTinted::ColourOf(c.h, c.s, c.v), c.colour) << c.h << " " << c.s << " " << c.v;
    }

    // Linked to a module's hue, at full saturation and brightness, it draws its white picture
    // in the module's colour, repainting when the hue moves.
    PictureLayout layout = TenFrames();
    // On a white picture the tint comes out unchanged, so the painted pixel can be compared with
    // the control's colour directly.
    layout.colour = 0xFFFFFF;
    FeaturePanel<CMyBmpCtrlTinted> panel(layout, 0.0f);
    Module saturation{1.0f};
    Module brightness{1.0f};
    ModuleValue saturationValue{saturation, &Module::Get, &Module::Set};
    ModuleValue brightnessValue{brightness, &Module::Get, &Module::Set};
    std::string name;
    generic_control* part = nullptr;
    // The panel has linked only the hue, property 0. Saturation and brightness get features of
    // their own, and the links alone bring their values of 1.0 to the control, as neither feature
    // is notified later.
    panel.control->GetProperty(1, name, part);
    LinkFeature(saturationValue, *part, kDirectLink);
    panel.control->GetProperty(2, name, part);
    LinkFeature(brightnessValue, *part, kDirectLink);
    panel.module.value = 2.0f / 3;
    panel.feature.NotifyControls();
    EXPECT_EQ(panel.control->Colour(), 0x0000FFu);
    EXPECT_EQ(panel.root.TakeInvalidArea(), (GfxRect{20, 20, 30, 30}));
    ImageSurface picture(100, 100);
    panel.root.Paint(picture);
    EXPECT_EQ(picture.Pixel(25, 25), 0x0000FFu);
}

/// A parameter that tells its listeners of every value written.
struct NotifyingParameter : TestParameter {
    NotifyingParameter() : TestParameter("Wave", DT_ENUM, "0", "Sine,Saw") {}
    // The base class stores the text before the listeners are told, so a listener that reads the
    // parameter during ValueChanged finds the new value.
    void SetValueText(const std::string& text) override {
        TestParameter::SetValueText(text);
        ValueChanged();
    }
};

/// A panel of 100 x 100 with the skin "default" whose "control_label" font is green.
class LabelPanel {
public:
    LabelPanel() {
        std::vector<SkinInfo> stored(1);
        stored[0].name = "default";
        auto font = std::make_unique<SkinFontInfo>();
        font->category = "control_label";
        font->face = "Liberation Sans";
        font->size = 12;
        font->colour = 0x00FF00;
        stored[0].fonts.push_back(std::move(font));
        skins.ReadSkins(stored);
        root.SetRect({0, 0, 100, 100});
    }
    /// Adds `object` at (10, 10) to (90, 30) and opens the panel.
    template <class Object>
    Object* Place(Object* object) {
        // The panel owns the object from here on; the returned pointer is for the test's use only
        // and must not be deleted.
        root.AddOwnedChild(object, true);
        object->SetRect({10, 10, 90, 30});
        root.Open();
        root.TakeInvalidArea();
        return object;
    }

    SkinManager skins;
    CQuorvelViewBase root{skins};
};

TEST(CMyTextLabel, ShowsItsParametersTextInTheCategoryColourAndCannotBeHit) {
    NotifyingParameter wave;
    LabelPanel panel;
    auto* label = panel.Place(new CMyTextLabel);
    label->Watch(&wave);
    EXPECT_EQ(label->Text(), "Sine");
    EXPECT_EQ(label->TextColour(), 0x00FF00u);
    // The parameter stores the index of the entry, while the label shows its name: "1" is the
    // second of "Sine,Saw".
    wave.SetValueText("1");
    EXPECT_EQ(label->Text(), "Saw");
    EXPECT_EQ(panel.root.TakeInvalidArea(), (GfxRect{10, 10, 90, 30}));
    EXPECT_NE(panel.root.FindObjectAt(15, 15), label);

    // A new name from the object it shows.
    CContainer object;
    label->SetDocObject(&object);
    const std::string name = "Filter";
    // The name travels as the address of a std::string in the integer argument, so the string has
    // to be alive during the call.
    object.Notify(NC_NAME_CHANGED, reinterpret_cast<std::intptr_t>(&name));
    EXPECT_EQ(label->Text(), "Filter");

    // Its background is filled unless it is transparent; an empty text still has a height.
    ImageSurface picture(100, 100);
    panel.root.Paint(picture);
    // The pixel lies just inside the bottom right corner of the label, away from the short text,
    // so it shows the background.
    EXPECT_EQ(picture.Pixel(88, 28), 0x0000FFu);  // the default background, Windows blue
    LabelPanel clearPanel;
    auto* clear = clearPanel.Place(new CMyTextLabel("", CMyTextLabel::kTransparent));
    ImageSurface second(100, 100);
    clearPanel.root.Paint(second);
    EXPECT_EQ(second.Pixel(88, 28), 0x000000u);
    EXPECT_GT(clear->GetExtent().height, 0);
}

TEST(CMyTextButton, IsOnWhileHeldWhereverReleasedAndColoursItsText) {
    NotifyingParameter wave;
    CContainer object;
    LabelPanel panel;
    // Keeps the ids of the commands it receives, so the test can tell when one was sent as well as
    // which.
    struct Commanded : CContainer {
        void OnCommand(int id, int viewMode) override { ids.push_back(id); }
        std::vector<int> ids;
    } commanded;
    auto* button = panel.Place(new CMyTextButton("Go", 0x0000FF, 0x00FF00));
    button->SetMapper(std::make_unique<control_mapper_bmc_menu>(*button, control_mapper_bmc_menu::kPanelAction, &commanded));
    button->Watch(&wave);
    EXPECT_EQ(button->TextColour(), 0x0000FFu);
    EXPECT_EQ(panel.root.FindObjectAt(15, 15), button);

    // The press alone turns the parameter on and switches to the second colour, but sends no
    // command yet.
    panel.root.MouseDown(kMouseLeft, 15, 15);
    EXPECT_EQ(wave.ValueText(), "1");
    EXPECT_EQ(button->TextColour(), 0x00FF00u);
    EXPECT_TRUE(commanded.ids.empty());
    // (95, 95) is outside the button, which ends at (90, 30). The release there still turns it off
    // and sends the command.
    panel.root.MouseMove(kMouseLeft, 95, 95);
    panel.root.MouseUp(0, 95, 95);
    EXPECT_EQ(wave.ValueText(), "0");
    EXPECT_EQ(button->TextColour(), 0x0000FFu);
    EXPECT_EQ(commanded.ids, (std::vector<int>{MC_PANEL_ACTION}));

    // Key presses go to the object with the focus, so it is set first. The space key repeats the
    // cycle of the mouse button, which brings the commands to two.
    button->SetFocus();
    panel.root.KeyDown(kKeySpace, 1, 0);
    EXPECT_EQ(wave.ValueText(), "1");
    panel.root.KeyUp(kKeySpace, 1, 0);
    EXPECT_EQ(wave.ValueText(), "0");
    EXPECT_EQ(commanded.ids.size(), 2u);
}

}  // namespace
