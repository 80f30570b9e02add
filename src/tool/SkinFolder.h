#pragma once
#include <optional>
#include <string>
#include <vector>

#include "document/model/SkinRecords.h"

/// A skin as a folder on disk, the way skins are made and shared: "global.txt" with the font
/// categories, and for each picture NAME.bmp with an optional NAME_mask.bmp (its transparency)
/// and NAME.txt (how controls show it). Building a patch reads such folders into the skin
/// records the patch carries; dumping a patch writes its records back as folders. Names inside
/// the records are patch text; names on disk are UTF-8.
class SkinFolder {
public:
    /// The skin in `folder`, named after the folder. Pictures named in `order` are stored
    /// first, in that order; the others follow by name. Throws std::runtime_error naming the
    /// file at fault and what is wrong with it.
    static SkinInfo Read(const std::string& folder, const std::vector<std::string>& order);
    /// The order to give Read so that it stores the pictures of `skin` (which passed Check) as
    /// they are; nothing when that is name order.
    static std::optional<std::vector<std::string>> Order(const SkinInfo& skin);
    /// Throws std::runtime_error naming the skin and picture when a picture's size, pixel count
    /// or frames are impossible, or an entry is empty (a damaged or hostile patch); nothing else
    /// about a skin stops it being written.
    static void Check(const SkinInfo& skin);
    /// Checks `skin`, then writes it as the folder `parent`/<skin name>, which must be new or
    /// empty, and answers that folder's path; nothing when the skin's name cannot be a folder's.
    /// `notes` gets whatever the folder cannot show, so that reading it back would give another
    /// skin. Throws std::runtime_error when the check fails or the folder or a file cannot be
    /// written.
    static std::optional<std::string> Write(const SkinInfo& skin, const std::string& parent,
                                            std::vector<std::string>& notes);
};
