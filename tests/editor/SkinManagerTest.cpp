// Skins as a patch carries them: lookup and fallback, pictures made once and kept by the skin
// that asked, frames, transparency and tint drawn to exact pixels, font categories and the
// font cache, and hostile pictures that give a message instead of a fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "document/model/SkinPixel.h"
#include "editor/skins/SkinManager.h"
#include "platform/gfx/GfxColour.h"
#include "platform/gfx/ImageSurface.h"
#include "platform/os/MessageSink.h"

namespace {

// Makes a picture of one colour whose single frame is the whole picture, hence maxFrame 0. A
// transparency of 0 also clears hasTransparency, so the picture counts as opaque; tests that need
// frames or marks change the fields afterwards.
std::unique_ptr<CAnimBitmap> Picture(const std::string& name, int width, int height, std::uint32_t colour,
                                     std::uint32_t transparency = 0) {
    auto bitmap = std::make_unique<CAnimBitmap>();
    bitmap->name = name;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->frameSize = {width, height};
    bitmap->maxFrame = 0;
    bitmap->hasTransparency = transparency != 0 ? 1 : 0;
    bitmap->pixels.assign(static_cast<std::size_t>(width) * height, SkinPixel::Encode(colour, transparency));
    return bitmap;
}

SkinInfo StoredSkin(const std::string& name) {
    SkinInfo skin;
    skin.name = name;
    return skin;
}

// One 8-bit part of a 0xRRGGBB colour: shift 0 gives blue, 8 green and 16 red, so 0xF0C020 with
// shift 8 gives 0xC0.
std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Starts each test with three skins: "first" at index 0, "Default" at 1 and "x" at 2. "Default" is
// not the first one, so falling back to it can be told from falling back to index 0. "knob" is
// stored in "Default" alone and "own" in "x" alone, which shows whose picture a lookup found.
class Skins : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<SkinInfo> stored;
        stored.push_back(StoredSkin("first"));
        stored.push_back(StoredSkin("Default"));
        stored.back().bitmaps.push_back(Picture("knob", 4, 4, 0x336699));
        stored.push_back(StoredSkin("x"));
        stored.back().bitmaps.push_back(Picture("own", 2, 2, 0x102030));
        manager.ReadSkins(stored);
    }

    CapturedMessages messages;
    SkinManager manager;
};

TEST_F(Skins, NamesFallBackToDefaultWithTheNoticeComposedOncePerName) {
    // Names match whatever their case: "X" finds "x", and below "DEFAULT" counts as already
    // listed.
    EXPECT_EQ(manager.GetSkinByName("X")->Name(), "x");
    EXPECT_EQ(manager.GetSkinByName("nope")->Name(), "Default");
    EXPECT_EQ(manager.Notice(), "Can't find skin 'nope'. Using Default");
    EXPECT_EQ(manager.LastMissingName(), "nope");
    const std::string first = manager.Notice();
    manager.GetSkinByName("nope");
    EXPECT_EQ(manager.Notice(), first);
    EXPECT_EQ(manager.GetSkinByIndex(2)->Name(), "x");
    // An index past the end or below zero gives the default skin, not null.
    EXPECT_EQ(manager.GetSkinByIndex(7)->Name(), "Default");
    EXPECT_EQ(manager.GetSkinByIndex(-1)->Name(), "Default");
    EXPECT_TRUE(messages.texts.empty());

    // A second patch's skin of a listed name is left out; others are appended in order.
    std::vector<SkinInfo> more;
    more.push_back(StoredSkin("DEFAULT"));
    more.push_back(StoredSkin("y"));
    manager.ReadSkins(more);
    // Three skins from SetUp plus "y" make four; the repeated default takes no index, so "y" gets
    // 3.
    ASSERT_EQ(manager.Count(), 4u);
    EXPECT_EQ(manager.GetSkinByIndex(3)->Name(), "y");
    EXPECT_EQ(manager.GetSkinByIndex(3)->Index(), 3);

    // Without "default" the first skin stands in.
    SkinManager other;
    // With no skins read there is nothing to fall back to, so callers get null here.
    EXPECT_EQ(other.GetSkinByName("any"), nullptr);
    std::vector<SkinInfo> one;
    one.push_back(StoredSkin("only"));
    other.ReadSkins(one);
    EXPECT_EQ(other.GetSkinByName("any")->Name(), "only");
    EXPECT_EQ(other.Notice(), "Can't find skin 'any'. Using only");
}

// Each skin keeps its own made pictures. Asking "x" for "knob" takes the stored data from
// "Default" but records the result under "x", so "Default" later makes a separate one. The second
// request in another mode returns the same pointer, so the first request settles the mode.
TEST_F(Skins, APictureFoundInDefaultIsKeptByTheSkinThatAsked) {
    Skin& x = *manager.GetSkinByName("x");
    Skin& fallback = *manager.GetSkinByName("default");
    const SkinPicture* knob = x.GetBitmap("knob", SkinPicture::kNormal);
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(x.HasMade("knob"));
    EXPECT_FALSE(fallback.HasMade("knob"));
    EXPECT_EQ(x.GetBitmap("knob", SkinPicture::kTint), knob);  // whatever mode it was made in
    EXPECT_NE(fallback.GetBitmap("knob", SkinPicture::kNormal), knob);
    EXPECT_NE(x.GetBitmap("own", SkinPicture::kNormal), nullptr);
    EXPECT_FALSE(fallback.HasMade("own"));
    EXPECT_TRUE(messages.texts.empty());

    // Found nowhere: no picture and one message, however often it is asked for.
    EXPECT_EQ(x.GetBitmap("gone", SkinPicture::kNormal), nullptr);
    EXPECT_EQ(x.GetBitmap("gone", SkinPicture::kNormal), nullptr);
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Error Loading Standard Skin.  You may need to check this file exists: default/gone.bmp"});
}

TEST_F(Skins, FramesAreCountedFromTheFrameSizeAndDrawnClamped) {
    SkinInfo stored = StoredSkin("frames");
    auto strip = Picture("strip", 40, 400, 0);
    // Every pixel holds the number of its frame: rows 0 to 39 hold 0, rows 40 to 79 hold 1, up to
    // 9 in the last 40 rows. A drawn pixel therefore tells which frame it came from.
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 40; ++x) strip->pixels[y * 40 + x] = SkinPixel::Encode(static_cast<std::uint32_t>(y / 40), 0);
    }
    strip->frameSize = {40, 40};
    strip->maxFrame = 9;
    auto claims = std::make_unique<CAnimBitmap>(*strip);
    claims->name = "claims";
    claims->maxFrame = 500;  // more frames than the picture holds
    stored.bitmaps.push_back(std::move(strip));
    stored.bitmaps.push_back(std::move(claims));
    // Reading an empty list drops nothing: "x" and its picture are still found further down.
    manager.ReadSkins({});
    std::vector<SkinInfo> list;
    list.push_back(std::move(stored));
    manager.ReadSkins(list);
    Skin& skin = *manager.GetSkinByName("frames");
    const SkinPicture* picture = skin.GetBitmap("strip", SkinPicture::kNormal);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->MaxFrame(), 9);
    // The picture's size limits the stored count: 400 / 40 = 10 frames, so the last one is 9 and
    // the claimed 500 is cut to that.
    EXPECT_EQ(skin.GetBitmap("claims", SkinPicture::kNormal)->MaxFrame(), 9);
    EXPECT_EQ(manager.GetSkinByName("x")->GetBitmap("own", SkinPicture::kNormal)->MaxFrame(), 0);

    ImageSurface surface(40, 40);
    // Pairs of the frame asked for and the frame expected: 12 is past the end and shows 9, and -2
    // shows 0.
    for (const auto& [frame, shown] : {std::pair{3, 3}, std::pair{9, 9}, std::pair{12, 9}, std::pair{-2, 0}}) {
        // White is no frame's number, so a pixel the draw missed can't pass for a right one.
        surface.FillRect({0, 0, 40, 40}, 0xFFFFFF);
        picture->DrawFrame(surface, 0, 0, frame);
        EXPECT_EQ(surface.Pixel(5, 5), static_cast<std::uint32_t>(shown)) << "frame " << frame;
        EXPECT_EQ(surface.Pixel(39, 39), static_cast<std::uint32_t>(shown)) << "frame " << frame;
    }
}

TEST_F(Skins, TransparencyBlendsByItsValueAndTintByItsGreyLevel) {
    const std::uint32_t background = 0x204080;
    const std::uint32_t colour = 0xF0C020;
    SkinInfo stored = StoredSkin("alpha");
    stored.bitmaps.push_back(Picture("half", 1, 1, colour, 128));
    stored.bitmaps.push_back(Picture("grey", 1, 1, 0x406080));
    // Stored without transparency: the low byte is not read as one.
    auto opaque = Picture("opaque", 1, 1, colour);
    opaque->pixels[0] |= 0x80;
    stored.bitmaps.push_back(std::move(opaque));
    std::vector<SkinInfo> list;
    list.push_back(std::move(stored));
    manager.ReadSkins(list);
    Skin& skin = *manager.GetSkinByName("alpha");

    ImageSurface surface(1, 1);
    surface.FillRect({0, 0, 1, 1}, background);
    skin.GetBitmap("half", SkinPicture::kNormal)->Draw(surface, 0, 0, 1, 1, 0, 0);
    std::uint32_t half = 0;
    for (int shift : {0, 8, 16}) {
        // Each product is divided by 256 before the two are added. For green, 0xC0 gives 96 and
        // the background's 0x40 gives 32, together 0x80; the whole pixel comes to 0x888050.
        half |= (Channel(colour, shift) * 128 / 256 + Channel(background, shift) * 128 / 256) << shift;
    }
    EXPECT_EQ(surface.Pixel(0, 0), half);

    surface.FillRect({0, 0, 1, 1}, background);
    skin.GetBitmap("opaque", SkinPicture::kNormal)->Draw(surface, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(surface.Pixel(0, 0), colour);

    // Grey level (0x40 + 0x60 + 0x80) / 3 = 0x60 as the coverage of the tint.
    surface.FillRect({0, 0, 1, 1}, background);
    const std::uint32_t tint = 0x00FF00;
    skin.GetBitmap("grey", SkinPicture::kTint)->DrawTinted(surface, 0, 0, 1, 1, 0, 0, tint);
    std::uint32_t tinted = 0;
    for (int shift : {0, 8, 16}) {
        // Here the sum is divided once, and the division comes before the shift. For green, (96 *
        // 255 + 160 * 64) / 256 = 135, or 0x87. The tint has no red or blue, so those are the
        // background's at 160 / 256, and the pixel is 0x148750.
        tinted |= (0x60 * Channel(tint, shift) + (256 - 0x60) * Channel(background, shift)) / 256 << shift;
    }
    EXPECT_EQ(surface.Pixel(0, 0), tinted);
}

// The 3 x 2 picture has one white corner, so white should appear where x is a multiple of 3 and y
// a multiple of 2, such as (3, 2) and (6, 4). Pixel (4, 3) is inside the tile that starts at (3,
// 2). Drawn once, the picture covers x 0 to 2 and y 0 to 1, and the rest stays 0.
TEST_F(Skins, BackgroundsTileAtFrameMultiplesUnlessTheirDescriptionSaysOnce) {
    SkinInfo stored = StoredSkin("back");
    auto tiled = Picture("tiled", 3, 2, 0x111111);
    tiled->pixels[0] = SkinPixel::Encode(0xFFFFFF, 0);  // marks each tile's corner
    auto once = std::make_unique<CAnimBitmap>(*tiled);
    once->name = "once";
    once->responseMode = 1;  // "tiled false"
    stored.bitmaps.push_back(std::move(tiled));
    stored.bitmaps.push_back(std::move(once));
    std::vector<SkinInfo> list;
    list.push_back(std::move(stored));
    manager.ReadSkins(list);
    Skin& skin = *manager.GetSkinByName("back");
    for (const char* name : {"tiled", "once"}) {
        ImageSurface surface(7, 5);
        // The clip starts at (1, 1), yet the tiles still count from the surface's origin: a grid
        // starting at the clip would put no white corner at (3, 2).
        surface.Clip({1, 1, 7, 5});
        skin.GetBitmap(name, SkinPicture::kBackground)->PaintBackground(surface);
        const bool tiles = std::string(name) == "tiled";
        EXPECT_EQ(surface.Pixel(0, 0), 0u) << name;  // outside the clip box
        EXPECT_EQ(surface.Pixel(3, 2), tiles ? 0xFFFFFFu : 0u) << name;
        EXPECT_EQ(surface.Pixel(6, 4), tiles ? 0xFFFFFFu : 0u) << name;
        EXPECT_EQ(surface.Pixel(1, 1), 0x111111u) << name;
        EXPECT_EQ(surface.Pixel(4, 3), tiles ? 0x111111u : 0u) << name;
    }
}

// Each case spoils one thing in a sound 4 x 4 picture of 16 pixels, then asks for it from a new
// manager, so no earlier picture or message affects the result.
TEST_F(Skins, HostilePicturesGiveAMessageAndNoPicture) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(CAnimBitmap&);
    };
    const Case cases[] = {
        {"frame height 0", [](CAnimBitmap& b) { b.frameSize = {4, 0}; }},
        {"frame wider than picture", [](CAnimBitmap& b) { b.frameSize = {5, 4}; }},
        {"fewer pixels than the size", [](CAnimBitmap& b) { b.pixels.resize(3); }},
        {"more pixels than the size", [](CAnimBitmap& b) { b.pixels.resize(100); }},
        {"negative size", [](CAnimBitmap& b) { b.width = -4; }},
        {"huge size", [](CAnimBitmap& b) { b.width = b.height = 1 << 30; }},
    };
    for (const Case& c : cases) {
        SkinManager fresh;
        SkinInfo stored = StoredSkin("default");
        auto bad = Picture("bad", 4, 4, 0x808080);
        c.spoil(*bad);
        stored.bitmaps.push_back(std::move(bad));
        std::vector<SkinInfo> list;
        list.push_back(std::move(stored));
        fresh.ReadSkins(list);
        // Cleared after reading and before the lookup, so both messages counted below come from
        // asking for the picture.
        messages.texts.clear();
        EXPECT_EQ(fresh.GetSkinByName("default")->GetBitmap("bad", SkinPicture::kNormal), nullptr) << c.what;
        ASSERT_EQ(messages.texts.size(), 2u) << c.what << ": " << testing::PrintToString(messages.texts);
        // Finding the text at position 0 means the message starts with it; the reason that follows
        // is left open, as it differs by case.
        EXPECT_EQ(messages.texts[0].rfind("Skin 'default': the picture 'bad' ", 0), 0u) << messages.texts[0];
    }

    // A picture named with a folder is left out when the skin is read.
    SkinManager fresh;
    SkinInfo stored = StoredSkin("default");
    stored.bitmaps.push_back(Picture("../knob", 1, 1, 0));
    stored.bitmaps.push_back(Picture("c:knob", 1, 1, 0));
    std::vector<SkinInfo> list;
    list.push_back(std::move(stored));
    // Here the messages are cleared before reading, since reading is what reports these names. The
    // count is checked ahead of the lookup, which could add a message of its own.
    messages.texts.clear();
    fresh.ReadSkins(list);
    EXPECT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(fresh.GetSkinByName("default")->GetBitmap("../knob", SkinPicture::kNormal), nullptr);
}

TEST_F(Skins, FontCategoriesGiveTheirFontAndColourInScreenOrder) {
    SkinInfo stored = StoredSkin("fonts");
    auto label = std::make_unique<SkinFontInfo>();
    label->category = "control_label";
    label->face = "Arial";
    label->size = 11;
    label->colour = 0x0000FF;  // Windows order: red
    stored.fonts.push_back(std::move(label));
    std::vector<SkinInfo> list;
    list.push_back(std::move(stored));
    manager.ReadSkins(list);
    Skin& skin = *manager.GetSkinByName("fonts");
    const Skin::TextStyle style = skin.GetTextStyle("control_label");
    EXPECT_EQ(style.colour, 0xFF0000u);
    EXPECT_EQ(style.font.Face(), "Arial");
    EXPECT_EQ(style.font.PixelHeight(), 11);
    // "tty" is stored in none of the skins read, so the built-in font comes back, marked by its
    // empty category.
    const SkinFontInfo& builtIn = skin.GetFont("tty");
    EXPECT_EQ(builtIn.face, "System");
    EXPECT_EQ(builtIn.size, 12);
    EXPECT_EQ(builtIn.colour, 0xFFFFFF);
    EXPECT_EQ(builtIn.category, "");
    // The red and blue bytes change places and green stays: 0x12 and 0x56 swap around 0x34.
    EXPECT_EQ(RgbFromWindowsColour(0x123456), 0x563412u);
}

TEST(FontCache, TheTwelfthFontEvictsTheFirstAndAHitStaysWhereItIs) {
    FontCache cache;
    // Sizes 10 to 20 are eleven fonts, which fill the cache without evicting one.
    for (int size = 10; size < 21; ++size) cache.Get("Arial", size);
    EXPECT_EQ(cache.Size(), 11u);
    // A hit on the oldest does not move it to the front.
    const GfxFont* oldest = &cache.Get("Arial", 10);
    EXPECT_EQ(&cache.Get("Arial", 10), oldest);
    // Size 10 goes although it was used a moment ago: eviction follows the order in which fonts
    // were added, not their last use.
    cache.Get("Arial", 21);
    EXPECT_EQ(cache.Size(), 11u);
    EXPECT_FALSE(cache.Holds("Arial", 10));
    EXPECT_TRUE(cache.Holds("Arial", 11));
    EXPECT_TRUE(cache.Holds("Arial", 21));
    // Faces are told apart case-sensitively.
    cache.Get("arial", 21);
    EXPECT_FALSE(cache.Holds("Arial", 11));
    EXPECT_TRUE(cache.Holds("arial", 21));
}

}  // namespace
