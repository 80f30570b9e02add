// Writes inputs for the skin fuzz target into the folder given on the command line: a skin as a
// patch stores it (an animated picture with transparency, a plain one and a font category), and
// a skin folder with a picture, its mask, its description, a second picture and a font file.

#include <memory>
#include <string>
#include <vector>

#include "document/archive/Archive.h"
#include "document/model/SkinRecords.h"
#include "fuzz/SeedFolder.h"
#include "fuzz/SkinFuzzInput.h"
#include "platform/gfx/BmpPicture.h"

namespace {

// Fills a SkinInfo by hand, stores it through an Archive, and puts the selector byte in front,
// which the fuzz target strips before it loads the rest with the same Serialize.
std::vector<std::uint8_t> StoredSkin() {
    SkinInfo skin;
    skin.name = "metal";
    auto knob = std::make_unique<CAnimBitmap>();
    knob->name = "knob";
    knob->width = 2;
    knob->height = 3;
    knob->hasTransparency = 1;
    // One value per pixel, so the count has to match width times height: 2 * 3 = 6.
    knob->pixels = {0xFF000000, 0x00FF0010, 0x00008080, 0, 0x11223300, 0xFFFFFF00};
    // Frames of 2 by 1 divide the 2 by 3 picture into three, numbered 0 to 2, hence a maxFrame of
    // 2.
    knob->frameSize = {2, 1};
    knob->maxFrame = 2;
    knob->type = 1;
    skin.bitmaps.push_back(std::move(knob));
    auto background = std::make_unique<CAnimBitmap>();
    background->name = "background";
    background->width = background->height = 1;
    background->pixels = {0x80808000};
    // The single frame covers the whole picture, so the last frame number is 0.
    background->frameSize = {1, 1};
    background->maxFrame = 0;
    skin.bitmaps.push_back(std::move(background));
    auto font = std::make_unique<SkinFontInfo>();
    font->category = "control_label";
    font->face = "Sans";
    font->size = 12;
    font->colour = 0x00336699;
    skin.fonts.push_back(std::move(font));
    Archive ar = Archive::OpenForStoring();
    skin.Serialize(ar);
    std::vector<std::uint8_t> input{skin_fuzz::kStoredSkin};
    const std::vector<std::uint8_t> bytes = ar.TakeBytes();
    input.insert(input.end(), bytes.begin(), bytes.end());
    return input;
}

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Encodes a picture of one colour; the cast makes the product a std::size_t rather than an int.
std::vector<std::uint8_t> Picture(int width, int height, std::uint32_t colour) {
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return picture.Encode();
}

// Builds the target's other kind of input: the selector byte, then one record per file, whose
// number the target uses as an index into skin_fuzz::FileNames().
std::vector<std::uint8_t> SkinFolderFiles() {
    std::vector<std::uint8_t> input{skin_fuzz::kSkinFolder};
    skin_fuzz::AddFile(input, 0, Picture(2, 4, 0x336699));
    // The same 2 by 4 size as file 0, which this one masks.
    skin_fuzz::AddFile(input, 1, Picture(2, 4, 0x808080));
    // Frames of 2 by 2 divide the 2 by 4 picture into two.
    skin_fuzz::AddFile(input, 2, Text("type knob\nframe_size 2 2\nhandle_rect 0 0 2 2\nmouse_response rotary\n"));
    skin_fuzz::AddFile(input, 3, Text("FONT_CATEGORY control_label\nfont-family Verdana\nfont-size 11\nfont-color #FF0000\n"));
    skin_fuzz::AddFile(input, 4, Picture(3, 1, 0xFF00FF));
    skin_fuzz::AddFile(input, 5, Text("type button\ntransparent_pixel 0 0\ntiled false\n"));
    return input;
}

}  // namespace

// Writes one seed for each branch the target takes on its first byte, and returns 2 when there is
// no folder to write into.
int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    WriteSeedBytes(*seedFolder / "stored-skin", StoredSkin());
    WriteSeedBytes(*seedFolder / "skin-folder", SkinFolderFiles());
    return 0;
}
