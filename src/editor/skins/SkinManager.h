#pragma once
#include <string>
#include <vector>

#include "document/model/SkinRecords.h"
#include "editor/skins/FontCache.h"
#include "editor/skins/Skin.h"

/// The skins known to the editor, in the order they came, and the fonts they draw with. Skins
/// come only from the patches loaded: a plug-in has no skin folder of its own to read.
class SkinManager {
public:
    /// Adds the skins a patch carries; one whose name (ignoring case) is already listed is
    /// left out.
    void ReadSkins(const std::vector<SkinInfo>& stored);

    /// The first skin named `name` ignoring case, else the fallback: "default" when there is
    /// one, else the first skin; null only while there are no skins. The notice for a missing
    /// name is composed once for each name in a row.
    Skin* GetSkinByName(const std::string& name);
    /// The skin named `name` ignoring case, or null: no fallback, no notice.
    Skin* Find(const std::string& name);
    /// The skin at list position `index`; out of range, the skin "default" by name.
    Skin* GetSkinByIndex(int index);
    std::size_t Count() const { return skins_.size(); }

    FontCache& Fonts() { return fonts_; }
    /// The last skin name asked for and not found, and the notice composed for it.
    const std::string& LastMissingName() const { return lastMissingName_; }
    const std::string& Notice() const { return notice_; }

private:
    std::vector<std::unique_ptr<Skin>> skins_;
    FontCache fonts_;
    std::string lastMissingName_;
    std::string notice_;
};
