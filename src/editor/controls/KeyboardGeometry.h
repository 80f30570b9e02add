#pragma once
#include "platform/gfx/GfxRect.h"

/// Where the keys of the on-screen keyboard lie in its window of `width` x `height` pixels.
/// White keys stand side by side from the left edge, the first one note 36 (a C); black keys
/// are two thirds of a white key wide, fill the upper half, and straddle the line between
/// their two white neighbours.
class KeyboardGeometry {
public:
    static constexpr int kFirstNote = 36;

    KeyboardGeometry(int width, int height) : width_(width), height_(height) {}

    /// The width of a white key: it grows with the window so that a wide keyboard is not
    /// only more keys.
    int KeyWidth() const { return width_ / 50 + 4; }
    static bool IsBlack(int note);
    /// The note played at the point: in the upper half a black key over it wins, else the
    /// white key below it; clamped to the MIDI notes 0 to 127.
    int NoteAt(int x, int y) const;
    /// The area a key paints when sounding: a white key's column between the lines beside it,
    /// or a black key. Notes below the first key give an empty rectangle.
    GfxRect KeyRect(int note) const;

private:
    /// The white key under x, counted from the left (negative left of the window).
    int WhiteIndexAt(int x) const;
    /// The left edge of the black key that follows white key `index`.
    int BlackLeft(int index) const { return 2 * KeyWidth() / 3 + index * KeyWidth(); }
    int BlackWidth() const { return 2 * KeyWidth() / 3; }

    int width_;
    int height_;
};
