#pragma once
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "document/model/SkinRecords.h"
#include "editor/skins/SkinPicture.h"

class SkinManager;

/// One named skin: the pictures and font categories a patch carries for it, the pictures
/// made from them so far, and where to look when it lacks one ("default").
class Skin {
public:
    /// A copy of the stored skin `stored`; `index` is its place in the manager's list.
    Skin(const SkinInfo& stored, int index, SkinManager& manager);

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    /// The list the skin belongs to.
    SkinManager& Manager() const { return manager_; }

    /// The picture named `name` (case-sensitive): the one made before, whatever its mode;
    /// else made from this skin's stored picture, else from the skin "default"'s, and kept
    /// here either way. Nothing when neither has a usable one (the message says which).
    const SkinPicture* GetBitmap(const std::string& name, SkinPicture::Mode mode);
    /// Whether a picture of this name has been made for this skin.
    bool HasMade(const std::string& name) const { return made_.count(name) != 0; }

    /// The font category `category`, or the built-in one (face "System", size 12, white).
    const SkinFontInfo& GetFont(const std::string& category) const;

    /// What text of a category is drawn with: the cached font and its colour as 0x00RRGGBB.
    struct TextStyle {
        GfxFont font;
        std::uint32_t colour;
    };
    TextStyle GetTextStyle(const std::string& category);

private:
    /// The stored picture named `name`, or null.
    const CSkinBitmap* Stored(const std::string& name) const;

    std::string name_;
    int index_;
    SkinManager& manager_;
    std::vector<std::unique_ptr<CSkinBitmap>> stored_;
    std::vector<SkinFontInfo> fonts_;
    std::map<std::string, SkinPicture> made_;
    /// Names found nowhere, so that their message is shown once.
    std::set<std::string> missing_;
};
