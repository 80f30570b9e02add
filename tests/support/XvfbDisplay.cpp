/*
 * Starts Xvfb as a child process, learns its display number through a pipe and points DISPLAY at
 * it, then undoes both on destruction. A separate connection, opened through DISPLAY, makes and
 * changes windows and reads them back, so the display has to be built first and outlive it. Calls
 * that change a window end in a round trip, so the change is in place when they return.
 */
#include "support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace {

// Takes the first PATH folder with an executable of that name; an empty string means none was
// found.
std::string FindProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

bool XvfbDisplay::Installed(const std::string& program) { return !FindProgram(program).empty(); }

// An early return leaves name_ empty, so Running() is false and DISPLAY is untouched.
XvfbDisplay::XvfbDisplay() {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        const std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // With the parent's write end still open, a server that dies early would give no end of file,
    // and the wait would last the full 20 seconds.
    close(fds[1]);
    std::string number;
    pollfd waiting{fds[0], POLLIN, 0};
    // The server writes its display number once it accepts connections.
    while (pid_ > 0 && poll(&waiting, 1, 20000) > 0) {
        char c = 0;
        // The newline, end of file or a read error ends the number: "99\n" gives the name ":99".
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    if (const char* display = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = display;
    }
    setenv("DISPLAY", name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
    // Also stops a server that started but never reported a number; waitpid keeps it from staying
    // behind as a zombie.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (name_.empty()) return;
    if (hadDisplay_) {
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

XHostConnection::XHostConnection() {
    connection_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

XHostConnection::~XHostConnection() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

xcb_window_t XHostConnection::CreateWindow(int width, int height) {
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t values[] = {screen_->white_pixel};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    xcb_map_window(connection_, window);
    Sync();
    return window;
}

void XHostConnection::DestroyWindow(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    Sync();
}

void XHostConnection::Unmap(xcb_window_t window) {
    xcb_unmap_window(connection_, window);
    Sync();
}

void XHostConnection::Map(xcb_window_t window) {
    xcb_map_window(connection_, window);
    Sync();
}

void XHostConnection::Focus(xcb_window_t window) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    Sync();
}

// The focus itself is not wanted. The server handles a connection's requests in order, so this
// reply shows the earlier ones are done.
void XHostConnection::Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

std::vector<xcb_window_t> XHostConnection::Children(xcb_window_t parent) {
    std::vector<xcb_window_t> children;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr);
    if (tree == nullptr) return children;
    const xcb_window_t* list = xcb_query_tree_children(tree);
    // The list lies inside the reply, so it is copied before the reply is freed.
    children.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    return children;
}

XHostConnection::Placement XHostConnection::PlacementOf(xcb_window_t window) {
    Placement placement;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    // If either reply is missing the placement stays all zeros; free accepts the null one.
    if (tree != nullptr && geometry != nullptr) {
        placement = {tree->parent, geometry->x, geometry->y, geometry->width, geometry->height};
    }
    std::free(tree);
    std::free(geometry);
    return placement;
}

ImageSurface::Picture XHostConnection::Grab(xcb_window_t window, int width, int height) {
    ImageSurface::Picture picture;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    // The server refuses to read a window that is not viewable; the picture then stays empty.
    if (image == nullptr) return picture;
    // A 24-bit visual keeps each pixel in 32 bits, blue in the lowest byte.
    if (xcb_get_image_data_length(image) >= width * height * 4) {
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        picture.width = width;
        picture.height = height;
        picture.pixels.reserve(static_cast<std::size_t>(width) * height);
        // The mask clears the unused top byte: 0xFF102030 is stored as 0x102030.
        for (int i = 0; i < width * height; ++i) picture.pixels.push_back(data[i] & 0xFFFFFF);
    }
    std::free(image);
    return picture;
}
