#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/parameters/Notifiable.h"
#include "editor/visual/EditorInput.h"
#include "editor/visual/MenuEntry.h"
#include "editor/visual/it_visual_ob.h"
#include "platform/gfx/DrawContext.h"
#include "platform/gfx/GfxRect.h"

class CDocOb;
class Skin;

/// Bits of CVisualOb::Flags(). The panel uses these; the others belong to layout editing.
enum VisualFlag : std::uint32_t {
    VF_CENTRE = 0x4,                   // centred across its grid column
    VF_OPEN = 0x8,                     // shown: opened and not closed since
    VF_FILL_WIDTH = 0x10,              // takes its grid column's full width; marks the stretch column
    VF_RESIZABLE = 0x20,               // has a size grip (layout editing)
    VF_DISABLED = 0x40,                // ignores the mouse
    VF_HIT_CHILDREN = 0x80,            // hit tests answer for its children only
    VF_OWNED = 0x100,                  // deleted when its parent closes
    VF_SELECTABLE = 0x200,             // may be selected and moved (layout editing)
    VF_FOCUS_FRAME = 0x400,            // framed while selected (layout editing)
    VF_FILL_HEIGHT = 0x800,            // takes its grid row's full height; marks the stretch row
    VF_LISTED = 0x1000,                // leaves its parent's child list when destroyed
    VF_TOOLTIP = 0x4000,               // has a tooltip
    VF_TRANSPARENT_TO_HITS = 0x20000,  // outside layout editing only its children can be hit
    VF_REDRAW_AFTER_MOVE = 0x40000,    // window-backed: repaint all after each move
    VF_PARENT_TOOLTIP = 0x80000,       // the tooltip text is the parent's
    VF_NO_SCROLL = 0x100000,           // root: no scrolling around the panel
};

/// Key codes and key flags the tree acts on.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyDelete = 46;
/// In the flags of a key: Shift was held; Ctrl was held; the key was already down (the
/// keyboard's auto-repeat).
constexpr unsigned kKeyShift = 1u << 16;
constexpr unsigned kKeyControl = 1u << 17;
constexpr unsigned kKeyRepeated = 1u << 30;
/// In the flags of a mouse message: the left button is down; Shift, Ctrl are held.
constexpr unsigned kMouseLeft = 0x1;
constexpr unsigned kMouseShift = 0x4;
constexpr unsigned kMouseControl = 0x8;

/// View modes: the panel, or the structure of modules and wires.
constexpr int kViewPanel = 128;
constexpr int kViewStructure = 256;
/// The view mode that leaves the choice to the document object.
constexpr int kViewObjectDefault = 512;

/// A node of the panel's tree: a rectangle in its parent's coordinates, flags, its parent and
/// its place in the keyboard's tab order. Painting, hit testing, mouse capture, keyboard
/// focus, tooltips and repaint requests all walk this tree. An object usually shows one
/// document object and listens to it.
class CVisualOb : public Notifiable {
public:
    CVisualOb() = default;
    CVisualOb(const CVisualOb&) = delete;
    CVisualOb& operator=(const CVisualOb&) = delete;
    /// Leaves its parent's list (when listed) and the input of its editor.
    ~CVisualOb() override;

    void OnNotify(Notifier* source, int code, std::intptr_t data) override;
    virtual std::string GetToolTipText();
    virtual bool IsEditMode();
    virtual int GetGridSize() { return 1; }
    virtual Skin* GetSkin();
    virtual std::unique_ptr<it_visual_ob> CreateChildIterator();
    virtual void OnKeyDown(int key, int repeat, unsigned flags);
    virtual void OnKeyUp(int key, int repeat, unsigned flags);
    virtual void OnChar(int key, int repeat, unsigned flags) {}
    virtual void OnKillFocus();
    /// Converts a point of this object's coordinates into the editor window's.
    virtual void ToScreenPoint(int& x, int& y);
    virtual void CaptureMouse();
    virtual int GetViewMode();
    virtual void OnChildPressed(CVisualOb* child);
    virtual void OnChildReleased(CVisualOb* child);
    virtual void OnLButtonDown(unsigned flags, int x, int y) {}
    /// Releases the capture.
    virtual void OnLButtonUp(unsigned flags, int x, int y);
    virtual void OnMouseMove(unsigned flags, int x, int y) {}
    /// The mouse wheel turned by `delta` (120 a notch, positive away from the user) over the
    /// point; passed up to the parent, in its coordinates, until something scrolls.
    virtual void OnMouseWheel(unsigned flags, int x, int y, int delta);
    /// Adds the entries of this object's context menu.
    virtual void AddMenuItems(std::vector<MenuEntry>& entries) {}
    /// A menu command chosen from a list this object showed, with the point (in its
    /// coordinates) where the list was asked for.
    virtual void OnCommand(int id, int x, int y) {}
    /// A turn of the editor's idle calls, for an object that asked for them (WantIdle).
    virtual void OnIdle() {}
    virtual void EraseBackground(DrawContext& dc) {}
    virtual void RedrawArea(CVisualOb* object);
    virtual void Paint(DrawContext& dc) = 0;
    virtual void BringToTop();
    /// Tells the previous focus object that it lost the focus and takes it.
    virtual void SetFocus();
    virtual CDocOb* GetDocObject() { return docObject_; }
    /// Deletes the owned children, closes the others, and stops listening to the document
    /// object; only while open.
    virtual void Close();
    /// Opens itself and every child not open yet.
    virtual void Open();
    virtual void SetRect(const GfxRect& rect) { rect_ = rect; }
    GfxRect GetRect() const { return rect_; }
    virtual GfxRect GetClientRect() = 0;
    virtual int GetPriority() { return 100; }
    /// Whether the point (in this object's coordinates) hits it.
    virtual bool HitTest(int x, int y);
    virtual void InvalidateRect(const GfxRect& area) {}
    struct Extent {
        int width;
        int height;
    };
    virtual Extent GetExtent() { return {10, 10}; }
    /// Puts `child` first or last among the children and becomes its parent.
    virtual void AddChild(CVisualOb* child, bool atFront);
    /// The input of the editor this object is shown in, or null outside any editor.
    virtual EditorInput* GetInput();

    /// The deepest descendant under the point (in this object's coordinates), else itself.
    CVisualOb* FindObjectAt(int x, int y);
    /// The point of `from`'s coordinates in this object's coordinates.
    void ConvertPoint(CVisualOb* from, int& x, int& y);
    void AddOwnedChild(CVisualOb* child, bool atFront);
    void ReleaseCapture();
    /// Starts or stops the idle turns of this object in its editor.
    void WantIdle(bool want);

    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t mask, bool on) { flags_ = on ? flags_ | mask : flags_ & ~mask; }
    bool IsOpen() const { return (flags_ & VF_OPEN) != 0; }
    CVisualOb* Parent() const { return parent_; }
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int index) { tabIndex_ = index; }
    /// Shows `object` and listens to it (until closed; opening listens again).
    void SetDocObject(CDocOb* object);

protected:
    /// Empties the child storage of the class that calls it, from its destructor: owned
    /// children are deleted, the others let go (kept by their creators, out of this editor).
    void ReleaseChildren();
    /// Paints `child` at its place when its rectangle meets the clip box.
    static void PaintChild(DrawContext& dc, CVisualOb* child);
    /// Whether an object above this one shows `object`: then this one is a part of that
    /// object's visual (its title, a display), and where the object stands is not its place.
    bool IsPartOfVisualOf(const CDocOb* object) const;
    /// Moves the keyboard focus from this object to the next (or previous) focusable object
    /// in tab order, wrapping around.
    void MoveFocus(bool forward);

    GfxRect rect_{0, 0, 2, 2};

private:
    std::uint32_t flags_ = VF_LISTED;
    CVisualOb* parent_ = nullptr;
    int tabIndex_ = -1;
    CDocOb* docObject_ = nullptr;
    /// The same object as the notifier it announces through, taken while it is whole: its
    /// last announcement comes while it is being destroyed, when the conversion could no
    /// longer be made.
    Notifier* docNotifier_ = nullptr;
    /// Whether it is among the document object's listeners: from SetDocObject or Open until
    /// Close.
    bool listening_ = false;
};
