#pragma once
#include <cairo.h>

#include "platform/gfx/GfxFont.h"

/// The cairo objects behind a GfxFont; only the cairo backend sees them.
struct GfxFont::Handle {
    ~Handle();
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* scaled = nullptr;
    double ascent = 0;
    int lineHeight = 0;
};
