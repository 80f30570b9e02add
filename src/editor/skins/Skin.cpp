/*
 * Copies a patch's skin records and turns them into drawable pictures on demand. A request goes
 * through the pictures already made, the names known to be missing, this skin's records and then
 * those of "default". Successes and failures are both remembered, so repeated painting neither
 * converts a picture again nor repeats a message. Text styles join a font category with the
 * manager's font cache.
 */
#include "editor/skins/Skin.h"

#include "editor/skins/SkinManager.h"
#include "platform/gfx/GfxColour.h"
#include "platform/os/MessageSink.h"

namespace {

constexpr const char* kDefaultSkin = "default";

/// A name that could never be a file inside a skin's folder: pictures are looked up by
/// name alone, and such a name only ever comes from a damaged or hostile patch.
bool HasFolderPart(const std::string& name) { return name.find_first_of("/\\:") != std::string::npos; }

}  // namespace

Skin::Skin(const SkinInfo& stored, int index, SkinManager& manager)
    : name_(stored.name), index_(index), manager_(manager) {
    for (const auto& bitmap : stored.bitmaps) {
        if (bitmap == nullptr) continue;
        if (HasFolderPart(bitmap->name)) {
            MessageSink::Current().Show("Skin '" + name_ + "': the picture '" + bitmap->name +
                                            "' is left out: a picture's name has no folder",
                                        MessageIcon::Warning);
            continue;
        }
        // The copy must keep the derived type: copying through the base would cut off the control
        // description, which SkinPicture::Make looks for with a dynamic_cast.
        if (const auto* described = dynamic_cast<const CAnimBitmap*>(bitmap.get())) {
            stored_.push_back(std::make_unique<CAnimBitmap>(*described));
        } else {
            stored_.push_back(std::make_unique<CSkinBitmap>(*bitmap));
        }
    }
    for (const auto& font : stored.fonts) {
        if (font != nullptr) fonts_.push_back(*font);
    }
}

const CSkinBitmap* Skin::Stored(const std::string& name) const {
    for (const auto& bitmap : stored_) {
        if (bitmap->name == name) return bitmap.get();
    }
    return nullptr;
}

const SkinPicture* Skin::GetBitmap(const std::string& name, SkinPicture::Mode mode) {
    // The key is the name alone, so the first mode asked for wins: a picture made as kNormal is
    // returned as it is to a later kTint request.
    if (const auto made = made_.find(name); made != made_.end()) return &made->second;
    if (missing_.count(name) != 0) return nullptr;
    // This skin first, then "default"; what is found is kept here either way.
    Skin* fallback = manager_.Find(kDefaultSkin);
    // The second place is null when this skin is itself "default", so its records are not tried
    // twice.
    Skin* owners[] = {this, fallback != this ? fallback : nullptr};
    for (Skin* owner : owners) {
        const CSkinBitmap* stored = owner != nullptr ? owner->Stored(name) : nullptr;
        if (stored == nullptr) continue;
        std::string fault;
        if (auto picture = SkinPicture::Make(*stored, mode, fault)) {
            // Map entries do not move when others are added, so the returned pointer stays good as
            // the skin makes more pictures.
            return &made_.emplace(name, std::move(*picture)).first->second;
        }
        // A faulty picture is reported, and the search still goes on to the next owner.
        MessageSink::Current().Show("Skin '" + owner->Name() + "': the picture '" + name + "' " + fault,
                                    MessageIcon::Error);
    }
    // Said once for each name: a panel asks again at every repaint.
    missing_.insert(name);
    MessageSink::Current().Show(
        std::string("Error Loading Standard Skin.  You may need to check this file exists: ") + kDefaultSkin + "/" +
            name + ".bmp",
        MessageIcon::Error);
    return nullptr;
}

const SkinFontInfo& Skin::GetFont(const std::string& category) const {
    for (const SkinFontInfo& font : fonts_) {
        if (font.category == category) return font;
    }
    static const SkinFontInfo kBuiltIn = [] {
        SkinFontInfo font;
        font.face = "System";
        font.size = 12;
        font.colour = 0xFFFFFF;
        return font;
    }();
    return kBuiltIn;
}

Skin::TextStyle Skin::GetTextStyle(const std::string& category) {
    const SkinFontInfo& font = GetFont(category);
    // The style holds its own GfxFont, not a reference into the cache, whose entry may be dropped
    // by later requests.
    return {manager_.Fonts().Get(font.face, font.size), RgbFromWindowsColour(static_cast<std::uint32_t>(font.colour))};
}
