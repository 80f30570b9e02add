/*
 * Turns mouse presses and computer keys into notes for the engine unit, and draws the keyboard
 * from the record of what it took. The input handlers work out a note and pass it to Play or Stop,
 * which both end in Send; Send marks the note in the module's noteStates, and Paint colours the
 * keys from those marks. The module also holds holdMode and currentNote, the note under the
 * pressed mouse, negative when there is none. OnOpen makes the window the editor's keyboard
 * target, and OnClose withdraws it.
 */
#include "editor/controls/KeyboardPanel.h"

#include <cstring>

#include "document/model/ModuleDocuments.h"
#include "editor/controls/KeyboardGeometry.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"
#include "modules/midi/ug_midi_keyboard.h"
#include "platform/os/MessageSink.h"

namespace {

/// The computer keys in the order of their notes from 48 up: two rows of the keyboard laid
/// out like a piano's, the black keys in the row above.
constexpr const char* kKeyNotes = "ZSXDCVGBHNJMQ2W3ER5T6Y7UI9O0P";
constexpr int kFirstKeyNote = 48;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kSounding = 0xFF0000;
constexpr std::uint32_t kHoldOn = 0x00F000;
constexpr std::uint32_t kHoldOff = 0x646464;

}  // namespace

KeyboardPanel::KeyboardPanel(Ctl_Keyboard2& keyboard) : keyboard_(keyboard), shownUnit_(keyboard.unit) {}

int KeyboardPanel::NoteOfKey(int key) {
    // Key 0 must be turned away here: strchr would find the string's terminator and give 48 + 29 =
    // 77. 'Q' stands at place 12 and so plays 60.
    if (key <= 0 || key > 0x7F) return -1;
    const char* found = std::strchr(kKeyNotes, key);
    return found != nullptr ? kFirstKeyNote + static_cast<int>(found - kKeyNotes) : -1;
}

int KeyboardPanel::NoteAt(CMyOwnerDrawn& window, int x, int y) const {
    const GfxRect area = window.GetClientRect();
    return KeyboardGeometry(area.Width(), area.Height()).NoteAt(x, y);
}

void KeyboardPanel::OnLButtonDown(CMyOwnerDrawn& window, unsigned flags, int x, int y) {
    // The corner is tested before the keys, so a click in its 10 x 10 pixels plays nothing and
    // captures no mouse.
    if (x >= 0 && x < kHoldCorner && y >= 0 && y < kHoldCorner) {
        keyboard_.holdMode = !keyboard_.holdMode;
        // Latched notes have no button or key left to release them, so leaving hold mode stops
        // them here.
        if (!keyboard_.holdMode) ReleaseAll();
        keyboard_.Notify(NC_CHOICES_CHANGED);
        return;
    }
    window.CaptureMouse();
    keyboard_.currentNote = NoteAt(window, x, y);
    Play(keyboard_.currentNote);
}

void KeyboardPanel::OnMouseMove(CMyOwnerDrawn& window, unsigned flags, int x, int y) {
    if (keyboard_.currentNote < 0) return;
    const int note = NoteAt(window, x, y);
    if (note == keyboard_.currentNote) return;
    // Gliding to another key ends the old note before the new one starts. In hold mode the old
    // note stays latched, and gliding onto a sounding key stops that one.
    if (!keyboard_.holdMode) Stop(keyboard_.currentNote);
    keyboard_.currentNote = note;
    Play(note);
}

void KeyboardPanel::OnLButtonUp(CMyOwnerDrawn& window, unsigned flags, int x, int y) {
    if (keyboard_.currentNote < 0) return;
    if (!keyboard_.holdMode) Stop(keyboard_.currentNote);
    // Until the next press, mouse moves and further releases are ignored.
    keyboard_.currentNote = -1;
    if (keyboard_.unit == nullptr) MessageSink::Current().Show(kNoEngineMessage, MessageIcon::Information);
}

void KeyboardPanel::OnKeyDown(CMyOwnerDrawn& window, int key, int repeat, unsigned flags) {
    // Auto-repeat has to be dropped: in hold mode Play toggles, so a key kept down would switch
    // its note on and off.
    if ((flags & (kKeyShift | kKeyControl | kKeyRepeated)) != 0) return;
    const int note = NoteOfKey(key);
    if (note >= 0) Play(note);
}

void KeyboardPanel::OnKeyUp(CMyOwnerDrawn& window, int key, int repeat, unsigned flags) {
    // Whatever is held now, a key that started a note ends it.
    const int note = NoteOfKey(key);
    if (note >= 0 && !keyboard_.holdMode) Stop(note);
}

void KeyboardPanel::Play(int note) {
    if (keyboard_.holdMode && keyboard_.noteStates[note] != 0) {
        Stop(note);
    } else {
        Start(note);
    }
}

void KeyboardPanel::Stop(int note) {
    // Only a note marked as sounding is released, so ReleaseAll queues nothing for the silent
    // ones.
    if (keyboard_.noteStates[note] != 0) Send(note, false);
}

void KeyboardPanel::ReleaseAll() {
    for (int note = 0; note < 128; ++note) Stop(note);
}

void KeyboardPanel::Send(int note, bool down) {
    auto* unit = dynamic_cast<ug_midi_keyboard*>(keyboard_.unit);
    // A key the ring has no room for is not played, so what shows is what sounds.
    if (unit == nullptr || !unit->QueueKey(note, down)) return;
    keyboard_.noteStates[note] = down ? 1 : 0;
    keyboard_.Notify(NC_CHOICES_CHANGED);
}

void KeyboardPanel::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    const GfxRect area = window.GetClientRect();
    const KeyboardGeometry keys(area.Width(), area.Height());
    dc.FillRect(area, kWhite);
    for (int x = keys.KeyWidth(); x < area.right; x += keys.KeyWidth()) {
        dc.FillRect({x, 0, x + 1, area.bottom}, kBlack);
    }
    // White keys first: the black ones lie over their edges.
    for (const bool black : {false, true}) {
        for (int note = KeyboardGeometry::kFirstNote; note < 128; ++note) {
            if (KeyboardGeometry::IsBlack(note) != black) continue;
            const GfxRect key = keys.KeyRect(note);
            // Keys of one colour run from left to right, so the first one past the edge ends its
            // pass. At a width of 120 a white key is 6 wide, and the white pass ends at note 71,
            // whose left edge is 121.
            if (key.left >= area.right) break;
            const bool sounding = keyboard_.noteStates[note] != 0;
            // A silent white key needs no painting, as the white background already shows it.
            if (black || sounding) dc.FillRect(key, sounding ? kSounding : kBlack);
        }
    }
    const Skin::TextStyle style = ControlTextStyle(window, "tty");
    dc.Text(style.font, 1, 0, DrawContext::Align::Left, "T", keyboard_.holdMode ? kHoldOn : kHoldOff);
}

void KeyboardPanel::OnOpen(CMyOwnerDrawn& window) {
    if (EditorInput* input = window.GetInput()) input->keyboardTarget = &window;
}

void KeyboardPanel::OnClose(CMyOwnerDrawn& window) {
    EditorInput* input = window.GetInput();
    // Another window may have become the target since; its claim must stay.
    if (input != nullptr && input->keyboardTarget == &window) input->keyboardTarget = nullptr;
}

bool KeyboardPanel::Poll() {
    if (keyboard_.unit == shownUnit_) return false;
    shownUnit_ = keyboard_.unit;
    return true;
}

void PopulateKeyboard(Ctl_Keyboard2& keyboard, Ctl_Wnd& frame) {
    frame.SetFlags(VF_RESIZABLE, true);
    auto* window = new CMyOwnerDrawn(std::make_unique<KeyboardPanel>(keyboard), &keyboard);
    window->SetFlags(VF_FILL_WIDTH | VF_FILL_HEIGHT, true);
    frame.AddControl(window);
}
