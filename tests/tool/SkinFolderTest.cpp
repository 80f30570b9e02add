// Skin folders read as the editor reads skins: the font file, picture descriptions, masks and
// transparent key colours; and BMP pictures in their other stored layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "platform/os/Files.h"
#include "support/TempFolder.h"
#include "platform/gfx/BmpPicture.h"
#include "tool/SkinFolder.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Picture(int width, int height, std::vector<std::uint32_t> pixels) {
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture.Encode();
}

class SkinFolderRead : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(folder.File(name)).parent_path());
        ASSERT_TRUE(WriteFileBytes(folder.File(name), bytes));
    }

    TempFolder folder;
};

TEST_F(SkinFolderRead, FontsTakeTheirCategoriesInOrderAndIgnoreWhatTheyDoNotKnow) {
    Write("x/global.txt", Bytes("; fonts\n"
                                "font-size 99\n"  // before any category: thrown away
                                "FONT_CATEGORY Control_Label\n"
                                "font-family 'Nope Face', Verdana\n"
                                "font-size 10 ; the label size\n"
                                "font-color #0000FF\n"
                                "FONT_CATEGORY \"panel group\"\n"
                                "font-color 65280\n"
                                "font-weight bold\n"
                                "font-size\n"));
    const SkinInfo skin = SkinFolder::Read(folder.File("x"), {});
    EXPECT_EQ(skin.name, "x");
    ASSERT_EQ(skin.fonts.size(), 2u);
    EXPECT_EQ(skin.fonts[0]->category, "control_label");
    EXPECT_EQ(skin.fonts[0]->face, "Nope Face");
    EXPECT_EQ(skin.fonts[0]->size, 10);
    EXPECT_EQ(skin.fonts[0]->colour, 0x0000FF);
    EXPECT_EQ(skin.fonts[1]->category, "panel group");
    EXPECT_EQ(skin.fonts[1]->face, "Arial");
    EXPECT_EQ(skin.fonts[1]->size, 12);
    EXPECT_EQ(skin.fonts[1]->colour, 65280);

    // A skin without a font file takes the one of "default" beside it.
    Write("default/global.txt", Bytes("FONT_CATEGORY tty\n"));
    Write("y/a.bmp", Picture(1, 1, {0}));
    const SkinInfo plain = SkinFolder::Read(folder.File("y") + "/", {});
    EXPECT_EQ(plain.name, "y");
    ASSERT_EQ(plain.fonts.size(), 1u);
    EXPECT_EQ(plain.fonts[0]->category, "tty");
}

TEST_F(SkinFolderRead, PicturesTakeTheirDescriptionMaskOrKeyColour) {
    // Four frames of 4 x 2 stacked in a 4 x 8 strip.
    Write("x/strip.bmp", Picture(4, 8, std::vector<std::uint32_t>(32, 0x102030)));
    Write("x/strip.txt", Bytes("type button\nframe_size 4,2\norientation horizontal\nhandle_range 1 9\n"));
    // Half transparent over a colour: the colour is weighted by the opacity.
    Write("x/lamp.bmp", Picture(1, 2, {0xC86432, 0xFFFFFF}));
    Write("x/lamp_mask.bmp", Picture(1, 2, {0x80FFFF, 0x000000}));
    // The key colour of the pixel at 0, 0 turns black; no transparency is kept.
    Write("x/key.bmp", Picture(3, 1, {0xFF00FF, 0x00FF00, 0xFF00FF}));
    Write("x/key.txt", Bytes("transparent_pixel 0 0\ntiled false\n"));
    // A mask without its picture is a picture of its own.
    Write("x/lone_mask.bmp", Picture(1, 1, {0x123456}));

    const SkinInfo skin = SkinFolder::Read(folder.File("x"), {"strip"});
    ASSERT_EQ(skin.bitmaps.size(), 4u);
    const auto& strip = dynamic_cast<const CAnimBitmap&>(*skin.bitmaps[0]);
    const auto& key = dynamic_cast<const CAnimBitmap&>(*skin.bitmaps[1]);
    const auto& lamp = dynamic_cast<const CAnimBitmap&>(*skin.bitmaps[2]);
    EXPECT_EQ(skin.bitmaps[3]->name, "lone_mask");

    EXPECT_EQ(strip.name, "strip");
    EXPECT_EQ(strip.type, 2);
    EXPECT_EQ(strip.frameSize, (ArchivePoint{4, 2}));
    EXPECT_EQ(strip.maxFrame, 3);
    EXPECT_EQ(strip.responseMode, 1);
    EXPECT_EQ(strip.rangeStart, 1);
    EXPECT_EQ(strip.rangeEnd, 9);
    EXPECT_EQ(strip.segmentCount, 5);
    EXPECT_EQ(strip.hasTransparency, 0u);
    EXPECT_EQ(strip.pixels[0], 0x30201000u);

    EXPECT_EQ(lamp.hasTransparency, 1u);
    EXPECT_EQ(lamp.pixels, (std::vector<std::uint32_t>{25u << 24 | 50u << 16 | 100u << 8 | 128u, 0xFFFFFF00u}));
    // Without a description one frame covers the picture.
    EXPECT_EQ(lamp.frameSize, (ArchivePoint{1, 2}));
    EXPECT_EQ(lamp.maxFrame, 0);
    EXPECT_EQ(lamp.type, 1);

    EXPECT_EQ(key.hasTransparency, 0u);
    EXPECT_EQ(key.pixels, (std::vector<std::uint32_t>{0, 0x00FF0000u, 0}));
    EXPECT_EQ(key.responseMode, 1);
}

TEST(SkinFolderWrite, APictureOfImpossibleSizeOrFramesOrAnEmptyEntryIsRefusedBeforeAnythingIsWritten) {
    const struct {
        int width;
        int height;
        std::size_t pixels;
        ArchivePoint frame;
        const char* fault;
    } cases[] = {
        // Its frame count, height / frame height, would overflow.
        {2, INT32_MIN, 0, {2, -1}, "is 2 x -2147483648 pixels; pictures are from 1 x 1 to 16384 x 16384"},
        {0, 3, 0, {1, 1}, "is 0 x 3 pixels"},
        {16385, 1, 16385, {1, 1}, "is 16385 x 1 pixels"},
        {2, 3, 5, {2, 1}, "holds 5 pixel values for a picture of 2 x 3 pixels"},
        {2, 3, 6, {2, 0}, "frames of 2 x 0 pixels do not fit its picture of 2 x 3 pixels"},
        {2, 3, 6, {2, -1}, "frames of 2 x -1 pixels do not fit"},
        {2, 3, 6, {0, 1}, "frames of 0 x 1 pixels do not fit"},
        {2, 3, 6, {2, 4}, "frames of 2 x 4 pixels do not fit"},
        {2, 3, 6, {3, 1}, "frames of 3 x 1 pixels do not fit"},
    };
    for (const auto& c : cases) {
        SkinInfo skin;
        skin.name = "metal";
        // A sound picture first: the skin is refused as a whole, not written in part.
        auto plain = std::make_unique<CAnimBitmap>();
        plain->name = "plain";
        plain->width = plain->height = 1;
        plain->pixels = {0};
        plain->frameSize = {1, 1};
        plain->maxFrame = 0;
        skin.bitmaps.push_back(std::move(plain));
        auto knob = std::make_unique<CAnimBitmap>();
        knob->name = "knob";
        knob->width = c.width;
        knob->height = c.height;
        knob->pixels.assign(c.pixels, 0);
        knob->frameSize = c.frame;
        knob->maxFrame = 0;
        skin.bitmaps.push_back(std::move(knob));

        TempFolder parent;
        std::vector<std::string> notes;
        try {
            SkinFolder::Write(skin, parent.Path(), notes);
            ADD_FAILURE() << "written: " << c.fault;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("skin 'metal': the picture 'knob' ") + c.fault),
                      std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(parent.File("metal"))) << c.fault;
    }

    // A patch's lists may hold empty entries where a picture or font category should be.
    SkinInfo holes;
    holes.name = "metal";
    holes.bitmaps.push_back(nullptr);
    TempFolder parent;
    std::vector<std::string> notes;
    try {
        SkinFolder::Write(holes, parent.Path(), notes);
        ADD_FAILURE() << "written with an empty picture entry";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "skin 'metal': picture 1 is an empty entry");
    }
    holes.bitmaps.clear();
    holes.fonts.push_back(nullptr);
    EXPECT_THROW(SkinFolder::Write(holes, parent.Path(), notes), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(parent.File("metal")));
}

TEST(BmpPicture, ReadsTopDownThirtyTwoBitPicturesWithColourMasks) {
    std::vector<std::uint8_t> bytes = Picture(2, 1, {0, 0});
    // Rewritten as a 32-bit picture, rows from the top down, with colour masks after the header.
    bytes[22] = 0xFF, bytes[23] = 0xFF, bytes[24] = 0xFF, bytes[25] = 0xFF;  // height -1
    bytes[28] = 32;
    bytes[30] = 3;
    bytes[10] = 66;
    bytes.resize(54);
    for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu}) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(mask >> shift));
    }
    bytes.insert(bytes.end(), {0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0x00});
    const BmpPicture picture = BmpPicture::Parse(bytes);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 1);
    EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{0x112233, 0x445566}));

    // Rows of a bottom-up picture come back top row first, whatever their padding.
    const BmpPicture tall = BmpPicture::Parse(Picture(3, 2, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tall.pixels, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
