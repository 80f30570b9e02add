// Reads untrusted bytes as a skin a patch carries and writes it as a skin folder, or as the
// files of a skin folder and reads them; whatever is read is written as a folder and read back,
// and drawn as the editor draws skins: every picture in every mode, frames beyond the last,
// parts beyond the picture's corners, and as a background.
// The skin writer and reader meet damaged pictures, descriptions and font files under the
// sanitizers: a size that divides by zero or overflows, an index outside a picture, or an
// allocation sized by a hostile field shows up here.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveException.h"
#include "document/model/SkinRecords.h"
#include "editor/skins/SkinManager.h"
#include "fuzz/SkinFuzzInput.h"
#include "platform/gfx/ImageSurface.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"
#include "support/TempFolder.h"
#include "tool/SkinFolder.h"

namespace fs = std::filesystem;

namespace {

/// A fresh empty folder `name` inside the run's temporary folder.
std::string EmptyFolder(const TempFolder& temp, const std::string& name) {
    std::error_code error;
    fs::remove_all(temp.File(name), error);
    fs::create_directories(temp.File(name), error);
    return temp.File(name);
}

/// Writes the skin as a folder and reads the folder back, as a dump and a build of its source do.
void WriteAndReadBack(const SkinInfo& skin, const TempFolder& temp) {
    std::vector<std::string> notes;
    try {
        const auto written = SkinFolder::Write(skin, EmptyFolder(temp, "out"), notes);
        if (written) SkinFolder::Read(*written, SkinFolder::Order(skin).value_or(std::vector<std::string>()));
    } catch (const std::runtime_error&) {
    }
}

/// Draws every picture of the skin in each mode, asked for through a skin of another name so
/// that the fallback to "default" runs too.
void Draw(const SkinInfo& stored) {
    CapturedMessages quiet;
    SkinInfo fallback;
    fallback.name = "default";
    for (const auto& bitmap : stored.bitmaps) {
        if (const auto* described = dynamic_cast<const CAnimBitmap*>(bitmap.get())) {
            fallback.bitmaps.push_back(std::make_unique<CAnimBitmap>(*described));
        } else if (bitmap != nullptr) {
            fallback.bitmaps.push_back(std::make_unique<CSkinBitmap>(*bitmap));
        }
    }
    std::vector<SkinInfo> skins;
    skins.push_back(std::move(fallback));
    for (const SkinPicture::Mode mode : {SkinPicture::kNormal, SkinPicture::kBackground, SkinPicture::kTint}) {
        SkinManager manager;
        manager.ReadSkins(skins);
        Skin* skin = manager.GetSkinByName("other");
        ImageSurface surface(48, 48);
        surface.Translate(-5, 3);
        for (const auto& bitmap : stored.bitmaps) {
            if (bitmap == nullptr) continue;
            const SkinPicture* picture = skin->GetBitmap(bitmap->name, mode);
            if (picture == nullptr) continue;
            for (int frame : {-1, 0, 1, picture->MaxFrame() + 1}) picture->DrawFrame(surface, 2, 2, frame);
            picture->Draw(surface, -3, -3, picture->Width() + 6, picture->Height() + 6, -3, -3);
            picture->DrawTinted(surface, 0, 0, 64, 64, picture->Width() - 1, picture->Height() - 1, 0x808080);
            picture->PaintBackground(surface);
        }
    }
}

void StoredSkin(const std::uint8_t* data, std::size_t size, const TempFolder& temp) {
    SkinInfo skin;
    try {
        Archive ar = Archive::OpenForLoading(data, size);
        skin.Serialize(ar);
    } catch (const ArchiveException&) {
        return;
    }
    Draw(skin);
    WriteAndReadBack(skin, temp);
}

void FolderFiles(const std::uint8_t* data, std::size_t size, const TempFolder& temp) {
    const std::string folder = EmptyFolder(temp, "skin");
    const auto& names = skin_fuzz::FileNames();
    for (std::size_t at = 0; at + 3 <= size;) {
        const std::string& name = names[data[at] % names.size()];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        at += 3;
        WriteFileBytes(folder + "/" + name, std::vector<std::uint8_t>(data + at, data + at + length));
        at += length;
    }
    SkinInfo skin;
    try {
        skin = SkinFolder::Read(folder, {});
    } catch (const std::runtime_error&) {
        return;
    }
    Draw(skin);
    WriteAndReadBack(skin, temp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFolder temp;
    if (size == 0) return 0;
    if (data[0] % 2 == skin_fuzz::kStoredSkin) {
        StoredSkin(data + 1, size - 1, temp);
    } else {
        FolderFiles(data + 1, size - 1, temp);
    }
    return 0;
}
