/*
 * Ties the life of a hosted plug-in's editor window to this area: opening makes the child window,
 * each idle turn keeps it running and in place, and closing destroys it. While editor_ is null the
 * area shows just its background and wants no idle turns.
 */
#include "editor/vsthost/CVstEditorArea.h"

#include "document/model/HostedPluginDocument.h"
#include "editor/vsthost/HostedEditorWindow.h"

namespace {

/// What shows under the editor's window before the plug-in has drawn, and when it cannot open.
constexpr std::uint32_t kBackground = 0x202020;

}  // namespace

CVstEditorArea::CVstEditorArea(Ctl_VST_Plugin& module, int width, int height)
    : module_(module), width_(width), height_(height) {}

CVstEditorArea::~CVstEditorArea() = default;

void CVstEditorArea::DrawSelf(DrawContext& dc) { dc.FillRect(GetClientRect(), kBackground); }

void CVstEditorArea::WindowPosition(int& x, int& y) {
    x = 0;
    y = 0;
    ToScreenPoint(x, y);
}

void CVstEditorArea::Open() {
    if (IsOpen()) return;
    CPaintObject::Open();
    const EditorInput* input = GetInput();
    if (input == nullptr || input->window == 0) return;
    int x = 0;
    int y = 0;
    WindowPosition(x, y);
    editor_ = HostedEditorWindow::OpenChild(module_.wrapper, input->window, x, y);
    WantIdle(editor_ != nullptr);
}

void CVstEditorArea::Close() {
    if (!IsOpen()) return;
    WantIdle(false);
    // The editor goes while the area is still open, so its window never outlives the area it
    // stands on.
    editor_.reset();
    CPaintObject::Close();
}

void CVstEditorArea::OnIdle() {
    if (editor_ == nullptr) return;
    if (!editor_->Idle()) {
        // Dropping the object closes the plug-in's editor; the area itself stays open and shows
        // its background.
        editor_.reset();
        WantIdle(false);
        return;
    }
    int x = 0;
    int y = 0;
    WindowPosition(x, y);
    editor_->MoveTo(x, y);
}
