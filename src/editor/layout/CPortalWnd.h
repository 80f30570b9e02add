#pragma once
#include "editor/layout/Ctl_Wnd.h"
#include "editor/visual/CMyView.h"

class CPortal;
class ScrollDecorator;
class SkinManager;

/// A sub panel: a window onto the panel of a sibling container, or onto the panel of a sibling
/// hosted plug-in module (its frame), named by the sub panel. The panel is built inside a
/// scrolling window that fills the sub panel less 4 pixels on every side. A name that matches
/// no such sibling, one already shown above it, or nesting too deep leaves the sub panel empty.
class CPortalWnd : public CPaintObject {
public:
    /// How far the hosted panel stands in from every edge.
    static constexpr int kInset = 4;

    /// `factory` makes the visuals of the target container's objects; `populate` fills the
    /// frame of a target plug-in module.
    CPortalWnd(CPortal& portal, SkinManager& skins, CMyView::VisualFactory factory,
               Ctl_Wnd::Populate populate = nullptr);
    ~CPortalWnd() override;

    /// Finds the target, builds its panel inside, opens, and takes the stored rectangle.
    void Open() override;
    void Close() override;
    /// The hosted window fills the sub panel less the inset.
    void SetRect(const GfxRect& rect) override;

    /// The scrolling window of the target's panel, or null while there is none.
    ScrollDecorator* Hosted() const { return hosted_; }

private:
    /// Hears the target container go away, and drops the hosted panel then.
    class TargetWatch : public Notifiable {
    public:
        explicit TargetWatch(CPortalWnd& owner) : owner_(owner) {}
        void OnNotify(Notifier* source, int code, std::intptr_t data) override;

    private:
        CPortalWnd& owner_;
    };

    /// The sibling container or hosted plug-in module whose name the sub panel names, or null.
    CUG* FindTarget(const CPortal& portal) const;
    /// Deletes the hosted panel and stops hearing the target.
    void DropHosted();

    SkinManager& skins_;
    CMyView::VisualFactory factory_;
    Ctl_Wnd::Populate populate_;
    ScrollDecorator* hosted_ = nullptr;
    CUG* target_ = nullptr;
    TargetWatch watch_{*this};
};
