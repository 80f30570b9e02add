// The panel's tree of visual objects: paint and hit order, mouse capture, keyboard focus and
// tab order, tooltips, children coming and going at run time, and two editors whose input
// never crosses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CBorder.h"
#include "editor/visual/CMyView.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "platform/gfx/ImageSurface.h"

namespace {

using Log = std::vector<std::string>;

/// A windowless object that fills itself with its colour and writes what reaches it.
class Probe : public CPaintObject {
public:
    Probe(std::string name, GfxRect rect, std::uint32_t colour, Log& log, bool captures = false)
        : name_(std::move(name)), colour_(colour), log_(log), captures_(captures) {
        // Set in the body because rect_ is inherited, and an initializer list cannot name a base
        // class's member.
        rect_ = rect;
    }
    void DrawSelf(DrawContext& dc) override {
        dc.FillRect(GetClientRect(), colour_);
        log_.push_back("paint " + name_);
    }
    void DoLButtonDown(unsigned, int x, int y) override {
        Write("down", x, y);
        if (captures_) CaptureMouse();
    }
    void DoMouseMove(unsigned, int x, int y) override { Write("move", x, y); }
    void DoLButtonUp(unsigned flags, int x, int y) override {
        Write("up", x, y);
        CPaintObject::DoLButtonUp(flags, x, y);
    }
    void DoKeyDown(int key, int repeat, unsigned flags) override {
        // Logged before the base handling runs, so an entry for a key passed on from there comes
        // after this one.
        log_.push_back("key " + name_ + " " + std::to_string(key));
        CPaintObject::DoKeyDown(key, repeat, flags);
    }
    std::string GetToolTipText() override {
        // With VF_PARENT_TOOLTIP the base class supplies the text, which lets a test tell a
        // probe's own tip from its parent's.
        return (Flags() & VF_PARENT_TOOLTIP) != 0 ? CPaintObject::GetToolTipText() : "tip " + name_;
    }

private:
    // Coordinates are logged as received, relative to the object: a press at 50,50 on a probe
    // placed at 10,10 is written as 40,40.
    void Write(const char* what, int x, int y) {
        log_.push_back(std::string(what) + " " + name_ + " " + std::to_string(x) + "," + std::to_string(y));
    }
    std::string name_;
    std::uint32_t colour_;
    // Held by reference, so the log has to outlive every probe that writes to it.
    Log& log_;
    bool captures_;
};

/// One editor: its root and a surface (a Probe of the root's size) holding the children.
class Editor {
public:
    explicit Editor(SkinManager& skins, Log& log) : root(skins) {
        root.SetRect({0, 0, 200, 100});
        // The root owns the surface from the next line on; this pointer is only for access and
        // must not be used after the root has deleted its children.
        surface = new Probe("surface", {0, 0, 200, 100}, 0x000080, log);
        root.AddOwnedChild(surface, true);
        root.Open();
    }
    /// A child of the surface, listed after those added before.
    Probe* Add(const std::string& name, GfxRect rect, std::uint32_t colour, Log& log, bool captures = false) {
        auto* child = new Probe(name, rect, colour, log, captures);
        surface->AddOwnedChild(child, false);
        // The root is already open when tests add children, so each one is opened here by hand.
        child->Open();
        // The surface keeps ownership. A test may still delete the child itself, since a dying
        // object leaves its parent.
        return child;
    }

    CQuorvelViewBase root;
    Probe* surface;
};

class VisualTree : public ::testing::Test {
protected:
    Log log;
    SkinManager skins;
    // Declared last because it uses the other two: it is built after them and destroyed before
    // them, while its probes can still reach the log.
    Editor editor{skins, log};
};

// Painting runs from the last child to the first, hit testing from the first to the last. The two
// orders must stay opposite, or a click would reach an object hidden under another.
TEST_F(VisualTree, TheFirstChildIsPaintedOnTopAndHitFirst) {
    Probe* a = editor.Add("a", {10, 10, 60, 60}, 0xAA0000, log);
    editor.Add("b", {40, 40, 90, 90}, 0x00BB00, log);
    ImageSurface surface(200, 100);
    editor.root.Paint(surface);
    EXPECT_EQ(log, (Log{"paint surface", "paint b", "paint a"}));
    // The overlap runs from 40,40 to 60,60; a is painted last, so its colour remains there.
    EXPECT_EQ(surface.Pixel(50, 50), 0xAA0000u);  // where they overlap
    EXPECT_EQ(surface.Pixel(80, 80), 0x00BB00u);
    EXPECT_EQ(surface.Pixel(150, 50), 0x000080u);

    // Children outside the clip box are not painted at all.
    log.clear();
    // The clip box reaches a, which starts at 10,10, but not b, which starts at 40,40.
    surface.Clip({0, 0, 30, 30});
    editor.root.Paint(surface);
    EXPECT_EQ(log, (Log{"paint surface", "paint a"}));

    log.clear();
    editor.root.MouseDown(0, 50, 50);
    editor.root.MouseDown(0, 150, 20);  // nothing there but the surface
    EXPECT_EQ(log, (Log{"down a 40,40", "down surface 150,20"}));
    // 85,85 lies in b alone, which is recognised by its rectangle.
    EXPECT_EQ(editor.root.FindObjectAt(85, 85)->GetRect(), (GfxRect{40, 40, 90, 90}));
    EXPECT_EQ(editor.root.FindObjectAt(12, 12), a);

    // An object transparent to hits answers for its children only.
    a->SetFlags(VF_TRANSPARENT_TO_HITS, true);
    // 12,12 is inside a, but a has no children to answer for it, so the search falls through to
    // the surface.
    EXPECT_EQ(editor.root.FindObjectAt(12, 12), editor.surface);
}

// While captured, positions stay relative to the knob at 100,20 and may be negative or beyond its
// size: 10,90 becomes -90,70 and 180,5 becomes 80,-15. After the release, the same move at 10,90
// goes to the surface again.
TEST_F(VisualTree, TheCaptureObjectGetsMovesFromOutsideUntilTheRelease) {
    editor.Add("knob", {100, 20, 120, 40}, 0xFFFFFF, log, true);
    editor.root.MouseDown(0, 105, 25);
    editor.root.MouseMove(0, 10, 90);  // far outside the knob
    editor.root.MouseUp(0, 180, 5);
    editor.root.MouseMove(0, 10, 90);
    EXPECT_EQ(log, (Log{"down knob 5,5", "move knob -90,70", "up knob 80,-15", "move surface 10,90"}));
    EXPECT_EQ(editor.root.GetInput()->capture, nullptr);
}

// The order follows the tab indices and not the child list, and gaps are allowed: 0, 3 and 7 here,
// given to children listed as first, third, second. The child without an index is never a stop.
TEST_F(VisualTree, TabMovesThroughTheTabOrderAndWraps) {
    Probe* first = editor.Add("first", {0, 0, 10, 10}, 0, log);
    Probe* third = editor.Add("third", {20, 0, 30, 10}, 0, log);
    Probe* skipped = editor.Add("skipped", {40, 0, 50, 10}, 0, log);
    Probe* second = editor.Add("second", {60, 0, 70, 10}, 0, log);
    first->SetTabIndex(0);
    second->SetTabIndex(3);
    third->SetTabIndex(7);
    EditorInput& input = *editor.root.GetInput();
    first->SetFocus();
    struct Step {
        int key;
        unsigned flags;
        Probe* focus;
    };
    // Enter advances just as Tab does, and Shift reverses Tab. The third step wraps from index 7
    // to 0, the fourth wraps back from 0 to 7.
    const Step steps[] = {{kKeyTab, 0, second},         {kKeyEnter, 0, third},       {kKeyTab, 0, first},
                          {kKeyTab, kKeyShift, third}, {kKeyTab, kKeyShift, second}, {kKeyTab, kKeyShift, first}};
    for (const Step& step : steps) {
        editor.root.Char(step.key, 1, step.flags);
        EXPECT_EQ(input.focus, step.focus) << "after key " << step.key;
    }
    EXPECT_NE(input.focus, skipped);

    // Inside a focusable group, the search climbs to the group's siblings.
    editor.surface->SetTabIndex(-1);
    Probe* group = editor.Add("group", {80, 0, 120, 40}, 0, log);
    // Index 4 places the group between second (3) and third (7). The focus sits on the group's
    // only child, so Tab finds nothing further inside, climbs to the group and takes the next
    // higher index among its siblings, which is 7.
    group->SetTabIndex(4);
    auto* inner = new Probe("inner", {0, 0, 5, 5}, 0, log);
    group->AddOwnedChild(inner, false);
    inner->SetTabIndex(0);
    inner->SetFocus();
    editor.root.Char(kKeyTab, 1, 0);
    EXPECT_EQ(input.focus, third);
}

// The log shows key codes in decimal: 'A' (65) leaves no entry because nothing has the focus, 'B'
// (66) reaches the field alone, and 'C' (67) reaches the field first and the keyboard target after
// it.
TEST_F(VisualTree, KeysGoToTheFocusAndThenToTheKeyboardTarget) {
    Probe* field = editor.Add("field", {0, 0, 10, 10}, 0, log);
    Probe* keyboard = editor.Add("keyboard", {20, 0, 30, 10}, 0, log);
    editor.root.KeyDown('A', 1, 0);  // no focus: the root forwards to nobody
    field->SetFocus();
    editor.root.KeyDown('B', 1, 0);
    editor.root.GetInput()->keyboardTarget = keyboard;
    editor.root.KeyDown('C', 1, 0);
    EXPECT_EQ(log, (Log{"key field 66", "key field 67", "key keyboard 67"}));
}

TEST_F(VisualTree, AnObjectThatGoesAwayLeavesTheInputOfItsEditor) {
    Probe* knob = editor.Add("knob", {0, 0, 10, 10}, 0, log, true);
    EditorInput& input = *editor.root.GetInput();
    editor.root.MouseDown(0, 5, 5);
    knob->SetFocus();
    input.keyboardTarget = knob;
    // Checked first, because the expectations after the delete would prove nothing if the knob had
    // never held the capture.
    ASSERT_EQ(input.capture, knob);
    // Deleted directly although the surface owns it: the object has to leave its parent's list and
    // clear capture, focus and keyboard target, or the input would keep dangling pointers.
    delete knob;
    EXPECT_EQ(input.capture, nullptr);
    EXPECT_EQ(input.focus, nullptr);
    EXPECT_EQ(input.keyboardTarget, nullptr);
    EXPECT_EQ(editor.root.FindObjectAt(5, 5), editor.surface);

    // Closing deletes the owned children, keeps the others, and those open again.
    Probe kept("kept", {0, 0, 10, 10}, 0, log);
    Probe* owned = editor.Add("owned", {20, 0, 30, 10}, 0, log);
    owned->SetFocus();
    editor.surface->AddChild(&kept, true);
    kept.Open();
    editor.surface->Close();
    EXPECT_EQ(input.focus, nullptr);
    EXPECT_FALSE(kept.IsOpen());
    auto children = editor.surface->CreateChildIterator();
    ASSERT_FALSE(children->IsDone());
    EXPECT_EQ(children->Current(), &kept);
    children->Next();
    EXPECT_TRUE(children->IsDone());
    // Opening the parent opens the remaining child too; kept.Open() is not called again.
    editor.surface->Open();
    EXPECT_TRUE(kept.IsOpen());
    EXPECT_EQ(editor.root.FindObjectAt(5, 5), &kept);
}

// Each root has its own input state, though both share the skins. The press on mine is never
// released, so its capture must survive a full press and release in the other editor and still
// bring it the move at 150,90, outside its rectangle.
TEST_F(VisualTree, TwoEditorsNeverCrossTheirInput) {
    Log otherLog;
    Editor other(skins, otherLog);
    Probe* mine = editor.Add("mine", {0, 0, 50, 50}, 0, log, true);
    Probe* theirs = other.Add("theirs", {0, 0, 50, 50}, 0, otherLog, true);
    editor.root.MouseDown(0, 10, 10);
    mine->SetFocus();
    // Goes to the other editor's surface, although mine holds the capture in the first editor at
    // this moment.
    other.root.MouseMove(0, 100, 90);
    theirs->SetFocus();
    other.root.MouseDown(0, 20, 20);
    other.root.MouseUp(0, 20, 20);
    editor.root.MouseMove(0, 150, 90);
    EXPECT_EQ(editor.root.GetInput()->focus, mine);
    EXPECT_EQ(other.root.GetInput()->focus, theirs);
    EXPECT_EQ(editor.root.GetInput()->capture, mine);
    EXPECT_EQ(other.root.GetInput()->capture, nullptr);
    EXPECT_EQ(log, (Log{"down mine 10,10", "move mine 150,90"}));
    EXPECT_EQ(otherLog, (Log{"move surface 100,90", "down theirs 20,20", "up theirs 20,20"}));
}

TEST_F(VisualTree, TooltipsComeFromObjectsThatHaveThem) {
    Probe* group = editor.Add("group", {100, 50, 180, 90}, 0, log);
    auto* inner = new Probe("inner", {10, 10, 30, 20}, 0, log);
    group->AddOwnedChild(inner, true);
    group->SetFlags(VF_TOOLTIP, true);
    EXPECT_EQ(editor.root.ToolTipTextAt(105, 55), "tip group");
    // 115,65 hits inner, which lies at 110,60 to 130,70 in the root's coordinates. The search does
    // not fall back to the group, although the group has a tooltip.
    const CQuorvelViewBase::Tool tool = editor.root.FindTool(115, 65);
    EXPECT_EQ(tool.object, nullptr);  // the inner object has no tooltip of its own
    // The first flag makes inner a tool with its own rectangle; the second takes the text from the
    // parent.
    inner->SetFlags(VF_TOOLTIP | VF_PARENT_TOOLTIP, true);
    const CQuorvelViewBase::Tool parentText = editor.root.FindTool(115, 65);
    EXPECT_EQ(parentText.object, inner);
    EXPECT_EQ(parentText.rect, (GfxRect{110, 60, 130, 70}));
    EXPECT_EQ(editor.root.ToolTipTextAt(115, 65), "tip group");
    EXPECT_EQ(editor.root.ToolTipTextAt(5, 5), "");
}

TEST_F(VisualTree, ChildrenAddedAtRunTimeComeLastAndArePulledIntoTheSurface) {
    // The container and the document objects are declared before the root, which owns the view, so
    // they outlive it.
    CContainer container;
    CContainer far;
    CContainer low;
    CContainer near;
    std::vector<GfxRect> places{{-300, 10, -250, 30}, {500, 400, 540, 420}, {30, -10, 50, 10}};
    std::size_t made = 0;
    auto* view = new CMyView(container, skins, [&](CDocOb& object, int mode) -> CVisualOb* {
        EXPECT_EQ(mode, kViewPanel);
        // The nth visual made takes the nth place, so far, low and near get them in the order of
        // the notifications below.
        const std::size_t n = made++;
        auto* visual = new Probe("added" + std::to_string(n), places[n], 0, log);
        visual->SetDocObject(&object);
        return visual;
    });
    CQuorvelViewBase root(skins);
    root.SetRect({0, 0, 200, 100});
    root.AddOwnedChild(view, true);
    view->SetRect({0, 0, 200, 100});
    root.Open();
    Probe fixed("fixed", {0, 0, 10, 10}, 0, log);
    view->AddChild(&fixed, true);

    // The loop variable converts each object to CDocOb* before the cast to an integer. Casting a
    // CContainer* directly could pass a different address if CDocOb is not at the start of the
    // object.
    for (CDocOb* object : {&far, &low, &near}) container.Notify(NC_CHILD_ADDED, reinterpret_cast<std::intptr_t>(object));
    std::vector<GfxRect> rects;
    auto it = view->CreateChildIterator();
    EXPECT_EQ(it->Current(), &fixed);
    for (it->Next(); !it->IsDone(); it->Next()) rects.push_back(it->Current()->GetRect());
    // Sizes are kept, and 20 pixels end up inside the 200 x 100 surface: -300..-250 moves to
    // -30..20, 500..540 to 180..220, and a top of -10 to 0.
    EXPECT_EQ(rects, (std::vector<GfxRect>{{-30, 10, 20, 30}, {180, 80, 220, 100}, {30, 0, 50, 20}}));
    // The part of the second visual that lies inside the root has to be repainted.
    EXPECT_TRUE(root.TakeInvalidArea().Intersects({180, 80, 200, 100}));

    // The removed object's visual goes; the others stay.
    container.Notify(NC_CHILD_REMOVING, reinterpret_cast<std::intptr_t>(static_cast<CDocOb*>(&low)));
    rects.clear();
    // The first walk left the iterator past the end, so it is restarted with First().
    for (it->First(); !it->IsDone(); it->Next()) rects.push_back(it->Current()->GetRect());
    EXPECT_EQ(rects, (std::vector<GfxRect>{{0, 0, 10, 10}, {-30, 10, 20, 30}, {30, 0, 50, 20}}));
}

TEST_F(VisualTree, ABorderKeepsItsChildInsideAndNeverShrinksBelowIt) {
    auto* border = new CBorder;
    editor.surface->AddOwnedChild(border, true);
    auto* child = new Probe("child", {}, 0x00FF00, log);
    border->AddOwnedChild(child, false);
    // The border takes 1 pixel when fixed and 3 when resizable. At 45 x 35 the child gets 44 x 34
    // or 42 x 32; a requested 3 x 1 grows to 11 x 11 or 13 x 13, so the child keeps its 10 x 10.
    for (const auto& [resizable, width] : {std::pair{false, 1}, std::pair{true, 3}}) {
        border->SetFlags(VF_RESIZABLE, resizable);
        EXPECT_EQ(border->GetExtent().width, 10 + width);  // a probe's extent is 10 x 10
        border->SetRect({5, 5, 50, 40});
        EXPECT_EQ(child->GetRect(), (GfxRect{0, 0, 45 - width, 35 - width}));
        border->SetRect({5, 5, 8, 6});
        EXPECT_EQ(border->GetRect(), (GfxRect{5, 5, 15 + width, 15 + width}));
        EXPECT_EQ(child->GetRect(), (GfxRect{0, 0, 10, 10}));
    }
    // The border and its child joined after the root was opened, so the tree is opened again
    // before it is searched and painted.
    editor.root.Open();
    EXPECT_EQ(editor.root.FindObjectAt(6, 6), child);
    ImageSurface surface(200, 100);
    editor.root.Paint(surface);
    EXPECT_EQ(surface.Pixel(5, 5), 0x00FF00u);
    // The last pass left the border at 5..18 and the child at 5..15, so x = 17 lies in the 3 pixel
    // edge.
    EXPECT_EQ(surface.Pixel(17, 10), 0x000080u);  // no frame on the panel: the surface shows
}

TEST_F(VisualTree, ChildrenKeptByTheirCreatorOutliveTheirParent) {
    Probe kept("kept", {0, 0, 10, 10}, 0, log);
    {
        auto* parent = new Probe("parent", {0, 0, 50, 50}, 0, log);
        editor.surface->AddOwnedChild(parent, true);
        parent->AddChild(&kept, false);
        kept.SetFocus();
        // The parent must only detach kept, which is on the stack. Cut off from the tree, kept has
        // no input to reach, and the editor must drop the focus it held.
        delete parent;
    }
    EXPECT_EQ(kept.Parent(), nullptr);
    EXPECT_EQ(editor.root.GetInput()->focus, nullptr);
    EXPECT_EQ(kept.GetInput(), nullptr);
}

// Both iterators work directly on the caller's storage, a list or a single pointer, so insertions
// and removals show there at once. RemoveCurrent hands the object back without deleting it, which
// these stack probes depend on.
TEST(VisualIterators, ListAndSingleChildIteratorsWalkBothWaysAndUnlink) {
    Log log;
    Probe a("a", {}, 0, log), b("b", {}, 0, log), c("c", {}, 0, log);
    std::list<CVisualOb*> children{&a, &b};
    it_visual_ob_list list(children);
    list.Last();
    EXPECT_EQ(list.Current(), &b);
    list.Prev();
    EXPECT_EQ(list.Current(), &a);
    // Stepping back from the first element ends the walk; it does not wrap.
    list.Prev();
    EXPECT_TRUE(list.IsDone());
    ASSERT_TRUE(list.Find(&b));
    list.InsertBeforeCurrent(&c);
    EXPECT_EQ(children, (std::list<CVisualOb*>{&a, &c, &b}));
    EXPECT_EQ(list.RemoveCurrent(), &b);
    // b was the last element, so nothing is current after its removal.
    EXPECT_TRUE(list.IsDone());
    EXPECT_FALSE(list.Find(&b));

    // A null pointer stands for no child: InsertEnd fills the variable and RemoveCurrent sets it
    // back to null.
    CVisualOb* one = nullptr;
    it_visual_ob_single single(one);
    single.First();
    EXPECT_TRUE(single.IsDone());
    single.InsertEnd(&a);
    single.First();
    EXPECT_EQ(single.Current(), &a);
    EXPECT_FALSE(single.Find(&b));
    EXPECT_TRUE(single.Find(&a));
    EXPECT_EQ(single.RemoveCurrent(), &a);
    EXPECT_EQ(one, nullptr);
    EXPECT_TRUE(it_visual_ob_list_empty().IsDone());
}

}  // namespace
