// The graphical editors on a headless panel, driven by mouse calls and menu commands: the
// multistage envelope's points and the waveshapers' curves, the texts they store, and what
// they draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/ModuleDocuments.h"
#include "editor/displays/EnvelopeEditor.h"
#include "editor/controls/PopulateVisual.h"
#include "editor/displays/WaveShapeEditor.h"
#include "editor/layout/CGroup.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "modules/waveshapers/ShaperCurve.h"
#include "platform/gfx/ImageSurface.h"
#include "support/CommaLocale.h"

namespace {

// The editors' curve and background colours. HasText takes every other colour for text, so it
// depends on both being exact.
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlack = 0x000000;

/// A panel showing one editor with its top-left corner at (kLeft, kTop).
template <class Editor>
class EditorPanel {
public:
    // The editor is kept off the panel's corner, so a mix-up of panel and editor coordinates shows
    // up in the tests.
    static constexpr int kLeft = 10, kTop = 10;

    // The reference `editor` is bound before the body moves `owner` into the window. Moving the
    // pointer leaves the editor itself where it is, so the reference stays valid as long as the
    // window keeps it.
    EditorPanel(std::unique_ptr<Editor> owner, CControl& control) : editor(*owner) {
        root.SetRect({0, 0, 300, 200});
        auto* surface = new CPaintObject;
        root.AddOwnedChild(surface, true);
        surface->SetRect({0, 0, 300, 200});
        window = new CMyOwnerDrawn(std::move(owner), &control);
        surface->AddOwnedChild(window, false);
        const CVisualOb::Extent size = editor.GetSize();
        window->SetRect({kLeft, kTop, kLeft + size.width, kTop + size.height});
        root.Open();
        // Paints once and drops the picture, so each test starts from a panel that has been drawn.
        Picture();
    }
    /// Presses the left button at one point of the editor, moves to another and lets go.
    void Drag(int fromX, int fromY, int toX, int toY) {
        // Mouse calls on `root` use panel coordinates, so the editor's offset is added to each
        // point. The release is reported with no button held.
        root.MouseDown(kMouseLeft, kLeft + fromX, kTop + fromY);
        root.MouseMove(kMouseLeft, kLeft + toX, kTop + toY);
        root.MouseUp(0, kLeft + toX, kTop + toY);
    }
    std::unique_ptr<ImageSurface> Picture() {
        auto picture = std::make_unique<ImageSurface>(300, 200);
        root.Paint(*picture);
        return picture;
    }
    /// The pixel at (x, y) of the editor.
    static std::uint32_t At(const ImageSurface& picture, int x, int y) { return picture.Pixel(kLeft + x, kTop + y); }
    /// Whether anything but the background and the curve colour lies in the editor's area.
    static bool HasText(const ImageSurface& picture, const GfxRect& area) {
        // `area` is in editor coordinates, and its right and bottom edges are not part of it.
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const std::uint32_t pixel = At(picture, x, y);
                if (pixel != kBlack && pixel != kGreen) return true;
            }
        }
        return false;
    }

    // `root` refers to `skins`, so `skins` must be declared first to outlive it.
    SkinManager skins;
    CQuorvelViewBase root{skins};
    Editor& editor;
    CMyOwnerDrawn* window = nullptr;
};

using EnvelopePanel = EditorPanel<EnvelopeEditor>;
using ShaperPanel = EditorPanel<WaveShapeEditor>;

/// The default envelope's points.
const EnvelopePoints::Point kAttack{0.1, 1.0}, kSustain{0.4, 0.8}, kEnd{1.0, 0.0};

// The sustain point lies between times 0.1 and 1.0, and levels end at 1. A drag beyond a neighbour
// stops at that neighbour's time, so two points may share a time: 1.5 becomes 1.0. Time and level
// are limited separately, so the level 0.5 is still taken.
TEST(EnvelopeEditor, DraggingAPointMovesItBetweenItsNeighboursWithinTheLevelsShown) {
    struct Case {
        const char* what;
        EnvelopePoints::Point to;
        EnvelopePoints::Point expected;
    };
    const Case cases[] = {
        {"a free move", {0.6, 0.5}, {0.6, 0.5}},
        {"not past the next point", {1.5, 0.5}, {1.0, 0.5}},
        {"not before the point before", {0.0, 0.5}, {0.1, 0.5}},
        {"not above the top", {0.4, 1.5}, {0.4, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ctl_Env_Edit envelope;
        EnvelopePanel panel(std::make_unique<EnvelopeEditor>(envelope), envelope);
        const auto from = panel.editor.PixelOf(kSustain);
        const auto to = panel.editor.PixelOf(c.to);
        panel.Drag(from.x, from.y, to.x, to.y);
        // Reads the stored text back into points, so the test checks what was saved and not just
        // the editor's own state.
        EnvelopePoints stored;
        stored.Follow(envelope.ValueText());
        ASSERT_EQ(stored.Points().size(), 3u);
        // One pixel is about 0.0043 s and 0.011 in level.
        EXPECT_NEAR(stored.Points()[1].time, c.expected.time, 0.005);
        EXPECT_NEAR(stored.Points()[1].level, c.expected.level, 0.011);
        EXPECT_EQ(stored.Sustain(), 1);
        EXPECT_EQ(envelope.Points().Selected(), 1) << "the dragged point stays selected";
    }
}

// An inserted point is halfway between the point asked for and the one before it: for the end,
// (0.4 + 1.0) / 2 = 0.7 and (0.8 + 0.0) / 2 = 0.4. The first point counts from (0, 0), which gives
// (0.05, 0.5). "S" stands before the sustain point: it stays with that point when another is
// deleted, goes when the point itself is deleted, and is switched off by choosing the sustain
// point again.
TEST(EnvelopeEditor, TheMenuCommandsActOnThePointTheMenuWasAskedForOver) {
    struct Case {
        int command;
        EnvelopePoints::Point over;
        const char* text;
    };
    const Case cases[] = {
        {EnvelopeEditor::kDeleteSegment, kSustain, "(0.100000,1.000000)(1.000000,0.000000)"},
        {EnvelopeEditor::kDeleteSegment, kAttack, "S(0.400000,0.800000)(1.000000,0.000000)"},
        {EnvelopeEditor::kInsertSegment, kAttack,
         "(0.050000,0.500000)(0.100000,1.000000)S(0.400000,0.800000)(1.000000,0.000000)"},
        {EnvelopeEditor::kInsertSegment, kEnd,
         "(0.100000,1.000000)S(0.400000,0.800000)(0.700000,0.400000)(1.000000,0.000000)"},
        {EnvelopeEditor::kSustainSegment, kEnd, "(0.100000,1.000000)(0.400000,0.800000)S(1.000000,0.000000)"},
        {EnvelopeEditor::kSustainSegment, kSustain, "(0.100000,1.000000)(0.400000,0.800000)(1.000000,0.000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ctl_Env_Edit envelope;
        EnvelopePanel panel(std::make_unique<EnvelopeEditor>(envelope), envelope);
        const auto over = panel.editor.PixelOf(c.over);
        // Unlike the mouse calls on `root`, OnCommand takes a position within the editor, so no
        // offset is added.
        panel.window->OnCommand(c.command, over.x, over.y);
        EXPECT_EQ(envelope.ValueText(), c.text);
    }

    Ctl_Env_Edit envelope;
    EnvelopePanel panel(std::make_unique<EnvelopeEditor>(envelope), envelope);
    std::vector<MenuEntry> entries;
    panel.window->AddMenuItems(entries);
    ASSERT_EQ(entries.size(), 3u);
    // The ids are written out as numbers, so renumbering the commands makes this test fail.
    EXPECT_EQ(entries[0].id, 34985);
    EXPECT_EQ(entries[0].text, "Del Segment");
    EXPECT_EQ(entries[1].id, 34986);
    EXPECT_EQ(entries[1].text, "Ins Segment");
    EXPECT_EQ(entries[2].id, 34987);
    EXPECT_EQ(entries[2].text, "Sustain Seg");
    // The corner (0, 0) is away from all the points. The text is still empty because the default
    // envelope is shown without being stored; only an edit writes it.
    panel.window->OnCommand(EnvelopeEditor::kDeleteSegment, 0, 0);
    EXPECT_EQ(envelope.ValueText(), "") << "no point selected, nothing deleted";
}

// A point is drawn as a square that reaches 3 pixels from its centre. The pixel at +3 is therefore
// on the outline, and the one at +2 is inside, green only when the square is filled.
TEST(EnvelopeEditor, DrawsTheCurveWithTheSustainPointFilledAndTheSelectedPointsSegmentBelow) {
    Ctl_Env_Edit envelope;
    EnvelopePanel panel(std::make_unique<EnvelopeEditor>(envelope), envelope);
    const auto sustain = panel.editor.PixelOf(kSustain);
    const auto end = panel.editor.PixelOf(kEnd);
    const GfxRect below{0, EnvelopeEditor::kCurveHeight, EnvelopeEditor::kWidth,
                        EnvelopeEditor::kCurveHeight + EnvelopeEditor::kReadoutHeight};
    {
        const auto picture = panel.Picture();
        EXPECT_EQ(EnvelopePanel::At(*picture, sustain.x + 2, sustain.y + 2), kGreen) << "filled";
        EXPECT_EQ(EnvelopePanel::At(*picture, end.x + 3, end.y + 3), kGreen) << "the outline";
        EXPECT_EQ(EnvelopePanel::At(*picture, end.x + 2, end.y + 2), kBlack) << "not filled";
        EXPECT_FALSE(EnvelopePanel::HasText(*picture, below)) << "no point selected";
    }
    // A press and release on the spot selects the end point, which changes its colour and fills
    // the area below the curve with text.
    panel.root.MouseDown(kMouseLeft, EnvelopePanel::kLeft + end.x, EnvelopePanel::kTop + end.y);
    panel.root.MouseUp(0, EnvelopePanel::kLeft + end.x, EnvelopePanel::kTop + end.y);
    const auto picture = panel.Picture();
    EXPECT_NE(EnvelopePanel::At(*picture, end.x + 3, end.y + 3), kGreen) << "the selected point stands out";
    EXPECT_TRUE(EnvelopePanel::HasText(*picture, below));
    EXPECT_EQ(envelope.ValueText(), "") << "a click without a move changes nothing";
}

TEST(EnvelopeEditor, AProgramChangeOrUndoOfTheTextRepaintsOnTheNextIdleTurn) {
    Ctl_Env_Edit envelope;
    EnvelopePanel panel(std::make_unique<EnvelopeEditor>(envelope), envelope);
    EXPECT_FALSE(panel.editor.Poll());
    // Changes the text without going through the editor, which can learn of it only by polling.
    // After that one change has been reported and painted, Poll has nothing more to report.
    envelope.SetValueText("(0.5,0.5)");
    EXPECT_TRUE(panel.editor.Poll());
    const auto picture = panel.Picture();
    EXPECT_FALSE(panel.editor.Poll());
    const auto only = panel.editor.PixelOf({0.5, 0.5});
    EXPECT_EQ(EnvelopePanel::At(*picture, only.x + 3, only.y + 3), kGreen);
}

// Under a locale with a decimal comma, ordinary number formatting would write 2.2 as "2,2" and
// make the list ambiguous, as commas already separate the two values of a point.
TEST(WaveShapeEditor, DraggingAPointRewritesTheListWithOneDecimalEachWhateverTheLocale) {
    const CommaLocale comma;
    Ctl_WaveShape shaper;
    ShaperPanel panel(std::make_unique<WaveShapeEditor>(shaper, WaveShapeEditor::Source::kPoints), shaper);
    ASSERT_EQ(shaper.ValueText(), ShaperCurve::kDefaultPoints);
    // The middle point (0 V, 0 V) sits at pixel (50, 50); 10 pixels a volt, up is positive.
    panel.root.MouseDown(kMouseLeft, ShaperPanel::kLeft + 51, ShaperPanel::kTop + 49);
    // The point goes to the pointer itself: the press was one pixel off its centre, but the result
    // is (72 - 50) / 10 = 2.2 and (50 - 17) / 10 = 3.3. The text is already rewritten during the
    // move, before the release. The point keeps its place in the list, although 2.2 is greater
    // than the next point's 1.0.
    panel.root.MouseMove(kMouseLeft, ShaperPanel::kLeft + 72, ShaperPanel::kTop + 17);
    EXPECT_EQ(shaper.ValueText(),
              "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(2.2,3.3)(1.0,1.0)(2.0,2.0)(3.0,3.0)"
              "(4.0,4.0)(5.0,5.0)");
    const GfxRect readout{0, 0, 40, 12};
    EXPECT_TRUE(ShaperPanel::HasText(*panel.Picture(), readout)) << "the value while dragging";
    // Far outside to the upper right the point stops at the corner, 5 V on both axes. The search
    // below includes the following (1.0,1.0), since the list also ends with a (5.0,5.0) of its
    // own.
    panel.root.MouseMove(kMouseLeft, ShaperPanel::kLeft + 200, ShaperPanel::kTop - 50);
    panel.root.MouseUp(0, ShaperPanel::kLeft + 200, ShaperPanel::kTop - 50);
    EXPECT_NE(shaper.ValueText().find(")(5.0,5.0)(1.0,1.0)"), std::string::npos) << "held within the area";
    EXPECT_FALSE(ShaperPanel::HasText(*panel.Picture(), readout));
}

TEST(WaveShapeEditor, EmptyTextsBecomeTheDefaults) {
    for (const auto source : {WaveShapeEditor::Source::kPoints, WaveShapeEditor::Source::kFormula}) {
        Ctl_WaveShape2 shaper;
        // A text of blanks counts as empty. The same control class serves both sources, so it is
        // the editor's source that decides which default is written.
        shaper.SetValueText(" ");
        ShaperPanel panel(std::make_unique<WaveShapeEditor>(shaper, source), shaper);
        EXPECT_EQ(shaper.ValueText(), source == WaveShapeEditor::Source::kPoints ? ShaperCurve::kDefaultPoints
                                                                                  : ShaperCurve::kDefaultFormula);
        // The constructor has run by now, so this time it is Poll that has to put the default
        // back.
        shaper.SetValueText("");
        panel.editor.Poll();
        EXPECT_FALSE(shaper.ValueText().empty()) << "also when the text is emptied later";
    }
}

// Pixels convert as for the points: column 20 is (20 - 50) / 10 = -3 V, so "x" passes row 50 + 30
// = 80. Column 90 is 4 V, where x^2 / 5 = 3.2 lies at row 50 - 32 = 18. The first two formulas
// swap their rows, so a curve that ignored the formula would fail one of them.
TEST(WaveShapeEditor, AFormulaIsDrawnAsTheCurveItGivesWithoutPoints) {
    struct Case {
        const char* formula;
        int column;
        int row; // where the curve passes
        int emptyRow;
    };
    const Case cases[] = {{"x", 20, 80, 50}, {"0", 20, 50, 80}, {"x^2 / 5", 90, 18, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Ctl_WaveShape2 shaper;
        shaper.SetValueText(c.formula);
        ShaperPanel panel(std::make_unique<WaveShapeEditor>(shaper, WaveShapeEditor::Source::kFormula), shaper);
        const auto picture = panel.Picture();
        EXPECT_EQ(ShaperPanel::At(*picture, c.column, c.row), kGreen);
        EXPECT_EQ(ShaperPanel::At(*picture, c.column, c.emptyRow), kBlack);
        // The drag starts right on the curve, where a list of points could have offered one to
        // take hold of, and the formula must come through unchanged.
        panel.Drag(c.column, c.row, c.column, c.row - 20);
        EXPECT_EQ(shaper.ValueText(), c.formula) << "nothing to drag";
    }
}

/// Whether a module's frame shows an `Editor` in the row below its title.
template <class Editor>
bool FrameShows(CControl& module) {
    SkinManager skins;
    CQuorvelViewBase root{skins};
    root.SetRect({0, 0, 300, 200});
    auto* frame = new Ctl_Wnd(module, &PopulateVisual);
    root.AddOwnedChild(frame, true);
    root.Open();
    int row = 0;
    // The title is row 0, so the child at row 1 decides the answer. A frame with fewer children
    // leaves the loop and gives false, and so does a row 1 that is no CMyOwnerDrawn, which is
    // tested for null before its owner is read.
    for (auto it = frame->Grid()->CreateChildIterator(); !it->IsDone(); it->Next(), ++row) {
        auto* window = dynamic_cast<CMyOwnerDrawn*>(it->Current());
        if (row == 1) return window != nullptr && dynamic_cast<Editor*>(&window->Owner()) != nullptr;
    }
    return false;
}

TEST(GraphicalEditors, ModuleFramesShowTheirEditorsBelowTheTitle) {
    Ctl_Env_Edit envelope;
    EXPECT_TRUE(FrameShows<EnvelopeEditor>(envelope));
    Ctl_WaveShape points;
    EXPECT_TRUE(FrameShows<WaveShapeEditor>(points));
    // Nothing has been edited here: building the frame creates the editor, and that alone writes
    // the default into the module's empty text.
    EXPECT_EQ(points.ValueText(), ShaperCurve::kDefaultPoints);
    Ctl_WaveShape2 formula;
    EXPECT_TRUE(FrameShows<WaveShapeEditor>(formula));
    EXPECT_EQ(formula.ValueText(), ShaperCurve::kDefaultFormula);
}

}  // namespace
