/*
 * Passes painting, input and idle time of a visual on to an owner object that it holds. The owner
 * is used without a null check, so it must be given at construction.
 */
#include "editor/visual/CMyOwnerDrawn.h"

#include "document/model/CDocOb.h"

CMyOwnerDrawn::CMyOwnerDrawn(std::unique_ptr<hasOwnerDrawn> owner, CDocOb* object) : owner_(std::move(owner)) {
    SetDocObject(object);
}

void CMyOwnerDrawn::Open() {
    if (IsOpen()) return;
    CPaintObject::Open();
    WantIdle(true);
    // The owner hears of the opening last, when the base is already open and idle calls have been
    // requested.
    owner_->OnOpen(*this);
}

void CMyOwnerDrawn::Close() {
    // The owner is told before the base closes, and only if the visual was open.
    if (IsOpen()) owner_->OnClose(*this);
    WantIdle(false);
    CPaintObject::Close();
}

void CMyOwnerDrawn::OnNotify(Notifier* source, int code, std::intptr_t data) {
    CPaintObject::OnNotify(source, code, data);
    if (code == NC_CHOICES_CHANGED) Invalidate();
}

void CMyOwnerDrawn::OnIdle() {
    if (owner_->Poll()) Invalidate();
}

void CMyOwnerDrawn::DrawSelf(DrawContext& dc) { owner_->Paint(*this, dc); }

void CMyOwnerDrawn::DoLButtonDown(unsigned flags, int x, int y) { owner_->OnLButtonDown(*this, flags, x, y); }

void CMyOwnerDrawn::DoLButtonUp(unsigned flags, int x, int y) {
    owner_->OnLButtonUp(*this, flags, x, y);
    // Capture is released after the owner has handled the button, so handlers need not do it.
    ReleaseCapture();
}

void CMyOwnerDrawn::DoMouseMove(unsigned flags, int x, int y) { owner_->OnMouseMove(*this, flags, x, y); }

void CMyOwnerDrawn::DoKeyDown(int key, int repeat, unsigned flags) { owner_->OnKeyDown(*this, key, repeat, flags); }

void CMyOwnerDrawn::DoKeyUp(int key, int repeat, unsigned flags) { owner_->OnKeyUp(*this, key, repeat, flags); }

void CMyOwnerDrawn::DoChar(int key, int repeat, unsigned flags) { owner_->OnChar(*this, key, repeat, flags); }
