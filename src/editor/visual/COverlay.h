#pragma once
#include "editor/visual/CPaintObject.h"

/// Something shown over the whole panel for a moment (a pop-up list, the About box), as an
/// object of the panel's own tree: it waits for the user in no loop of its own, and the host
/// keeps running while it is shown. It lies on top of the panel surface and covers it, so
/// that it sees every click; it asks for the focus, so that it sees the keys. An editor shows
/// one at a time. It was opened for an owner, which may go away before it closes.
class COverlay : public CPaintObject {
public:
    /// The overlay `object`'s editor shows, or null.
    static COverlay* Showing(CVisualOb& object);
    /// Closes it; the object is deleted.
    void Dismiss();
    void DoKeyUp(int key, int repeat, unsigned flags) override {}
    void DoChar(int key, int repeat, unsigned flags) override {}

protected:
    /// Shows `overlay` over the panel `owner` is in, in place of the one shown; outside an
    /// editor it is deleted and the answer is false.
    static bool Place(CVisualOb& owner, COverlay* overlay);
    /// The object it was opened for, or null once that went away.
    CVisualOb* Owner();
};
