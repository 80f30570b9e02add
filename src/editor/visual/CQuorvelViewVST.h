#pragma once
#include <cstdint>
#include <memory>

#include "editor/visual/CQuorvelViewBase.h"

class CContainer;
class ImageSurface;
class NativeWindow;

/// The panel view shown inside a host's window. Opening builds the panel of its container
/// and creates its own child window there; the picture of the panel is kept in memory and
/// copied to the window, repainted only where something asked for it. The window's input
/// reaches the panel's objects from `Pump`, which the host's idle calls drive and which never
/// waits. Closing deletes the panel and the window; a later open builds both again.
class CQuorvelViewVST : public CQuorvelViewBase {
public:
    /// A closed view of the panel of `container` (none: an empty panel) at `area`.
    CQuorvelViewVST(SkinManager& skins, CContainer* container, const GfxRect& area,
                    CMyView::VisualFactory factory = nullptr);
    ~CQuorvelViewVST() override;

    /// Builds the panel and shows it in a new child window of the host's window `parent`.
    /// Without a display or a parent the panel still opens, with nothing to show it in.
    void OpenIn(std::uintptr_t parent);
    /// Deletes the panel and destroys the window.
    void Close() override;
    /// Passes what the window reported to the panel, gives the objects that asked for them
    /// their idle turns, and shows what changed since.
    void Pump();

    /// The window, or null while closed or when it could not be made.
    NativeWindow* Window() const { return window_.get(); }
    /// The panel as it stands, or null while closed.
    const ImageSurface* Picture() const { return picture_.get(); }

private:
    /// Draws the invalid area into the picture and copies it to the window.
    void Repaint();

    CContainer* container_;
    CMyView::VisualFactory factory_;
    std::unique_ptr<ImageSurface> picture_;
    std::unique_ptr<NativeWindow> window_;
};
