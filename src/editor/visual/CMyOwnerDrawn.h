#pragma once
#include <memory>

#include "editor/visual/CPaintObject.h"
#include "editor/visual/hasOwnerDrawn.h"

class CDocOb;

/// An area of the panel whose painting and input belong to its `hasOwnerDrawn`. It listens to
/// the document object it shows: a change of its display (NC_CHOICES_CHANGED) repaints it,
/// and so does an idle turn in which the owner found new data.
class CMyOwnerDrawn : public CPaintObject {
public:
    CMyOwnerDrawn(std::unique_ptr<hasOwnerDrawn> owner, CDocOb* object);

    hasOwnerDrawn& Owner() { return *owner_; }
    /// Repaints the whole area.
    void Invalidate() { InvalidateRect(GetClientRect()); }

    void Open() override;
    void Close() override;
    void OnNotify(Notifier* source, int code, std::intptr_t data) override;
    void OnIdle() override;
    void DrawSelf(DrawContext& dc) override;
    Extent GetExtent() override { return owner_->GetSize(); }
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoMouseMove(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void DoKeyUp(int key, int repeat, unsigned flags) override;
    void DoChar(int key, int repeat, unsigned flags) override;
    void AddMenuItems(std::vector<MenuEntry>& entries) override { owner_->AddMenuItems(entries); }
    void OnCommand(int id, int x, int y) override { owner_->OnCommand(*this, id, x, y); }

private:
    std::unique_ptr<hasOwnerDrawn> owner_;
};
