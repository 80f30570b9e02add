/*
 * Keeps created fonts in a short list searched by the face and size asked for. Generic names are
 * translated only when the font is created, so "serif" and "Times New Roman" take separate
 * entries.
 */
#include "editor/skins/FontCache.h"

#include <algorithm>
#include <map>

namespace {

std::string FaceFor(const std::string& face) {
    static const std::map<std::string, std::string> kGeneric{{"serif", "Times New Roman"},
                                                             {"sans-serif", "Arial"},
                                                             {"cursive", "Zapf-Chancery"},
                                                             {"fantasy", "Western"},
                                                             {"monospace", "Courier New"}};
    const auto generic = kGeneric.find(face);
    return generic != kGeneric.end() ? generic->second : face;
}

}  // namespace

const GfxFont& FontCache::Get(const std::string& face, int size) {
    const auto held = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.face == face && entry.size == size; });
    if (held != entries_.end()) return held->font;
    // With 10 entries held, an eleventh is added and nothing goes; with 11, the last is dropped
    // first. A reference returned earlier stays valid until its own entry is dropped.
    if (entries_.size() > kMaxBeforeAdding) entries_.pop_back();
    entries_.push_front({face, size, GfxFont::Create(FaceFor(face), size)});
    return entries_.front().font;
}

bool FontCache::Holds(const std::string& face, int size) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return entry.face == face && entry.size == size; });
}
