#pragma once
#include <cstdint>
#include <functional>

#include "document/archive/ArchiveGeometry.h"
#include "editor/visual/CAboutBox.h"
#include "editor/visual/CPaintObject.h"

class CContainer;
class CDocOb;
class SkinManager;

/// The panel surface of one container: its skin's background, and the visuals of the
/// container's objects as children. It follows the container: objects added or removed,
/// rebuilt, or a new skin. A double click on the surface itself, or "About..." in its menu,
/// shows the About box when the patch has an about text.
class CMyView : public CPaintObject {
public:
    /// Makes the visual of a document object for a view mode, or null when it has none.
    using VisualFactory = std::function<CVisualOb*(CDocOb& object, int viewMode)>;

    CMyView(CContainer& container, SkinManager& skins, VisualFactory factory);

    /// The container's skin in panel mode.
    Skin* GetSkin() override;
    void DrawSelf(DrawContext& dc) override;
    Extent GetExtent() override { return {3000, 3000}; }
    void OnNotify(Notifier* source, int code, std::intptr_t data) override;

    /// Adds the visual of `object`, if it has one, last among the children (below the
    /// others), opens it and moves it back inside the surface: at least 20 pixels of it
    /// across, and its top edge from 0 to 20 pixels above the bottom.
    void AddVisualOf(CDocOb& object);

    /// Adds the visuals of the container's objects, in their order, where they stand; they
    /// open with the surface.
    void AddVisualsOfContainer();

    /// Where a window scrolling over this surface last stood; the container keeps it, so the
    /// panel returns there when it is built again.
    void RememberScroll(const ArchivePoint& position);
    ArchivePoint RememberedScroll() const;

    void SetAboutText(AboutText text) { about_ = std::move(text); }
    /// The millisecond clock that tells a double click; tests set their own.
    using Clock = std::function<std::uint32_t()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    /// Two presses within this many milliseconds are a double click.
    static constexpr std::uint32_t kDoubleClick = 200;

    void DoLButtonDown(unsigned flags, int x, int y) override;
    void AddMenuItems(std::vector<MenuEntry>& entries) override;
    void OnCommand(int id, int x, int y) override;

private:
    /// Adds the visual the factory makes for `object` last among the children; null when it
    /// has none.
    CVisualOb* AddVisual(CDocOb& object);
    /// The child showing `object`, or null.
    CVisualOb* VisualOf(const CDocOb* object);

    CContainer& container_;
    SkinManager& skins_;
    VisualFactory factory_;
    AboutText about_;
    Clock clock_;
    /// When the surface was last pressed, once it has been.
    std::uint32_t lastPress_ = 0;
    bool pressed_ = false;
};
