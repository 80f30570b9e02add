#include "editor/controls/KeyboardGeometry.h"

#include <algorithm>

namespace {

/// Semitones above C of the seven white keys of an octave.
constexpr int kWhiteSteps[7] = {0, 2, 4, 5, 7, 9, 11};

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

/// The note of white key `index` (0 is the first key).
int WhiteNote(int index) {
    const int octave = FloorDiv(index, 7);
    return KeyboardGeometry::kFirstNote + 12 * octave + kWhiteSteps[index - 7 * octave];
}

/// The place of a white note's key, from the first key.
int WhiteIndexOf(int note) {
    const int semitones = note - KeyboardGeometry::kFirstNote;
    const int octave = FloorDiv(semitones, 12);
    const int step = semitones - 12 * octave;
    // C D E take the even steps below F; F G A B the odd ones from it.
    return 7 * octave + (step + (step >= 5 ? 1 : 0)) / 2;
}

/// Whether a black key follows white key `index`: none after E and B.
bool HasBlackAfter(int index) {
    const int step = kWhiteSteps[index - 7 * FloorDiv(index, 7)];
    return step != 4 && step != 11;
}

}  // namespace

bool KeyboardGeometry::IsBlack(int note) {
    const int step = ((note % 12) + 12) % 12;
    return step == 1 || step == 3 || step == 6 || step == 8 || step == 10;
}

int KeyboardGeometry::WhiteIndexAt(int x) const { return FloorDiv(x, KeyWidth()); }

int KeyboardGeometry::NoteAt(int x, int y) const {
    const int index = WhiteIndexAt(x);
    int note = WhiteNote(index);
    if (y < height_ / 2) {
        // The black keys on either side of this white key overlap its edges.
        for (const int before : {index - 1, index}) {
            if (HasBlackAfter(before) && x >= BlackLeft(before) && x < BlackLeft(before) + BlackWidth()) {
                note = WhiteNote(before) + 1;
            }
        }
    }
    return std::clamp(note, 0, 127);
}

GfxRect KeyboardGeometry::KeyRect(int note) const {
    if (note < kFirstNote) return {};
    if (IsBlack(note)) {
        const int before = WhiteIndexOf(note - 1);
        return {BlackLeft(before), 0, BlackLeft(before) + BlackWidth(), height_ / 2};
    }
    const int index = WhiteIndexOf(note);
    return {index * KeyWidth() + 1, 0, (index + 1) * KeyWidth(), height_};
}
