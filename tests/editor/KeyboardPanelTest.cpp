// The on-screen keyboard without a display: where its keys lie, the notes the mouse and the
// computer keys play into a running "KeyBoard" unit, hold mode, and what it does without an
// engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/ModuleDocuments.h"
#include "editor/controls/KeyboardGeometry.h"
#include "editor/controls/KeyboardPanel.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "modules/midi/ug_midi_keyboard.h"
#include "platform/gfx/ImageSurface.h"
#include "platform/os/MessageSink.h"
#include "support/MidiProbes.h"
#include "support/UnitRig.h"

namespace {

TEST(KeyboardGeometry, NotesUnderPoints) {
    const struct {
        int width, height, x, y, note;
    } cases[] = {
        // 120 pixels: keys 6 wide; black keys 4 wide from x = 4 and every 6 after, 9 high.
        {120, 19, 1, 15, 36},   {120, 19, 7, 15, 38},    {120, 19, 5, 15, 36},  // lower half: white only
        {120, 19, 5, 2, 37},    {120, 19, 3, 2, 36},     {120, 19, 8, 2, 38},   // C# spans 4 to 7
        {120, 19, 13, 2, 39},   {120, 19, 14, 2, 40},    {120, 19, 16, 2, 40},  // no black key after E
        {120, 19, 5, 8, 37},    {120, 19, 5, 9, 36},                            // the upper half ends at 9
        {120, 19, 35, 2, 46},   {120, 19, 41, 2, 47},    {120, 19, 43, 2, 48},  // A#, then none after B
        {120, 19, -1, 15, 35},  {120, 19, 5000, 15, 127},                       // beyond the window: clamped
        {500, 40, 10, 3, 37},   {500, 40, 10, 25, 36},   {500, 40, 14 * 7, 30, 48},  // 500 pixels: 14 wide
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyboardGeometry(c.width, c.height).NoteAt(c.x, c.y), c.note)
            << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

TEST(KeyboardGeometry, EachKeysRectangleIsWhereItsNoteIsPlayed) {
    const KeyboardGeometry keys(120, 19);
    EXPECT_EQ(keys.KeyRect(36), (GfxRect{1, 0, 6, 19}));
    EXPECT_EQ(keys.KeyRect(37), (GfxRect{4, 0, 8, 9}));
    EXPECT_EQ(keys.KeyRect(42), (GfxRect{22, 0, 26, 9}));
    EXPECT_EQ(keys.KeyRect(48), (GfxRect{43, 0, 48, 19}));
    EXPECT_TRUE(keys.KeyRect(35).IsEmpty());
    for (int note = 36; note < 128; ++note) {
        const GfxRect key = keys.KeyRect(note);
        // A black key is played over its whole area; a white one at least below the black keys.
        for (int x = key.left; x < key.right; ++x) {
            ASSERT_EQ(keys.NoteAt(x, key.bottom - 1), note) << note << " at x " << x;
        }
    }
}

/// A keyboard module with its panel area, 120 x 19 pixels, and a running "KeyBoard" unit
/// whose notes a sink keeps.
class KeyboardPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ug_base::Connect(unit.plug(1), sink.plug(0)));
        rig.Start();
        keyboard.unit = &unit;
        window.SetRect({0, 0, KeyboardPanel::kWidth, KeyboardPanel::kHeight});
    }

    /// The notes sent since the last call: note number, and whether it starts.
    std::vector<std::pair<int, bool>> Sent() {
        rig.RunBlocks(1);
        std::vector<std::pair<int, bool>> notes;
        for (const UMidiMessage& m : sink.received) {
            notes.emplace_back((m.message >> 8) & 0x7F, (m.message & 0xF0) == 0x90);
        }
        sink.received.clear();
        return notes;
    }

    void Click(int x, int y) {
        window.OnLButtonDown(kMouseLeft, x, y);
        window.OnLButtonUp(0, x, y);
    }
    /// The middle of the lower half of a white key.
    static int WhiteX(int note) {
        return KeyboardGeometry(KeyboardPanel::kWidth, KeyboardPanel::kHeight).KeyRect(note).left + 2;
    }
    static constexpr int kLow = 15;

    UnitRig rig{64};
    ug_midi_keyboard& unit = rig.Place(new ug_midi_keyboard, 50);
    MidiSink& sink = rig.Place(new MidiSink, 1);
    Ctl_Keyboard2 keyboard;
    CMyOwnerDrawn window{std::make_unique<KeyboardPanel>(keyboard), &keyboard};
};

using Notes = std::vector<std::pair<int, bool>>;

TEST_F(KeyboardPanelTest, ComputerKeysPlayTheirNotesWithoutShiftCtrlOrRepeats) {
    const struct {
        char key;
        int note;
    } table[] = {{'Z', 48}, {'S', 49}, {'M', 59}, {'Q', 60}, {'2', 61}, {'W', 62}, {'U', 71},
                 {'I', 72}, {'9', 73}, {'0', 75}, {'P', 76}, {'A', -1}, {'L', -1}, {' ', -1}};
    for (const auto& entry : table) EXPECT_EQ(KeyboardPanel::NoteOfKey(entry.key), entry.note) << entry.key;

    window.OnKeyDown('Q', 1, 0);
    window.OnKeyDown('W', 1, 0);
    window.OnKeyDown('W', 1, kKeyRepeated);
    window.OnKeyUp('Q', 1, 0);
    EXPECT_EQ(Sent(), (Notes{{60, true}, {62, true}, {60, false}}));
    EXPECT_EQ(keyboard.noteStates[62], 1);
    EXPECT_EQ(keyboard.noteStates[60], 0);

    window.OnKeyDown('E', 1, kKeyShift);
    window.OnKeyDown('E', 1, kKeyControl);
    window.OnKeyUp('E', 1, 0);  // never started: nothing to stop
    window.OnKeyDown('A', 1, 0);
    window.OnKeyUp('W', 1, kKeyShift);  // a held note ends whatever is held at its release
    EXPECT_EQ(Sent(), (Notes{{62, false}}));
}

TEST_F(KeyboardPanelTest, TheMousePlaysWhileHeldAndDragsFromKeyToKey) {
    window.OnLButtonDown(kMouseLeft, WhiteX(36), kLow);
    EXPECT_EQ(Sent(), (Notes{{36, true}}));
    window.OnMouseMove(kMouseLeft, WhiteX(36) + 1, kLow);  // the same key
    window.OnMouseMove(kMouseLeft, 5, 2);                  // onto the black key
    window.OnLButtonUp(0, 5, 2);
    EXPECT_EQ(Sent(), (Notes{{36, false}, {37, true}, {37, false}}));
    window.OnMouseMove(0, WhiteX(40), kLow);  // no button: nothing
    EXPECT_EQ(Sent(), Notes{});
}

TEST_F(KeyboardPanelTest, InHoldModeAClickStopsASoundingKeyAndLeavingHoldModeReleasesTheRest) {
    Click(5, 5);
    EXPECT_TRUE(keyboard.holdMode);
    Click(WhiteX(36), kLow);
    Click(WhiteX(38), kLow);
    window.OnKeyDown('Q', 1, 0);
    window.OnKeyUp('Q', 1, 0);
    EXPECT_EQ(Sent(), (Notes{{36, true}, {38, true}, {60, true}}));
    Click(WhiteX(36), kLow);
    EXPECT_EQ(Sent(), (Notes{{36, false}}));
    // A drag in hold mode latches each key it crosses.
    window.OnLButtonDown(kMouseLeft, WhiteX(40), kLow);
    window.OnMouseMove(kMouseLeft, WhiteX(41), kLow);
    window.OnLButtonUp(0, WhiteX(41), kLow);
    EXPECT_EQ(Sent(), (Notes{{40, true}, {41, true}}));

    Click(5, 5);
    EXPECT_FALSE(keyboard.holdMode);
    EXPECT_EQ(Sent(), (Notes{{38, false}, {40, false}, {41, false}, {60, false}}));
    Click(WhiteX(36), kLow);
    EXPECT_EQ(Sent(), (Notes{{36, true}, {36, false}}));
}

TEST_F(KeyboardPanelTest, WithoutAnEngineAReleaseSaysToPressPlayAndNothingIsSent) {
    CapturedMessages messages;
    window.OnKeyDown('Q', 1, 0);
    keyboard.ForgetUnit();  // the engine stops: its notes are gone
    EXPECT_EQ(keyboard.noteStates[60], 0);
    rig.RunBlocks(1);
    sink.received.clear();

    window.OnKeyDown('W', 1, 0);
    window.OnLButtonDown(kMouseLeft, WhiteX(36), kLow);
    EXPECT_TRUE(messages.texts.empty());
    window.OnLButtonUp(0, WhiteX(36), kLow);
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Press 'Play' button before using the keyboard."});
    EXPECT_EQ(Sent(), Notes{});
    EXPECT_EQ(keyboard.noteStates[36] + keyboard.noteStates[62], 0);
}

TEST_F(KeyboardPanelTest, SoundingKeysAreRedAndTheHoldCornerTurnsGreen) {
    window.OnKeyDown('C', 1, 0);  // 52, the E of the second octave
    window.OnKeyDown('G', 1, 0);  // 54, a black key
    const KeyboardGeometry keys(KeyboardPanel::kWidth, KeyboardPanel::kHeight);
    ImageSurface picture(KeyboardPanel::kWidth, KeyboardPanel::kHeight);
    // How many pixels of the hold corner are grey, and how many green (the "T" is drawn
    // smoothly, so only its tone is sure).
    const auto inCorner = [&picture](bool green) {
        int count = 0;
        for (int y = 0; y < KeyboardPanel::kHoldCorner; ++y) {
            for (int x = 0; x < KeyboardPanel::kHoldCorner; ++x) {
                const std::uint32_t p = picture.Pixel(x, y);
                const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                count += (green ? g - std::max(r, b) > 64 : r == g && g == b && r > 0x40 && r < 0xC0) ? 1 : 0;
            }
        }
        return count;
    };
    window.Paint(picture);
    const GfxRect e = keys.KeyRect(52), fSharp = keys.KeyRect(54), g = keys.KeyRect(55), cSharp = keys.KeyRect(49);
    EXPECT_EQ(picture.Pixel(e.left + 1, 15), 0xFF0000u);
    EXPECT_EQ(picture.Pixel(fSharp.left + 1, 3), 0xFF0000u);
    EXPECT_EQ(picture.Pixel(cSharp.left + 1, 3), 0x000000u);
    EXPECT_EQ(picture.Pixel(g.left + 1, 15), 0xFFFFFFu);
    EXPECT_EQ(picture.Pixel(g.left - 1, 15), 0x000000u);  // the line left of G
    EXPECT_GT(inCorner(false), 0);
    EXPECT_EQ(inCorner(true), 0);

    Click(5, 5);
    window.Paint(picture);
    EXPECT_EQ(inCorner(false), 0);
    EXPECT_GT(inCorner(true), 0);
}

}  // namespace
