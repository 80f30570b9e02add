// The X11 backend of NativeWindow, through XCB: its own connection to the display, a child of
// the host's window (or a top-level window), pictures copied in through cairo's XCB surface. Errors of the X server
// come back as events on this connection alone and are dropped there, so the host's own
// error handling is never touched.
#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/ImageSurface.h"
#include "platform/window/NativeWindow.h"

namespace {

/// What one notch of the wheel turns by, as the editor counts it.
constexpr int kWheelNotch = 120;

/// Frees what XCB hands out with malloc.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem != 0; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) return visuals.data;
            }
        }
    }
    return nullptr;
}

/// The key code the panel acts on for an X key symbol, or 0 for keys it ignores.
int KeyCodeOf(xcb_keysym_t symbol) {
    if (symbol >= 'a' && symbol <= 'z') return static_cast<int>(symbol - 'a' + 'A');
    if ((symbol >= 'A' && symbol <= 'Z') || (symbol >= '0' && symbol <= '9') || symbol == ' ') {
        return static_cast<int>(symbol);
    }
    switch (symbol) {
        case 0xff08: return 8;    // BackSpace
        case 0xff09:              // Tab
        case 0xfe20: return 9;    // Shift+Tab
        case 0xff0d:              // Return
        case 0xff8d: return 13;   // keypad Enter
        case 0xff1b: return 27;   // Escape
        case 0xff50: return 36;   // Home
        case 0xff51: return 37;   // Left
        case 0xff52: return 38;   // Up
        case 0xff53: return 39;   // Right
        case 0xff54: return 40;   // Down
        case 0xff57: return 35;   // End
        case 0xffff: return 46;   // Delete
        default: return 0;
    }
}

/// The character a key symbol types: printable ASCII and the editing keys; else 0.
int CharacterOf(xcb_keysym_t symbol) {
    if (symbol >= 0x20 && symbol <= 0x7e) return static_cast<int>(symbol);
    const int code = KeyCodeOf(symbol);
    return code == 8 || code == 9 || code == 13 || code == 27 ? code : 0;
}

unsigned ModifiersOf(std::uint16_t state) {
    unsigned modifiers = 0;
    if ((state & XCB_MOD_MASK_SHIFT) != 0) modifiers |= WindowEvent::kShift;
    if ((state & XCB_MOD_MASK_CONTROL) != 0) modifiers |= WindowEvent::kControl;
    return modifiers;
}

class XcbWindow final : public NativeWindow {
public:
    XcbWindow(xcb_connection_t* connection, int width, int height)
        : connection_(connection), width_(width), height_(height) {}

    ~XcbWindow() override {
        if (surface_ != nullptr) {
            // Cairo keeps what it knows of a connection until its device is finished; a later
            // connection at the same address would otherwise inherit it.
            cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(surface_));
            cairo_surface_finish(surface_);
            cairo_surface_destroy(surface_);
            cairo_device_finish(device);
            cairo_device_destroy(device);
        }
        // A window gone with its parent needs no request; one sent anyway would only come
        // back as an error on this connection, which is closed now.
        if (exists_) xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }

    /// Creates and shows the window as a child of `parent` with the parent's visual; false
    /// when the parent does not exist or the server refuses.
    bool Create(xcb_window_t parent) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, parent), nullptr));
        if (!attributes) return false;
        return Create(parent, attributes->visual);
    }

    /// Creates and shows a top-level window titled `title` that asks before it closes.
    bool CreateTop(const std::string& title) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (screen == nullptr || !Create(screen->root, screen->root_visual)) return false;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        const xcb_atom_t protocols = Atom("WM_PROTOCOLS");
        deleteAtom_ = Atom("WM_DELETE_WINDOW");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, protocols, XCB_ATOM_ATOM, 32, 1, &deleteAtom_);
        xcb_flush(connection_);
        return true;
    }

    bool Create(xcb_window_t parent, xcb_visualid_t visualId) {
        xcb_visualtype_t* visual = FindVisual(xcb_get_setup(connection_), visualId);
        if (visual == nullptr) return false;

        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {
            XCB_BACK_PIXMAP_NONE,
            XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                XCB_EVENT_MASK_STRUCTURE_NOTIFY,
        };
        const xcb_void_cookie_t created = xcb_create_window_checked(
            connection_, XCB_COPY_FROM_PARENT, window_, parent, 0, 0, static_cast<std::uint16_t>(width_),
            static_cast<std::uint16_t>(height_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visualId,
            XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
        if (Reply<xcb_generic_error_t> error(xcb_request_check(connection_, created)); error) return false;
        exists_ = true;
        ReadKeyboardMap();
        xcb_map_window(connection_, window_);
        surface_ = cairo_xcb_surface_create(connection_, window_, visual, width_, height_);
        xcb_flush(connection_);
        return true;
    }

    std::vector<WindowEvent> Pump() override {
        std::vector<WindowEvent> events;
        Reply<xcb_generic_event_t> next(xcb_poll_for_event(connection_));
        while (next) {
            const Reply<xcb_generic_event_t> event = std::move(next);
            next.reset(xcb_poll_for_event(connection_));
            // A held key repeats as a release and a press at the same moment; the release
            // is dropped, so the key only ever seems to stay down.
            if (IsRepeatRelease(*event, next.get())) continue;
            Translate(*event, events);
        }
        if (exists_ && xcb_connection_has_error(connection_) != 0) Lose(events);
        return events;
    }

    void Show(const ImageSurface& picture, const GfxRect& area) override {
        if (!exists_ || area.IsEmpty()) return;
        cairo_t* cr = cairo_create(surface_);
        cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, picture.CairoSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
        xcb_flush(connection_);
    }

    bool Exists() const override { return exists_; }
    std::uintptr_t Id() const override { return window_; }

    void Move(int x, int y) override {
        if (!exists_) return;
        // Positions are 16-bit on the wire; the server reads the low half of each value.
        const std::uint32_t values[] = {static_cast<std::uint32_t>(std::clamp(x, -0x8000, 0x7fff)),
                                        static_cast<std::uint32_t>(std::clamp(y, -0x8000, 0x7fff))};
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    void ReadKeyboardMap() {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        firstKeycode_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, firstKeycode_, static_cast<std::uint8_t>(count)), nullptr));
        if (!map) return;
        symbolsPerKey_ = map->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map.get());
        keySymbols_.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    }

    /// The symbol of a key as typed: its shifted column when Shift is held and it has one.
    xcb_keysym_t SymbolOf(xcb_keycode_t keycode, std::uint16_t state) const {
        if (symbolsPerKey_ == 0 || keycode < firstKeycode_) return 0;
        const std::size_t base = static_cast<std::size_t>(keycode - firstKeycode_) * symbolsPerKey_;
        if (base >= keySymbols_.size()) return 0;
        const bool shifted = (state & XCB_MOD_MASK_SHIFT) != 0 && symbolsPerKey_ > 1 && keySymbols_[base + 1] != 0;
        return keySymbols_[base + (shifted ? 1 : 0)];
    }

    static bool IsRepeatRelease(const xcb_generic_event_t& event, const xcb_generic_event_t* next) {
        if ((event.response_type & 0x7f) != XCB_KEY_RELEASE || next == nullptr ||
            (next->response_type & 0x7f) != XCB_KEY_PRESS) {
            return false;
        }
        const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(*next);
        return release.detail == press.detail && release.time == press.time;
    }

    void Lose(std::vector<WindowEvent>& events) {
        exists_ = false;
        WindowEvent gone;
        gone.kind = WindowEvent::Kind::Gone;
        events.push_back(gone);
    }

    void Translate(const xcb_generic_event_t& raw, std::vector<WindowEvent>& events) {
        WindowEvent event;
        switch (raw.response_type & 0x7f) {
            case XCB_EXPOSE: {
                const auto& e = reinterpret_cast<const xcb_expose_event_t&>(raw);
                if (e.window != window_) return;
                event.kind = WindowEvent::Kind::Expose;
                event.area = {e.x, e.y, e.x + e.width, e.y + e.height};
                break;
            }
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(raw);
                if (e.event != window_ || e.detail > 5) return;  // 6 and up: sideways wheel and extra buttons
                const bool press = (raw.response_type & 0x7f) == XCB_BUTTON_PRESS;
                if (e.detail >= 4) {
                    // Buttons 4 and 5 are the wheel's notches away from and towards the user;
                    // each notch is a press and a release, so the release says nothing more.
                    if (!press) return;
                    event.kind = WindowEvent::Kind::Wheel;
                    event.delta = e.detail == 4 ? kWheelNotch : -kWheelNotch;
                } else {
                    event.kind = press ? WindowEvent::Kind::ButtonDown : WindowEvent::Kind::ButtonUp;
                    event.button = e.detail;
                }
                event.x = e.event_x;
                event.y = e.event_y;
                event.modifiers = ModifiersOf(e.state);
                break;
            }
            case XCB_MOTION_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(raw);
                if (e.event != window_) return;
                event.kind = WindowEvent::Kind::Motion;
                event.x = e.event_x;
                event.y = e.event_y;
                event.modifiers = ModifiersOf(e.state);
                break;
            }
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(raw);
                if (e.event != window_) return;
                const bool press = (raw.response_type & 0x7f) == XCB_KEY_PRESS;
                // A press of a key already down is the keyboard repeating it.
                event.autoRepeat = press && keysDown_.test(e.detail);
                keysDown_.set(e.detail, press);
                // The key names the key whatever Shift makes it type, so that its release
                // matches its press even when Shift changed in between.
                event.key = KeyCodeOf(SymbolOf(e.detail, 0));
                event.character = CharacterOf(SymbolOf(e.detail, e.state));
                if (event.key == 0 && event.character == 0) return;
                event.kind = press ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
                event.modifiers = ModifiersOf(e.state);
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(raw);
                if (e.window != window_ || deleteAtom_ == XCB_ATOM_NONE || e.data.data32[0] != deleteAtom_) return;
                event.kind = WindowEvent::Kind::CloseRequested;
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(raw);
                if (e.window == window_ && exists_) Lose(events);
                return;
            }
            default:
                return;  // errors (requests on a window already gone) and other notices
        }
        events.push_back(event);
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    cairo_surface_t* surface_ = nullptr;
    int width_;
    int height_;
    bool exists_ = false;
    xcb_atom_t deleteAtom_ = XCB_ATOM_NONE;
    xcb_keycode_t firstKeycode_ = 0;
    int symbolsPerKey_ = 0;
    std::vector<xcb_keysym_t> keySymbols_;
    /// The keys pressed and not released yet, by key code.
    std::bitset<256> keysDown_;
};

/// A connection to the display named by DISPLAY, or null.
xcb_connection_t* Connect() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) return connection;
    xcb_disconnect(connection);
    return nullptr;
}

bool SizeFits(int width, int height) { return width > 0 && height > 0 && width <= 0x7fff && height <= 0x7fff; }

}  // namespace

std::unique_ptr<NativeWindow> CreateChildWindow(std::uintptr_t parent, int width, int height) {
    if (parent == 0 || parent > 0xffffffffu || !SizeFits(width, height)) return nullptr;
    xcb_connection_t* connection = Connect();
    if (connection == nullptr) return nullptr;
    auto window = std::make_unique<XcbWindow>(connection, width, height);
    if (!window->Create(static_cast<xcb_window_t>(parent))) return nullptr;
    return window;
}

std::unique_ptr<NativeWindow> CreateTopWindow(const std::string& title, int width, int height) {
    if (!SizeFits(width, height)) return nullptr;
    xcb_connection_t* connection = Connect();
    if (connection == nullptr) return nullptr;
    auto window = std::make_unique<XcbWindow>(connection, width, height);
    if (!window->CreateTop(title)) return nullptr;
    return window;
}
