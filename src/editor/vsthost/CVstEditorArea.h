#pragma once
#include <memory>

#include "editor/visual/CPaintObject.h"

class Ctl_VST_Plugin;
class HostedEditorWindow;

/// The place of a hosted plug-in's own editor on the panel. While it is open, the editor runs
/// in a child window of the editor's window standing exactly over this area: the window
/// follows the area when the layout or a scrolling frame moves it, the editor gets its idle
/// calls from the editor's idle turns, and closing the area closes the editor before its
/// window goes. When the editor cannot open here (it is open elsewhere, or no window can be
/// made) the area stays empty.
class CVstEditorArea : public CPaintObject {
public:
    /// An area of `width` x `height` pixels, the size the plug-in's editor asks for.
    CVstEditorArea(Ctl_VST_Plugin& module, int width, int height);
    ~CVstEditorArea() override;

    /// The window showing the editor, or null.
    HostedEditorWindow* EditorWindow() const { return editor_.get(); }

    Extent GetExtent() override { return {width_, height_}; }
    void DrawSelf(DrawContext& dc) override;
    void Open() override;
    void Close() override;
    /// The editor's idle call, and the window put where the area now stands.
    void OnIdle() override;

private:
    /// Where the area's top-left corner stands in the editor's window.
    void WindowPosition(int& x, int& y);

    Ctl_VST_Plugin& module_;
    int width_;
    int height_;
    std::unique_ptr<HostedEditorWindow> editor_;
};
