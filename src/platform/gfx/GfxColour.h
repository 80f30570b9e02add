#pragma once
#include <cstdint>

/// Colours are 0x00RRGGBB inside the drawing layer. Patches and skins store Windows colour
/// values, 0x00BBGGRR: this turns one into the other (the conversion is its own inverse).
inline std::uint32_t RgbFromWindowsColour(std::uint32_t colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}
