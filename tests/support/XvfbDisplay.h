#pragma once
#include <sys/types.h>
#include <xcb/xcb.h>

#include <string>

#include "platform/gfx/ImageSurface.h"

/// A private X server for tests that need a display: Xvfb on a display number it picks itself
/// (-displayfd), with DISPLAY naming it while the object lives. Tests skip when Xvfb is not
/// installed.
class XvfbDisplay {
public:
    XvfbDisplay();
    /// Stops the server it started and puts DISPLAY back.
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// Whether `program` (Xvfb, or a tool a test drives it with) is on the PATH.
    static bool Installed(const std::string& program = "Xvfb");
    bool Running() const { return pid_ > 0 && !name_.empty(); }
    /// ":N"
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

/// A test's own connection to the display, playing the host's side: it makes the windows a
/// host would hand an editor and reads back what the editor shows.
class XHostConnection {
public:
    XHostConnection();
    ~XHostConnection();
    XHostConnection(const XHostConnection&) = delete;
    XHostConnection& operator=(const XHostConnection&) = delete;

    bool Connected() const { return connection_ != nullptr; }
    /// A mapped top-level window of `width` x `height` pixels.
    xcb_window_t CreateWindow(int width, int height);
    void DestroyWindow(xcb_window_t window);
    void Unmap(xcb_window_t window);
    void Map(xcb_window_t window);
    /// Gives `window` the keyboard focus.
    void Focus(xcb_window_t window);
    /// Waits until the server has done everything asked so far.
    void Sync();
    /// The windows directly inside `parent`.
    std::vector<xcb_window_t> Children(xcb_window_t parent);
    /// Where a window stands: its parent, and its place and size in the parent; all 0 when
    /// the window does not exist.
    struct Placement {
        xcb_window_t parent = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    Placement PlacementOf(xcb_window_t window);
    /// The pixels a window shows, read through the server, as 0x00RRGGBB.
    ImageSurface::Picture Grab(xcb_window_t window, int width, int height);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
};
