#pragma once
#include <cstdint>
#include <memory>
#include <string>

class NativeWindow;
class VST_Wrapper;

/// A hosted plug-in's own editor, open in a platform window of ours: a child window placed on
/// the panel, or a top-level window of its own. While the object lives the editor is open;
/// destroying it closes the editor first (the plug-in's windows live inside ours), then the
/// window. The plug-in has one editor at a time: a second opening is refused with a message.
class HostedEditorWindow {
public:
    /// Neither side of an editor is taken larger than this, whatever the plug-in asks for.
    static constexpr int kMaxSide = 2048;

    /// The size the editor is shown at: what the plug-in asks for, each side at most
    /// kMaxSide. False when it has no editor or asks for no area.
    static bool Size(const VST_Wrapper& plugin, int& width, int& height);
    /// Opens the editor in a new child window at (x, y) of the platform window `parent`.
    /// Null when the editor is open already (with the message), when the plug-in has no
    /// editor, or when the window cannot be made.
    static std::unique_ptr<HostedEditorWindow> OpenChild(VST_Wrapper& plugin, std::uintptr_t parent, int x, int y);
    /// Opens the editor in a top-level window titled `title`; null as above.
    static std::unique_ptr<HostedEditorWindow> OpenTop(VST_Wrapper& plugin, const std::string& title);

    ~HostedEditorWindow();
    HostedEditorWindow(const HostedEditorWindow&) = delete;
    HostedEditorWindow& operator=(const HostedEditorWindow&) = delete;

    /// One idle turn: takes what the window reported and gives the editor its idle call.
    /// False once the window is gone or the user asked to close it.
    bool Idle();
    /// Puts a child window at (x, y) of its parent; nothing when it stands there already.
    void MoveTo(int x, int y);
    NativeWindow& Window() { return *window_; }

private:
    HostedEditorWindow(VST_Wrapper& plugin, std::unique_ptr<NativeWindow> window, int x, int y);
    /// Checks that the editor may open and finds its size; false (with the message when it is
    /// open already) when it may not.
    static bool MayOpen(const VST_Wrapper& plugin, int& width, int& height);
    static std::unique_ptr<HostedEditorWindow> Open(VST_Wrapper& plugin, std::unique_ptr<NativeWindow> window, int x,
                                                    int y);

    VST_Wrapper& plugin_;
    std::unique_ptr<NativeWindow> window_;
    int x_;
    int y_;
};
