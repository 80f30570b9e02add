/*
 * Joins a platform window and the plug-in's editor into one object. Both ways of opening ask
 * MayOpen first, so a refused editor never gets a window, and then meet in Open. That builds the
 * object only after the plug-in has opened its editor, which is why the destructor can close it
 * without a test.
 */
#include "editor/vsthost/HostedEditorWindow.h"

#include <algorithm>

#include "document/vsthost/VST_Wrapper.h"
#include "platform/os/MessageSink.h"
#include "platform/window/NativeWindow.h"

bool HostedEditorWindow::Size(const VST_Wrapper& plugin, int& width, int& height) {
    if (!plugin.EditorSize(width, height)) return false;
    // Each side is limited by itself, so the proportions may change: 3000 x 500 becomes 2048 x
    // 500.
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    return true;
}

bool HostedEditorWindow::MayOpen(const VST_Wrapper& plugin, int& width, int& height) {
    if (plugin.EditorIsOpen()) {
        MessageSink::Current().Show("Can't open VST Panel twice", MessageIcon::Warning);
        return false;
    }
    return Size(plugin, width, height);
}

std::unique_ptr<HostedEditorWindow> HostedEditorWindow::OpenChild(VST_Wrapper& plugin, std::uintptr_t parent, int x,
                                                                  int y) {
    int width = 0;
    int height = 0;
    if (!MayOpen(plugin, width, height)) return nullptr;
    std::unique_ptr<NativeWindow> window = CreateChildWindow(parent, width, height);
    // The window is put in place before the editor opens in it. The same position goes to the
    // constructor, so a first MoveTo there does nothing.
    if (window != nullptr) window->Move(x, y);
    return Open(plugin, std::move(window), x, y);
}

std::unique_ptr<HostedEditorWindow> HostedEditorWindow::OpenTop(VST_Wrapper& plugin, const std::string& title) {
    int width = 0;
    int height = 0;
    if (!MayOpen(plugin, width, height)) return nullptr;
    return Open(plugin, CreateTopWindow(title, width, height), 0, 0);
}

std::unique_ptr<HostedEditorWindow> HostedEditorWindow::Open(VST_Wrapper& plugin, std::unique_ptr<NativeWindow> window,
                                                             int x, int y) {
    // If the plug-in refuses, the window is still owned by the parameter and is destroyed on
    // return.
    if (window == nullptr || !plugin.EditorOpen(window->Id())) return nullptr;
    return std::unique_ptr<HostedEditorWindow>(new HostedEditorWindow(plugin, std::move(window), x, y));
}

HostedEditorWindow::HostedEditorWindow(VST_Wrapper& plugin, std::unique_ptr<NativeWindow> window, int x, int y)
    : plugin_(plugin), window_(std::move(window)), x_(x), y_(y) {}

// The body runs before the members are destroyed, so window_ still exists while the plug-in closes
// its editor.
HostedEditorWindow::~HostedEditorWindow() { plugin_.EditorClose(); }

bool HostedEditorWindow::Idle() {
    bool open = window_->Exists();
    // The loop takes all the events even after a closing one; the editor gets no idle call in that
    // turn.
    for (const WindowEvent& event : window_->Pump()) {
        if (event.kind == WindowEvent::Kind::Gone || event.kind == WindowEvent::Kind::CloseRequested) open = false;
    }
    if (open) plugin_.EditorIdle();
    return open;
}

void HostedEditorWindow::MoveTo(int x, int y) {
    // The area calls this on every idle turn, so an unchanged position must cost no window move.
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    window_->Move(x, y);
}
