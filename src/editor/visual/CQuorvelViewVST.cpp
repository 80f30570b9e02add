/*
 * Keeps a panel alive inside a host's window by painting it into a picture in memory and copying
 * changed parts out. `OpenIn` builds panel, picture and window; `Pump` then turns window events
 * into the base view's mouse and key calls; `Repaint` consumes the invalid area gathered
 * meanwhile. The picture exists from `OpenIn` to `Close`, but the window may be null even while
 * open, so it is tested separately.
 */
#include "editor/visual/CQuorvelViewVST.h"

#include "platform/gfx/ImageSurface.h"
#include "platform/window/NativeWindow.h"

namespace {

// Mouse and key flags use different bits (Shift is 0x4 here, 1 << 16 in `KeyFlags`), so the two
// results cannot be exchanged.
unsigned MouseFlags(const WindowEvent& event) {
    unsigned flags = 0;
    if ((event.modifiers & WindowEvent::kShift) != 0) flags |= kMouseShift;
    if ((event.modifiers & WindowEvent::kControl) != 0) flags |= kMouseControl;
    return flags;
}

unsigned KeyFlags(const WindowEvent& event) {
    unsigned flags = 0;
    if ((event.modifiers & WindowEvent::kShift) != 0) flags |= kKeyShift;
    if ((event.modifiers & WindowEvent::kControl) != 0) flags |= kKeyControl;
    if (event.autoRepeat) flags |= kKeyRepeated;
    return flags;
}

}  // namespace

CQuorvelViewVST::CQuorvelViewVST(SkinManager& skins, CContainer* container, const GfxRect& area,
                                 CMyView::VisualFactory factory)
    : CQuorvelViewBase(skins), container_(container), factory_(std::move(factory)) {
    SetFlags(VF_OPEN, false);
    SetFlags(VF_NO_SCROLL, true);
    SetRect(area);
}

// Virtual calls in a destructor stop at this class, so this runs the `Close` below while the
// picture and window still exist.
CQuorvelViewVST::~CQuorvelViewVST() { Close(); }

void CQuorvelViewVST::OpenIn(std::uintptr_t parent) {
    Close();
    if (container_ != nullptr) BuildPanel(*container_, factory_);
    const GfxRect area = GetClientRect();
    picture_ = std::make_unique<ImageSurface>(area.Width(), area.Height());
    window_ = CreateChildWindow(parent, area.Width(), area.Height());
    // Set before `Open`, so that objects placing windows of their own inside this one find its id
    // as they open.
    GetInput()->window = window_ != nullptr ? window_->Id() : 0;
    Open();
    // The whole area is marked, because the new picture holds nothing of the panel yet.
    InvalidateRect(area);
    Repaint();
}

void CQuorvelViewVST::Close() {
    CQuorvelViewBase::Close();
    GetInput()->window = 0;
    window_.reset();
    picture_.reset();
    // The result is dropped on purpose: requests left from this session must not reach the next
    // one.
    TakeInvalidArea();
}

void CQuorvelViewVST::Pump() {
    if (!IsOpen()) return;
    // The events are held in a local list, so the loop does not depend on the window surviving a
    // close halfway through.
    const std::vector<WindowEvent> events = window_ != nullptr ? window_->Pump() : std::vector<WindowEvent>();
    for (const WindowEvent& event : events) {
        // An object may close the view from its input (nothing does today); stop then.
        if (!IsOpen()) return;
        switch (event.kind) {
            case WindowEvent::Kind::Expose:
                // The picture is already up to date, so an uncovered area is copied without
                // painting the panel again.
                window_->Show(*picture_, event.area);
                break;
            case WindowEvent::Kind::ButtonDown:
                if (event.button == 1) MouseDown(MouseFlags(event) | kMouseLeft, event.x, event.y);
                if (event.button == 3) ContextMenu(event.x, event.y);
                break;
            case WindowEvent::Kind::ButtonUp:
                if (event.button == 1) MouseUp(MouseFlags(event), event.x, event.y);
                break;
            case WindowEvent::Kind::Motion:
                MouseMove(MouseFlags(event), event.x, event.y);
                break;
            case WindowEvent::Kind::Wheel:
                MouseWheel(MouseFlags(event), event.x, event.y, event.delta);
                break;
            case WindowEvent::Kind::KeyDown:
                // One press can carry a key, a character or both; zero means that part is absent.
                if (event.key != 0) KeyDown(event.key, 1, KeyFlags(event));
                if (event.character != 0) Char(event.character, 1, KeyFlags(event));
                break;
            case WindowEvent::Kind::KeyUp:
                if (event.key != 0) KeyUp(event.key, 1, KeyFlags(event));
                break;
            case WindowEvent::Kind::Gone:
            case WindowEvent::Kind::CloseRequested:
                break;
        }
    }
    // Idle turns come before `Repaint`, so what they invalidate is shown in this same call.
    Idle();
    Repaint();
}

void CQuorvelViewVST::Repaint() {
    const GfxRect area = TakeInvalidArea();
    if (picture_ == nullptr || area.IsEmpty()) return;
    picture_->Save();
    picture_->Clip(area);
    // What the panel leaves unpainted stays black, as in a panel drawn off screen.
    picture_->FillRect(area, 0);
    Paint(*picture_);
    picture_->Restore();
    if (window_ != nullptr) window_->Show(*picture_, area);
}
