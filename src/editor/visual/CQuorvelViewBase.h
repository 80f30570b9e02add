#pragma once
#include "editor/visual/CMyView.h"
#include "editor/visual/CVisualOb.h"

class CQuorvelDocBase;
class SkinManager;

/// The root of one editor's tree: it holds that editor's input (capture, focus, keyboard
/// target), turns the window's mouse and keys into calls on the right objects, answers
/// tooltips, and gathers the area waiting to be repainted. Its one child is the panel
/// surface. It draws into whatever DrawContext it is given, so it runs with no display.
class CQuorvelViewBase : public CVisualOb {
public:
    explicit CQuorvelViewBase(SkinManager& skins) : skins_(skins) { SetFlags(VF_OPEN, true); }
    /// Deletes an owned child.
    ~CQuorvelViewBase() override;

    EditorInput* GetInput() override { return &input_; }
    bool IsEditMode() override { return false; }
    int GetViewMode() override { return kViewPanel; }
    /// The skin "default".
    Skin* GetSkin() override;
    std::unique_ptr<it_visual_ob> CreateChildIterator() override;
    void Paint(DrawContext& dc) override;
    GfxRect GetClientRect() override { return {0, 0, rect_.Width(), rect_.Height()}; }
    void InvalidateRect(const GfxRect& area) override { invalid_ = Union(invalid_, area.Intersect(GetClientRect())); }

    /// The window's input, in window coordinates. A press goes to the deepest object under
    /// it; moves and the release go to the capture object while there is one, wherever the
    /// mouse is, else to the object under the mouse.
    void MouseDown(unsigned flags, int x, int y);
    void MouseMove(unsigned flags, int x, int y);
    void MouseUp(unsigned flags, int x, int y);
    /// The wheel turned over a window point: the deepest object under it hears first, and
    /// objects that do not scroll pass it up.
    void MouseWheel(unsigned flags, int x, int y, int delta);
    /// The context menu asked for at a window point: the object there fills it, and the
    /// command chosen goes to that object with the point in its coordinates. Nothing while an
    /// object holds the mouse or when the object has no entries.
    void ContextMenu(int x, int y);
    /// Keys go to the focus object, or to the root when nothing has focus; characters to the
    /// focus object only.
    void KeyDown(int key, int repeat, unsigned flags);
    void KeyUp(int key, int repeat, unsigned flags);
    void Char(int key, int repeat, unsigned flags);
    /// Gives each object that asked for idle turns one; they may stop asking meanwhile.
    void Idle();

    /// The object under a window point that has a tooltip, with its rectangle in window
    /// coordinates; null when there is none.
    struct Tool {
        CVisualOb* object = nullptr;
        GfxRect rect;
    };
    Tool FindTool(int x, int y);
    /// The tooltip text at a window point: empty when the object there has no tooltip.
    std::string ToolTipTextAt(int x, int y);

    /// The size a document's panel is shown at: the size the document stores, else its first
    /// container's panel rectangle; from 1 to 4096 pixels either way.
    static GfxRect PanelArea(const CQuorvelDocBase& document);
    /// Makes the panel of `container` this view's one child, laid out to the view's rectangle:
    /// a panel surface holding the visuals `factory` gives for the container's objects, in
    /// their order. The panel opens with the view.
    void BuildPanel(CContainer& container, CMyView::VisualFactory factory);
    /// What the panel's About box tells.
    void SetAboutText(AboutText text) { about_ = std::move(text); }

    /// The area asked to be repainted since the last call, and forgets it.
    GfxRect TakeInvalidArea();
    SkinManager& Skins() { return skins_; }

private:
    static GfxRect Union(const GfxRect& a, const GfxRect& b);
    /// The object the mouse's moves and release go to, with the point in its coordinates.
    CVisualOb* MouseTarget(int& x, int& y);

    SkinManager& skins_;
    EditorInput input_;
    CVisualOb* child_ = nullptr;
    GfxRect invalid_;
    AboutText about_;
};
