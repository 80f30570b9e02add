#pragma once
#include "editor/visual/CVisualOb.h"

class CMyOwnerDrawn;

/// The panel side of a module that draws its own area (a display, a graphical editor, the
/// on-screen keyboard): `CMyOwnerDrawn` hands it the painting, the mouse and the keys.
/// Points are in the window's coordinates.
class hasOwnerDrawn {
public:
    virtual ~hasOwnerDrawn() = default;
    virtual void OnLButtonDown(CMyOwnerDrawn& window, unsigned flags, int x, int y) {}
    virtual void OnLButtonUp(CMyOwnerDrawn& window, unsigned flags, int x, int y) {}
    virtual void OnMouseMove(CMyOwnerDrawn& window, unsigned flags, int x, int y) {}
    virtual void OnKeyDown(CMyOwnerDrawn& window, int key, int repeat, unsigned flags) {}
    virtual void OnKeyUp(CMyOwnerDrawn& window, int key, int repeat, unsigned flags) {}
    virtual void Paint(CMyOwnerDrawn& window, DrawContext& dc) = 0;
    virtual void OnChar(CMyOwnerDrawn& window, int key, int repeat, unsigned flags) {}
    /// The size the window asks for before it is resized.
    virtual CVisualOb::Extent GetSize() = 0;
    /// The window opened: the place to register for keys or menus.
    virtual void OnOpen(CMyOwnerDrawn& window) {}
    /// The window is closing: what it registered at opening is taken back here.
    virtual void OnClose(CMyOwnerDrawn& window) {}
    /// An idle turn of the editor while the window is open: reads what the engine published
    /// since the last turn and answers whether the picture changed.
    virtual bool Poll() { return false; }
    /// Context-menu entries and their commands.
    virtual void AddMenuItems(std::vector<MenuEntry>& entries) {}
    virtual void OnCommand(CMyOwnerDrawn& window, int id, int x, int y) {}
};
