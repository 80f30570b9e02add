// Drawing into a headless surface: pictures over a background by their opacity, coverage
// tinting, origin and clip box, text through the system's fonts, and PNG files.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gfx/ImageSurface.h"
#include "support/TempFolder.h"

namespace {

constexpr std::uint32_t kBackground = 0x40A0F0;

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

/// What the surface must show for a weighted picture pixel `over` with opacity `alpha`.
std::uint32_t Expected(std::uint32_t over, std::uint32_t alpha, std::uint32_t background) {
    const std::uint32_t t = 255 - alpha;
    std::uint32_t result = 0;
    // Channels are worked out one at a time. For 0x404040 at opacity 128, t is 127 and the lowest
    // channel becomes 64 + 240 * 127 / 256 = 64 + 119 = 183. A weighted colour is never larger
    // than its opacity, so the sum stays within 255 and carries nothing into the next channel.
    for (int shift : {0, 8, 16}) result |= (Channel(over, shift) + Channel(background, shift) * t / 256) << shift;
    return result;
}

/// A picture one pixel high whose pixels have the given opacities and colours already
/// weighted by them.
PixelImage Row(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& alphaAndColour) {
    PixelImage image{static_cast<int>(alphaAndColour.size()), 1, {}};
    for (const auto& [alpha, colour] : alphaAndColour) image.pixels.push_back(alpha << 24 | colour);
    return image;
}

TEST(ImageSurface, PicturesAddTheBackgroundWeightedByTheirTransparency) {
    ImageSurface surface(8, 2);
    surface.FillRect({0, 0, 8, 2}, kBackground);
    const PixelImage image = Row({{255, 0x123456}, {0, 0}, {128, 0x404040}, {1, 0x000001}, {200, 0x90A0B0}});
    surface.DrawImage(image, 2, 1, 5, 1, 0, 0);
    for (int x = 0; x < 5; ++x) {
        const std::uint32_t pixel = image.pixels[x];
        const std::uint32_t alpha = pixel >> 24;
        // Opacity 0 needs its own branch: the formula divides by 256 while t is 255, so it would
        // turn the background's 240 into 239, yet a transparent pixel must leave the background
        // exactly as it was.
        const std::uint32_t want = alpha == 255 ? pixel & 0xFFFFFF : alpha == 0 ? kBackground
                                                                                 : Expected(pixel & 0xFFFFFF, alpha, kBackground);
        EXPECT_EQ(surface.Pixel(2 + x, 1), want) << "pixel " << x;
    }
    EXPECT_EQ(surface.Pixel(1, 1), kBackground);
    EXPECT_EQ(surface.Pixel(7, 1), kBackground);
    EXPECT_EQ(surface.Pixel(3, 0), kBackground);

    // A copy takes the colours as they are, whatever their opacity.
    surface.CopyImage(image, 0, 0, 5, 1, 0, 0);
    // The picture's second pixel is transparent with colour 0. DrawImage leaves the background
    // there, while the copy overwrites it with black.
    EXPECT_EQ(surface.Pixel(1, 0), 0u);
    EXPECT_EQ(surface.Pixel(2, 0), 0x404040u);
}

TEST(ImageSurface, TintDrawsTheColourByCoverage) {
    ImageSurface surface(4, 1);
    surface.FillRect({0, 0, 4, 1}, kBackground);
    const CoverageImage coverage{4, 1, {0, 255, 128, 10}};
    const std::uint32_t tint = 0xFF8000;
    surface.DrawTinted(coverage, 0, 0, 4, 1, 0, 0, tint);
    EXPECT_EQ(surface.Pixel(0, 0), kBackground);
    EXPECT_EQ(surface.Pixel(1, 0), tint);
    // Only the partial levels go through the formula. At level 255 it would give (255 * 255 + 1 *
    // 64) / 256 = 254 for the top channel, but full coverage must show the exact tint, as checked
    // above.
    for (int x : {2, 3}) {
        const std::uint32_t g = coverage.levels[x];
        std::uint32_t want = 0;
        for (int shift : {0, 8, 16}) {
            // The division happens before the shift. At level 128 the channels are 159, 144 and
            // 120 from the top, giving 0x9F9078.
            want |= (g * Channel(tint, shift) + (256 - g) * Channel(kBackground, shift)) / 256 << shift;
        }
        EXPECT_EQ(surface.Pixel(x, 0), want) << "coverage " << g;
    }
}

TEST(ImageSurface, DrawingStaysInsideTheClipBoxAndTheSourcePicture) {
    ImageSurface surface(10, 10);
    PixelImage white{4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFF)};
    surface.Save();
    surface.Translate(3, 3);
    surface.Clip({0, 0, 2, 10});
    // The clip box is set and answered relative to the moved origin. Ten rows from y = 3 would
    // reach 13, but the surface ends at 10, so 7 remain.
    EXPECT_EQ(surface.ClipBox(), (GfxRect{0, 0, 2, 7}));
    // A part asked for beyond the picture's corner draws only what the picture has.
    surface.DrawImage(white, -1, 0, 6, 6, -1, 0);
    surface.Restore();
    EXPECT_EQ(surface.ClipBox(), (GfxRect{0, 0, 10, 10}));
    int lit = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // The picture is asked for from its column -1 at x = -1, so its column 0 falls on x =
            // 0, which is surface column 3. The clip leaves two columns and the picture has four
            // rows.
            const bool inside = x >= 3 && x < 5 && y >= 3 && y < 7;
            EXPECT_EQ(surface.Pixel(x, y), inside ? 0xFFFFFFu : 0u) << x << ", " << y;
            lit += inside;
        }
    }
    EXPECT_EQ(lit, 8);

    // An empty clip box draws nothing at all.
    surface.Clip({20, 20, 30, 30});
    EXPECT_TRUE(surface.ClipBox().IsEmpty());
    surface.FillRect({0, 0, 10, 10}, 0x00FF00);
    surface.Text(GfxFont::Create("Arial", 12), 0, 0, DrawContext::Align::Left, "MMM", 0xFFFFFF);
    // The rectangle would have covered this corner, and nothing drawn earlier touched it.
    EXPECT_EQ(surface.Pixel(0, 0), 0u);
}

TEST(ImageSurface, TextUsesTheNamedFaceOrItsStandIn) {
    const GfxFont font = GfxFont::Create("Arial", 20);
    const GfxFont::Extent size = font.AverageCharSize();
    EXPECT_GT(size.width, 5);
    EXPECT_LT(size.width, 20);
    EXPECT_GE(size.height, 20);
    EXPECT_GT(font.TextExtent("MMMM").width, font.TextExtent("MM").width);

    ImageSurface surface(100, 40);
    surface.Text(font, 50, 10, DrawContext::Align::Centre, "Hi", 0xFFFFFF);
    // Starts inside out, so the first lit pixel sets all four edges. If nothing is lit, the box
    // stays that way and the assertion below ends the test.
    GfxRect inked{100, 40, 0, 0};
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (surface.Pixel(x, y) == 0) continue;
            // Right and bottom are exclusive, hence the + 1.
            inked = {std::min(inked.left, x), std::min(inked.top, y), std::max(inked.right, x + 1),
                     std::max(inked.bottom, y + 1)};
        }
    }
    ASSERT_FALSE(inked.IsEmpty());
    EXPECT_GE(inked.top, 10);
    EXPECT_LE(inked.bottom, 10 + size.height);
    // Centred on x = 50 within a pixel or two of the glyphs' side bearings.
    EXPECT_NEAR((inked.left + inked.right) / 2.0, 50, 3);
}

/// Whether any pixel of `area` is not black.
bool Inked(const ImageSurface& surface, const GfxRect& area) {
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (surface.Pixel(x, y) != 0) return true;
        }
    }
    return false;
}

TEST(ImageSurface, TextThatIsNotUtf8IsShownAsQuestionMarksAndSpoilsNothing) {
    const GfxFont font = GfxFont::Create("Arial", 16);
    // A byte that belongs to no well-formed sequence counts as one question mark: the cut-off E2
    // 82 gives two, while the bracket after C3 survives. The zero byte is built by count because a
    // string made from a literal would end before it.
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF", "?"},           {"\xC3(", "?("},          {"\xE2\x82", "??"},
        {"\xC0\xAF", "??"},     {"\xED\xA0\x80", "???"}, {std::string(1, '\0'), "?"},
    };
    for (const auto& [bad, shown] : cases) {
        EXPECT_EQ(font.TextExtent(bad).width, font.TextExtent(shown).width) << testing::PrintToString(bad);
        ImageSurface surface(120, 40);
        surface.Text(font, 0, 0, DrawContext::Align::Left, bad + "x", 0xFFFFFF);
        // Neither the font nor the surface is disabled by the bad bytes.
        surface.Text(font, 60, 20, DrawContext::Align::Left, "Ok", 0xFFFFFF);
        EXPECT_TRUE(Inked(surface, {0, 0, 60, 20})) << testing::PrintToString(bad);
        EXPECT_TRUE(Inked(surface, {60, 20, 120, 40})) << testing::PrintToString(bad);
    }
    EXPECT_GT(font.TextExtent("\xC3\xA9t\xC3\xA9").width, 0);  // well-formed text is kept
}

TEST(ImageSurface, PngFilesKeepThePixelsAndEnlargeThem) {
    TempFolder folder;
    ImageSurface surface(3, 2);
    surface.FillRect({1, 0, 2, 1}, 0x123456);
    surface.FillRect({2, 1, 3, 2}, 0xFEDCBA);
    ASSERT_TRUE(surface.WritePng(folder.File("x.png"), 2));
    const ImageSurface::Picture read = ImageSurface::ReadPng(folder.File("x.png"));
    ASSERT_EQ(read.width, 6);
    ASSERT_EQ(read.height, 4);
    for (int y = 0; y < 4; ++y) {
        // Enlarging by 2 turns a surface pixel into a 2 by 2 block: file pixel (3, 1), at index 9,
        // must equal surface pixel (1, 0), which is 0x123456.
        for (int x = 0; x < 6; ++x) EXPECT_EQ(read.pixels[y * 6 + x], surface.Pixel(x / 2, y / 2)) << x << ", " << y;
    }
    EXPECT_FALSE(surface.WritePng(folder.File("no/such/folder/x.png")));
    // A file that cannot be read is reported by a width of 0.
    EXPECT_EQ(ImageSurface::ReadPng(folder.File("missing.png")).width, 0);
}

}  // namespace
