#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxRect.h"

class ImageSurface;

/// Something that happened in a child window, in window coordinates.
struct WindowEvent {
    enum class Kind {
        Expose,      // `area` must be shown again
        ButtonDown,  // `button` 1 left, 2 middle, 3 right
        ButtonUp,
        Motion,
        Wheel,  // `delta`: 120 a notch, positive when turned away from the user
        KeyDown,  // `key`: Tab 9, Enter 13, Escape 27, Space 32, arrows 37 to 40, letters in upper
                  // case, digits, the same with Shift held; `character` the text character it
                  // types, or 0
        KeyUp,
        Gone,            // the window no longer exists (its parent was destroyed)
        CloseRequested,  // the user asked to close a top-level window
    };
    /// Bits of `modifiers`.
    static constexpr unsigned kShift = 1;
    static constexpr unsigned kControl = 2;

    Kind kind = Kind::Expose;
    int x = 0;
    int y = 0;
    int button = 0;
    int key = 0;
    int character = 0;
    int delta = 0;
    unsigned modifiers = 0;
    /// KeyDown: the key was already down; the keyboard repeats it while it is held.
    bool autoRepeat = false;
    GfxRect area;
};

/// A window of the platform's: the editor's own window inside the window a host gives it, or
/// the top-level window of the tool's small host. It shows pictures drawn in memory and
/// reports input; it never waits for anything: `Pump` takes what has arrived and returns. One
/// backend per platform sits behind the two functions below.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    /// The events that arrived since the last call, oldest first, without waiting.
    virtual std::vector<WindowEvent> Pump() = 0;
    /// Copies the part `area` of `picture` (drawn at the window's size) to the same place in
    /// the window.
    virtual void Show(const ImageSurface& picture, const GfxRect& area) = 0;
    /// False once the window is gone (with its parent): nothing is shown any more.
    virtual bool Exists() const = 0;
    /// The platform's id of the window (an X11 window id on Linux).
    virtual std::uintptr_t Id() const = 0;
    /// Puts a child window's top-left corner at (x, y) of its parent.
    virtual void Move(int x, int y) = 0;
};

/// A visible child window of `width` x `height` pixels at (0, 0) of the host's window
/// `parent`; null when the display or the parent cannot be reached.
std::unique_ptr<NativeWindow> CreateChildWindow(std::uintptr_t parent, int width, int height);
/// A visible top-level window titled `title` with a client area of `width` x `height`
/// pixels; null without a display.
std::unique_ptr<NativeWindow> CreateTopWindow(const std::string& title, int width, int height);
