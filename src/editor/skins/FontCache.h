#pragma once
#include <list>
#include <string>

#include "platform/gfx/GfxFont.h"

/// The fonts skins have asked for, by face and size, newest first. Fonts are created once per
/// face and size; at most 11 exist, the oldest going first.
class FontCache {
public:
    static constexpr std::size_t kMaxBeforeAdding = 10;

    /// The font for `face` (compared case-sensitively) at `size` pixels of character height.
    /// A hit stays where it is; a miss creates the font at the front, first deleting the
    /// oldest entry when more than kMaxBeforeAdding are held. Generic family names stand for
    /// the faces skins expect: "serif", "sans-serif", "cursive", "fantasy", "monospace".
    const GfxFont& Get(const std::string& face, int size);

    std::size_t Size() const { return entries_.size(); }
    /// Whether a font for exactly this face and size is held.
    bool Holds(const std::string& face, int size) const;

private:
    struct Entry {
        std::string face;
        int size;
        GfxFont font;
    };
    std::list<Entry> entries_;
};
