/*
 * Turns a skin between a folder of plain files (BMP pictures, their masks and text descriptions,
 * and a font file) and the SkinInfo that a patch stores. SkinFolder::Read lists the folder,
 * settles the order of the pictures and builds each from its files; SkinFolder::Write goes the
 * other way, once Check has passed the skin. The writing side mirrors the reading side, so that a
 * written picture or font reads back with the same values, and what the files cannot express is
 * left out and told in `notes`. Input that is refused ends in a std::runtime_error naming the
 * file, and the line where one is known. Names and texts are converted between UTF-8 and the
 * patch's code page on the way.
 */
#include "tool/SkinFolder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

#include "document/model/SkinPixel.h"
#include "platform/gfx/BmpPicture.h"
#include "platform/os/Files.h"
#include "tool/SourceText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFontFile = "global.txt";
constexpr const char* kPictureExtension = ".bmp";
constexpr const char* kMaskSuffix = "_mask";
/// The description file of a picture replaces its extension by this.
constexpr const char* kDescriptionExtension = ".txt";
/// What a new font category has until its lines say otherwise.
constexpr const char* kDefaultFace = "Arial";
constexpr int kDefaultFontSize = 12;
constexpr int kDefaultFontColour = 0x7070FF;
/// Text files larger than this are not skin files.
constexpr std::uint64_t kMaxTextBytes = 1 << 20;
/// Enough for the largest picture BmpPicture reads, at 32 bits per pixel, and its headers.
constexpr std::uint64_t kMaxPictureBytes = static_cast<std::uint64_t>(BmpPicture::kMaxPixels) * 4 + (1 << 16);

/// The words a description file gives a picture's control type and response, by number.
constexpr const char* kTypeWords[] = {"slider", "knob", "button", "bargraph"};
// The position is the value of responseMode. ReadDescription goes by first letters and must give
// the same numbers, or a written description would read back as another response.
constexpr const char* kResponseWords[] = {"vertical", "horizontal", "click", "rotary", "step"};

// Always throws, so a caller may use the value it has just tested without an else branch.
[[noreturn]] void Refuse(const fs::path& file, const std::string& why) {
    throw std::runtime_error(file.generic_string() + ": " + why);
}

// Puts the line number behind the path and passes both on as if they were the file, giving
// messages such as "skins/blue/global.txt:7: why".
[[noreturn]] void Refuse(const fs::path& file, int line, const std::string& why) {
    Refuse(file.generic_string() + ":" + std::to_string(line), why);
}

// The size is compared with `limit` before anything is read, so an oversized file never gets into
// memory.
std::vector<std::uint8_t> ReadFile(const fs::path& file, std::uint64_t limit) {
    const auto size = FileSize(file.string());
    if (!size) Refuse(file, "cannot be read");
    if (*size > limit) Refuse(file, "is too large (" + std::to_string(*size) + " bytes) for a skin file");
    auto bytes = ReadFileRange(file.string(), 0, static_cast<std::size_t>(*size));
    if (!bytes) Refuse(file, "cannot be read");
    return std::move(*bytes);
}

void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    if (!WriteFileBytes(file.string(), bytes)) Refuse(file, "cannot be written");
}

// Texts are kept in the patch's code page but written as UTF-8; ForEachLine converts them back.
void WriteText(const fs::path& file, const std::string& patchText) {
    const std::string text = PatchTextToUtf8(patchText);
    WriteFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// With an error code the test answers false for a path that is missing or cannot be examined, and
// does not throw. The optional files (descriptions, masks, fonts) depend on that.
bool IsFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

// The parser knows only the bytes, so its message is thrown again with the file's name in front.
BmpPicture ReadPicture(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = ReadFile(file, kMaxPictureBytes);
    try {
        return BmpPicture::Parse(bytes);
    } catch (const std::runtime_error& e) {
        Refuse(file, e.what());
    }
}

// The carriage return counts because ForEachLine cuts only at "\n": in a file with Windows line
// ends it is left at the end of each line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// The words of one line of a skin text file. Each word starts after the white space left of
/// it and ends before the next space or comma, which is dropped; with `quotes`, a word that
/// starts with a quote runs to the matching quote, without them. White space ending a word is
/// dropped, and a word starting with ";" ends the line.
std::vector<std::string> Words(std::string_view rest, bool quotes) {
    // Each separator ends one word, so "4, 8" gives "4" and "8", the space after the comma being
    // skipped as leading white space, while "4 , 8" gives an empty word between them. Callers must
    // expect empty words.
    std::vector<std::string> words;
    for (;;) {
        while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
        if (rest.empty()) break;
        std::string word;
        if (quotes && (rest.front() == '"' || rest.front() == '\'')) {
            // Without a matching quote the word runs to the end of the line.
            const std::size_t close = rest.find(rest.front(), 1);
            word = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
            // Drops the one separator behind the closing quote; otherwise the comma in `"Arial",
            // Helvetica` would give an empty word.
            if (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
        } else {
            // Only a ";" at the start of a word begins a comment: "a;b" is one word, and a quoted
            // ";" is a word too.
            if (rest.front() == ';') break;
            // A tab does not end a word, although it is skipped in front of one, so words parted
            // only by a tab stay together.
            const std::size_t end = rest.find_first_of(" ,");
            word = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        while (!word.empty() && IsSpace(word.back())) word.pop_back();
        words.push_back(std::move(word));
    }
    return words;
}

/// Calls `line` with the number (from 1) and words of each line of a skin text file.
template <class Line>
void ForEachLine(const fs::path& file, bool quotes, Line line) {
    const std::vector<std::uint8_t> bytes = ReadFile(file, kMaxTextBytes);
    const std::string text = Utf8ToPatchText(std::string(bytes.begin(), bytes.end()));
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Blank and comment lines are counted too, so the number in a message is the one a text
        // editor shows.
        ++number;
        const auto words = Words(std::string_view(text).substr(start, end - start), quotes);
        // Lines without words are not passed on, so `line` may read the first word untested.
        if (!words.empty()) line(number, words);
        // For a last line without a line break this lands past the end, which stops the loop.
        start = end + 1;
    }
}

std::optional<int> Decimal(const std::string& word) {
    // std::from_chars reads a minus sign but not a plus sign, so a leading plus is stepped over
    // here. A lone "+" then leaves nothing to read and is refused below.
    const char* first = word.data() + (!word.empty() && word[0] == '+' ? 1 : 0);
    const char* last = word.data() + word.size();
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

/// The numbers a line gives after its keyword; the line's file and number name a bad one.
std::vector<int> Numbers(const std::vector<std::string>& words, std::size_t count, const fs::path& file, int line) {
    // The caller must have made sure that `count` words follow the keyword; further words on the
    // line are ignored.
    std::vector<int> numbers;
    for (std::size_t i = 1; i <= count; ++i) {
        const auto value = Decimal(words[i]);
        if (!value) Refuse(file, line, "'" + words[i] + "' after \"" + words[0] + "\" is not a whole number");
        numbers.push_back(*value);
    }
    return numbers;
}

/// A colour as "font-color" gives it: "#" and up to eight hexadecimal digits, or a decimal
/// number; either way the number is the stored colour value as written.
std::optional<int> Colour(const std::string& word) {
    if (word.empty() || word[0] != '#') return Decimal(word);
    // Read as unsigned so that eight digits fit: "#FFFFFFFF" is in range here and becomes -1 as
    // the stored int.
    std::uint32_t value = 0;
    const char* first = word.data() + 1;
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(first, last, value, 16);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return static_cast<int>(value);
}

// Changes only A to Z and goes by no locale, so other letters of the patch's code page keep their
// bytes.
std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::vector<std::unique_ptr<SkinFontInfo>> ReadFonts(const fs::path& file) {
    std::vector<std::unique_ptr<SkinFontInfo>> fonts;
    // Lines before the first category change a category that is thrown away.
    SkinFontInfo scratch;
    // Points to the category that the following lines change. It is never null, so the branches
    // below need no test for lines that come too early.
    SkinFontInfo* current = &scratch;
    ForEachLine(file, true, [&](int line, const std::vector<std::string>& words) {
        // A keyword without a value is passed over, not refused.
        if (words.size() < 2) return;
        const std::string& keyword = words[0];
        if (keyword == "FONT_CATEGORY") {
            auto font = std::make_unique<SkinFontInfo>();
            font->category = AsciiLower(words[1]);
            font->face = kDefaultFace;
            font->size = kDefaultFontSize;
            font->colour = kDefaultFontColour;
            // Taken before the pointer is moved into the list. The category itself stays where it
            // is on the heap, so `current` remains valid when the list grows.
            current = font.get();
            fonts.push_back(std::move(font));
        } else if (keyword == "font-family") {
            // Faces are resolved where the panel is drawn, so the first one listed is taken.
            current->face = words[1];
        } else if (keyword == "font-size") {
            current->size = Numbers(words, 1, file, line)[0];
        } else if (keyword == "font-color") {
            const auto colour = Colour(words[1]);
            if (!colour) Refuse(file, line, "'" + words[1] + "' is not a colour (\"#\" and hexadecimal digits, or a number)");
            current->colour = *colour;
        }
    });
    return fonts;
}

/// Gives a picture its description from `file`; `keyPixel` gets a "transparent_pixel" line.
void ReadDescription(const fs::path& file, CAnimBitmap& bitmap, std::optional<ArchivePoint>& keyPixel) {
    // What holds without a description: one frame as large as the picture. `bitmap` must therefore
    // already have its width and height.
    bitmap.frameSize = {bitmap.width, bitmap.height};
    bitmap.maxFrame = 0;
    if (!IsFile(file)) return;
    ForEachLine(file, false, [&](int line, const std::vector<std::string>& words) {
        const std::string& keyword = words[0];
        // Cannot wrap, since ForEachLine passes at least one word. Lines with too few values match
        // no branch and are ignored, as unknown keywords are.
        const std::size_t values = words.size() - 1;
        if (keyword == "type" && values >= 1) {
            // "animated" is a second word for a knob; a word that is in neither place leaves the
            // type as it was.
            if (words[1] == "animated") bitmap.type = 1;
            for (int type = 0; type < 4; ++type) {
                if (words[1] == kTypeWords[type]) bitmap.type = type;
            }
        } else if (keyword == "frame_size" && values >= 2) {
            const auto size = Numbers(words, 2, file, line);
            bitmap.frameSize = {size[0], size[1]};
            // Checked before the division below, which needs a frame height above zero. A picture
            // 128 high with frames 32 high holds 4 frames, so maxFrame, the index of the last one,
            // is 3.
            if (const auto fault = CAnimBitmap::FrameFault(bitmap.width, bitmap.height, bitmap.frameSize)) Refuse(file, line, *fault);
            // Frames are stacked from the top down.
            bitmap.maxFrame = bitmap.height / size[1] - 1;
        } else if (keyword == "handle_rect" && values >= 4) {
            const auto r = Numbers(words, 4, file, line);
            bitmap.handleRect = {r[0], r[1], r[2], r[3]};
        } else if ((keyword == "handle_range" || keyword == "segment") && values >= 2) {
            // Both keywords fill the same two fields, so if a file has both, the later line
            // counts. The writer uses "handle_range" for every type.
            const auto range = Numbers(words, 2, file, line);
            bitmap.rangeStart = range[0];
            bitmap.rangeEnd = range[1];
        } else if ((keyword == "orientation" || keyword == "tiled" || keyword == "mouse_response") && values >= 1 &&
                   !words[1].empty()) {
            // By the first letter only: horizontal, false and fixed are 1, true is 0, click 2,
            // rotary 3, step 4; other words change nothing (so vertical keeps 0).
            static const std::map<char, int> kModes{{'f', 1}, {'t', 0}, {'h', 1}, {'c', 2}, {'s', 4}, {'r', 3}};
            if (const auto mode = kModes.find(words[1][0]); mode != kModes.end()) bitmap.responseMode = mode->second;
        } else if ((keyword == "line_end_length" || keyword == "segment_count") && values >= 1) {
            bitmap.segmentCount = Numbers(words, 1, file, line)[0];
        } else if (keyword == "transparent_pixel" && values >= 2) {
            const auto at = Numbers(words, 2, file, line);
            // ReadBitmap uses this point as an index into the pixels without another test, so it
            // must lie inside the picture.
            if (at[0] < 0 || at[1] < 0 || at[0] >= bitmap.width || at[1] >= bitmap.height) {
                Refuse(file, line, "the transparent pixel " + std::to_string(at[0]) + ", " + std::to_string(at[1]) +
                                       " is outside the picture");
            }
            keyPixel = ArchivePoint{at[0], at[1]};
        }
    });
}

// One colour level of a pixel: a shift of 16 takes red, 8 green and 0 blue.
std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

/// A picture of the folder as a patch stores it. With a mask, each pixel's transparency is the
/// mask's red level and the colour is weighted by the opacity; without one, a transparent key
/// colour (if the description names one) becomes black, and the pixels carry no transparency.
std::unique_ptr<CAnimBitmap> ReadBitmap(const fs::path& folder, const std::string& stem, const std::string& name) {
    const fs::path pictureFile = folder / (stem + kPictureExtension);
    const BmpPicture picture = ReadPicture(pictureFile);
    auto bitmap = std::make_unique<CAnimBitmap>();
    bitmap->name = name;
    bitmap->width = picture.width;
    bitmap->height = picture.height;
    std::optional<ArchivePoint> keyPixel;
    // Comes after the width and height are set, because the default frame and the checks of the
    // description's numbers use them.
    ReadDescription(folder / (stem + kDescriptionExtension), *bitmap, keyPixel);

    bitmap->pixels.resize(picture.pixels.size());
    const fs::path maskFile = folder / (stem + kMaskSuffix + kPictureExtension);
    if (IsFile(maskFile)) {
        const BmpPicture mask = ReadPicture(maskFile);
        // The loop below takes both pictures' pixels by the same index, so their sizes must be
        // equal.
        if (mask.width != picture.width || mask.height != picture.height) {
            Refuse(maskFile, "the mask is " + std::to_string(mask.width) + " x " + std::to_string(mask.height) +
                                 " pixels, its picture " + std::to_string(picture.width) + " x " +
                                 std::to_string(picture.height));
        }
        bitmap->hasTransparency = 1;
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            // The mask gives transparency and not opacity: where it is black, the picture's colour
            // is kept in full.
            bitmap->pixels[i] = SkinPixel::Encode(picture.pixels[i], Channel(mask.pixels[i], 16));
        }
        // With a mask, a "transparent_pixel" line is still checked but has no effect.
        return bitmap;
    }
    // Pixels are stored row by row, so the point 3, 2 of a picture 10 wide is pixel 2 * 10 + 3 =
    // 23. Widening y first lets the product be worked out in std::size_t.
    const std::optional<std::uint32_t> key =
        keyPixel ? std::optional(picture.pixels[static_cast<std::size_t>(keyPixel->y) * picture.width + keyPixel->x])
                 : std::nullopt;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // Every pixel of the key's colour turns black, wherever it lies, not only the one the
        // description points to.
        const std::uint32_t pixel = key && picture.pixels[i] == *key ? 0 : picture.pixels[i];
        bitmap->pixels[i] = SkinPixel::Encode(pixel, 0);
    }
    return bitmap;
}

// Read names the skin after the last part of this path, so that part must not be empty.
// "skins/blue/" ends in an empty name and loses it here, leaving "blue"; "." becomes the current
// folder's real name.
fs::path FolderPath(const std::string& folder) {
    fs::path path = fs::absolute(fs::path(folder)).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    return path;
}

/// A word as the font file must spell it to be read back as itself, or nothing.
std::optional<std::string> Spelt(const std::string& word) {
    // Words would keep a line break inside quotes, but ForEachLine cuts the file there first, so
    // no spelling can save such a word.
    if (word.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    for (const auto& spelling : {word, "\"" + word + "\"", "'" + word + "'"}) {
        // Asks the reader's own splitter, with "x" standing in the keyword's place. `Arial` passes
        // bare, `Times New Roman` needs the double quotes, and a name that holds a double quote
        // and spaces gets single ones.
        if (Words("x " + spelling, true) == std::vector<std::string>{"x", word}) return spelling;
    }
    return std::nullopt;
}

// At least six digits are written, so 255 becomes "#0000FF". A negative value gives eight, as -1
// gives "#FFFFFFFF", which Colour reads back as -1.
std::string HexColour(int colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
    return text;
}

void WriteFonts(const fs::path& folder, const SkinInfo& skin, std::vector<std::string>& notes) {
    std::string text = "; The font categories of the skin; each takes the first face listed.\n";
    for (const auto& font : skin.fonts) {
        const auto category = Spelt(font->category);
        const auto face = Spelt(font->face);
        // ReadFonts turns category names to lower case, so one with capitals would come back
        // changed; it is noted and left out.
        if (!category || !face || AsciiLower(font->category) != font->category) {
            notes.push_back("skin '" + skin.name + "': the font category '" + font->category + "' (face '" +
                            font->face + "') cannot be written in " + kFontFile);
            continue;
        }
        // FONT_CATEGORY has to be the first line of the group, as the reader applies the lines
        // after it to the category it opened last.
        text += "\nFONT_CATEGORY " + *category + "\nfont-family " + *face + "\nfont-size " +
                std::to_string(font->size) + "\nfont-color " + HexColour(font->colour) + "\n";
    }
    // Written even when no category is in it: a skin folder without this file would take the fonts
    // of the "default" skin beside it when read.
    WriteText(folder / kFontFile, text);
}

/// The description lines of a picture whose geometry is sound, or nothing when its fields are
/// not ones a description can give.
std::optional<std::string> Description(const CAnimBitmap& bitmap) {
    // The two ranges are those of the word tables indexed below. A description has no line for
    // maxFrame, which the reader works out from the frame height, so a different value could not
    // be given back.
    if (bitmap.type < 0 || bitmap.type > 3 || bitmap.responseMode < 0 || bitmap.responseMode > 4 ||
        bitmap.maxFrame != bitmap.height / bitmap.frameSize.y - 1) {
        return std::nullopt;
    }
    const auto numbers = [](std::initializer_list<int> values) {
        std::string text;
        for (int value : values) text += " " + std::to_string(value);
        return text;
    };
    const ArchiveRect& r = bitmap.handleRect;
    // No "transparent_pixel" line is needed, as the key colour is already black in the stored
    // pixels.
    return std::string("type ") + kTypeWords[bitmap.type] + "\nframe_size" +
           numbers({bitmap.frameSize.x, bitmap.frameSize.y}) + "\nhandle_rect" +
           numbers({r.left, r.top, r.right, r.bottom}) + "\nhandle_range" +
           numbers({bitmap.rangeStart, bitmap.rangeEnd}) + "\nmouse_response " + kResponseWords[bitmap.responseMode] +
           "\nsegment_count" + numbers({bitmap.segmentCount}) + "\n";
}

/// The colour level that weighting by `opacity` (out of 256) turns into `stored`, if any.
std::optional<std::uint32_t> Unweighted(std::uint32_t stored, std::uint32_t opacity) {
    // Rounding up finds the smallest level that reaches `stored`. With a stored 50 and an opacity
    // of 128, (50 * 256 + 127) / 128 = 100, and 100 * 128 / 256 is 50 again. A stored 200 would
    // need level 400, so there is none. The opacity must not be zero.
    const std::uint32_t level = (stored * 256 + opacity - 1) / opacity;
    if (level > 255 || level * opacity / 256 != stored) return std::nullopt;
    return level;
}

/// The picture and mask whose reading gives the pixels of a bitmap whose geometry is sound, or
/// nothing when none does.
std::optional<std::pair<BmpPicture, std::optional<BmpPicture>>> Pictures(const CAnimBitmap& bitmap) {
    // The reader gives only two states, with a mask or without one.
    if (bitmap.hasTransparency > 1) return std::nullopt;
    BmpPicture picture;
    picture.width = bitmap.width;
    picture.height = bitmap.height;
    picture.pixels.resize(bitmap.pixels.size());
    std::optional<BmpPicture> mask;
    // Copied after the size is set, so the mask starts with the picture's dimensions and as many
    // pixels.
    if (bitmap.hasTransparency != 0) mask = picture;
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const SkinPixel entry = SkinPixel::Decode(bitmap.pixels[i]);
        const std::uint32_t t = entry.transparency;
        // Without a mask the reader encodes every pixel with a transparency of 0, so any other
        // value cannot be given.
        if (!mask && t != 0) return std::nullopt;
        std::uint32_t pixel = 0;
        for (const auto& [weighted, to] : {std::pair{entry.red, 16}, std::pair{entry.green, 8}, std::pair{entry.blue, 0}}) {
            // The level need not be the one the picture once had: at an opacity of 128 both 100
            // and 101 are stored as 50. Either gives the same stored pixel, which is what counts
            // here.
            const auto level = Unweighted(weighted, 256 - t);
            if (!level) return std::nullopt;
            pixel |= *level << to;
        }
        picture.pixels[i] = pixel;
        // The level goes into all three channels, so the mask looks grey: 64 gives 0x404040. The
        // reader uses the red one.
        if (mask) mask->pixels[i] = t << 16 | t << 8 | t;
    }
    return std::pair{std::move(picture), std::move(mask)};
}

// A picture that the folder cannot hold is noted and left out, and the others go on; a file that
// cannot be written throws. `names` must hold the names of all the skin's pictures.
void WriteBitmap(const fs::path& folder, const CSkinBitmap& stored, const std::set<std::string>& names,
                 const std::string& skinName, std::vector<std::string>& notes) {
    const auto note = [&](const std::string& why) {
        notes.push_back("skin '" + skinName + "': the picture '" + stored.name + "' " + why);
    };
    const auto* bitmap = dynamic_cast<const CAnimBitmap*>(&stored);
    const auto stem = DiskName(stored.name);
    const std::string& name = stored.name;
    // The 5 is the length of "_mask". A picture "knob_mask" beside a "knob" would be read back as
    // the mask of "knob", so it cannot be written; without a "knob" it is a picture like any
    // other.
    const bool maskOfAnother = name.size() > 5 && name.ends_with(kMaskSuffix) &&
                               names.count(name.substr(0, name.size() - 5)) != 0;
    if (bitmap == nullptr) return note("has no control description, which every picture of a folder has");
    // The description of a picture named "global" would be global.txt, which is the font file.
    if (!stem || maskOfAnother || name == "global") return note("cannot be a file of its own in a skin folder");
    // The description and the pixels are both worked out before the first file is written, so a
    // refused picture leaves no part of its files behind.
    const auto description = Description(*bitmap);
    const auto pictures = Pictures(*bitmap);
    if (!description) return note("has a control description that a description file cannot give");
    if (!pictures) return note("has pixels that no picture and mask give");
    WriteFile(folder / (*stem + kPictureExtension), pictures->first.Encode());
    if (pictures->second) WriteFile(folder / (*stem + kMaskSuffix + kPictureExtension), pictures->second->Encode());
    WriteText(folder / (*stem + kDescriptionExtension), *description);
}

}  // namespace

// Pictures named in `order` come first, in that order, and the rest follow sorted by name. Both go
// by the names in the patch's code page, not by the file names.
SkinInfo SkinFolder::Read(const std::string& folder, const std::vector<std::string>& order) {
    const fs::path path = FolderPath(folder);
    std::error_code error;
    if (!fs::is_directory(path, error)) Refuse(path, "is not a folder");
    // A set keeps the names sorted, so the result does not depend on the order in which the system
    // lists the folder.
    std::set<std::string> files;
    for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
        if (IsFile(entry->path())) files.insert(entry->path().filename().string());
    }
    // The loop ends both at the last entry and at a failure; this tells them apart, so a half-read
    // folder is not taken for a whole skin.
    if (error) Refuse(path, "cannot be listed: " + error.message());

    // Pictures by their name in the patch; a picture's mask is no picture of its own.
    std::map<std::string, std::string> pictures;
    const std::string extension = kPictureExtension;
    for (const std::string& file : files) {
        // The extension must be in lower case, and a file named just ".bmp" has no stem to name a
        // picture.
        if (file.size() <= extension.size() || !file.ends_with(extension)) continue;
        const std::string stem = file.substr(0, file.size() - extension.size());
        const std::string suffix = kMaskSuffix;
        // A file counts as a mask only when its picture is there too: "knob_mask.bmp" alone is a
        // picture called "knob_mask".
        if (stem.ends_with(suffix) && files.count(stem.substr(0, stem.size() - suffix.size()) + extension) != 0) {
            continue;
        }
        // Keyed by the converted name, since that is what the patch stores; the stem is kept
        // beside it to find the files again.
        if (!pictures.emplace(Utf8ToPatchText(stem), stem).second) {
            Refuse(path / file, "has the same name in the patch's code page as another picture");
        }
    }
    std::vector<std::string> names;
    for (const std::string& name : order) {
        // With this check every entry of `names` is a key of `pictures`, which the lookup with
        // at() below relies on.
        if (pictures.count(name) == 0) Refuse(path, "has no picture '" + PatchTextToUtf8(name) + extension + "' to store first");
        if (std::count(order.begin(), order.end(), name) > 1) Refuse(path, "the picture '" + name + "' is listed twice");
        names.push_back(name);
    }
    for (const auto& [name, stem] : pictures) {
        if (std::find(order.begin(), order.end(), name) == order.end()) names.push_back(name);
    }

    SkinInfo skin;
    skin.name = Utf8ToPatchText(path.filename().string());
    for (const std::string& name : names) skin.bitmaps.push_back(ReadBitmap(path, pictures.at(name), name));
    // A skin without a font file takes that of the skin "default" beside it.
    fs::path fontFile = path / kFontFile;
    if (!IsFile(fontFile)) fontFile = path.parent_path() / "default" / kFontFile;
    if (IsFile(fontFile)) skin.fonts = ReadFonts(fontFile);
    return skin;
}

// Gives the `order` that Read needs to restore this sequence, or nothing when the names are
// already sorted, as Read then comes to the same sequence by itself: "a", "b" gives nothing, "b",
// "a" gives the list. A repeated name counts once, because Write stores only the first picture of
// that name. No entry may be null, which Check makes sure of.
std::optional<std::vector<std::string>> SkinFolder::Order(const SkinInfo& skin) {
    std::vector<std::string> names;
    for (const auto& bitmap : skin.bitmaps) {
        if (std::find(names.begin(), names.end(), bitmap->name) == names.end()) names.push_back(bitmap->name);
    }
    if (std::is_sorted(names.begin(), names.end())) return std::nullopt;
    return names;
}

// Throws at the first entry that is null or whose own test finds a fault. The writing functions
// use the entries without testing them again, and Description divides by the frame height, so this
// has to run before them.
void SkinFolder::Check(const SkinInfo& skin) {
    const std::string where = "skin '" + PatchTextToUtf8(skin.name) + "': ";
    for (std::size_t i = 0; i < skin.bitmaps.size(); ++i) {
        const auto& bitmap = skin.bitmaps[i];
        if (bitmap == nullptr) throw std::runtime_error(where + "picture " + std::to_string(i + 1) + " is an empty entry");
        if (const auto fault = bitmap->Fault()) {
            throw std::runtime_error(where + "the picture '" + PatchTextToUtf8(bitmap->name) + "' " + *fault);
        }
    }
    for (std::size_t i = 0; i < skin.fonts.size(); ++i) {
        if (skin.fonts[i] == nullptr) {
            throw std::runtime_error(where + "font category " + std::to_string(i + 1) + " is an empty entry");
        }
    }
}

std::optional<std::string> SkinFolder::Write(const SkinInfo& skin, const std::string& parent,
                                             std::vector<std::string>& notes) {
    // Comes before anything touches the disk, so an unsound skin leaves no folder behind.
    Check(skin);
    const auto name = DiskName(skin.name);
    if (!name) {
        notes.push_back("the skin '" + skin.name + "' is not written: its name cannot be a folder's");
        return std::nullopt;
    }
    const fs::path folder = fs::path(parent) / *name;
    std::error_code error;
    // A folder that exists but is empty is accepted. When is_empty fails it answers false, so a
    // folder that cannot be looked into is refused as well.
    if (fs::exists(folder, error) && !fs::is_empty(folder, error)) {
        Refuse(folder, "already holds files: skins are written only into new or empty folders");
    }
    fs::create_directories(folder, error);
    if (error) Refuse(folder, "cannot be made: " + error.message());
    // All names are gathered before the first picture is written, because WriteBitmap has to
    // recognise a mask's name even when the picture it belongs to comes later in the skin.
    std::set<std::string> names;
    for (const auto& bitmap : skin.bitmaps) {
        if (!names.insert(bitmap->name).second) {
            notes.push_back("skin '" + skin.name + "': two pictures are named '" + bitmap->name + "'");
        }
    }
    std::set<std::string> written;
    for (const auto& bitmap : skin.bitmaps) {
        // Of pictures with the same name only the first is written; a second would overwrite its
        // files.
        if (written.insert(bitmap->name).second) WriteBitmap(folder, *bitmap, names, skin.name, notes);
    }
    WriteFonts(folder, skin, notes);
    return folder.generic_string();
}
