/*
 * Turns a face name and pixel height into a cairo font and measures text with it. Create asks
 * fontconfig for the closest face, scales it without hinting and stores the line measures in a
 * handle that copies of the font share. The measuring methods read that handle, so they need a
 * font made by Create.
 */
#include "platform/gfx/GfxFont.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/GfxFontHandle.h"
#include "platform/gfx/WellFormedUtf8.h"

GfxFont::Handle::~Handle() {
    if (scaled != nullptr) cairo_scaled_font_destroy(scaled);
    if (face != nullptr) cairo_font_face_destroy(face);
}

GfxFont GfxFont::Create(const std::string& face, int pixelHeight) {
    GfxFont font;
    font.face_ = face;
    font.pixelHeight_ = pixelHeight;
    font.handle_ = std::make_shared<Handle>();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // At least 1 here and in the scale matrix below, because cairo cannot use a font matrix of
    // scale 0; PixelHeight still reports the number asked for.
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, std::max(1, pixelHeight));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    // Without any match cairo still draws with its built-in face.
    font.handle_->face = match != nullptr ? cairo_ft_font_face_create_for_pattern(match)
                                          : cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                                       CAIRO_FONT_WEIGHT_NORMAL);
    // The cairo face keeps what it needs of the pattern, so the match can be released here.
    if (match != nullptr) FcPatternDestroy(match);

    cairo_matrix_t size;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&size, std::max(1, pixelHeight), std::max(1, pixelHeight));
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey anti-aliasing without hinting: the same text gives the same pixels everywhere.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    font.handle_->scaled = cairo_scaled_font_create(font.handle_->face, &size, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font.handle_->scaled, &extents);
    font.handle_->ascent = extents.ascent;
    // Only the line height is rounded; the ascent keeps its fraction for placing the baseline.
    font.handle_->lineHeight = static_cast<int>(std::lround(extents.ascent + extents.descent));
    return font;
}

GfxFont::Extent GfxFont::TextExtent(const std::string& text) const {
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(handle_->scaled, WellFormedUtf8(text).c_str(), &extents);
    // The advance, unlike the inked width, also counts spaces at the end of the text.
    return {static_cast<int>(std::lround(extents.x_advance)), handle_->lineHeight};
}

GfxFont::Extent GfxFont::AverageCharSize() const {
    const Extent eight = TextExtent("8");
    const Extent em = TextExtent("M");
    // Whole-number division drops the half: widths 7 and 10 give 8.
    return {(eight.width + em.width) / 2, (eight.height + em.height) / 2};
}
