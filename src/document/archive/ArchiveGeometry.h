#pragma once
// The rectangle and point types of stored patches, laid out exactly as the stream holds them.

#include <cstdint>

// Rectangles, points and sizes are stored as their integers in declaration order, so the stored
// form is exactly these layouts copied as they are.
struct ArchiveRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ArchiveRect&) const = default;
};

// A point (x, y) or a size (width, height): both are two integers in the stream.
struct ArchivePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ArchivePoint&) const = default;
};

static_assert(sizeof(ArchiveRect) == 16 && sizeof(ArchivePoint) == 8);
