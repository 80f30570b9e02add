/*
 * Lists skins in loading order and finds them by name without regard to case. Lookup by index or
 * name falls back to another skin, while Find reports absence with null.
 */
#include "editor/skins/SkinManager.h"

#include <strings.h>

namespace {

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

void SkinManager::ReadSkins(const std::vector<SkinInfo>& stored) {
    for (const SkinInfo& skin : stored) {
        if (Find(skin.name) != nullptr) continue;
        // The size before the push is the new skin's position. The skin also keeps a reference to
        // this manager, which must therefore outlive it and stay in place.
        skins_.push_back(std::make_unique<Skin>(skin, static_cast<int>(skins_.size()), *this));
    }
}

Skin* SkinManager::Find(const std::string& name) {
    for (const auto& skin : skins_) {
        if (SameName(skin->Name(), name)) return skin.get();
    }
    return nullptr;
}

Skin* SkinManager::GetSkinByName(const std::string& name) {
    if (Skin* skin = Find(name)) return skin;
    Skin* fallback = Find("default");
    if (fallback == nullptr && !skins_.empty()) fallback = skins_.front().get();
    // Only the last missing name is remembered: asking for A, A, B, A composes three notices.
    if (fallback != nullptr && name != lastMissingName_) {
        notice_ = "Can't find skin '" + name + "'. Using " + fallback->Name();
        lastMissingName_ = name;
    }
    return fallback;
}

Skin* SkinManager::GetSkinByIndex(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < skins_.size()) return skins_[index].get();
    return GetSkinByName("default");
}
