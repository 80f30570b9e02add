#pragma once
#include <cstdint>

#include "platform/gfx/DrawContext.h"

/// The colours and frames of the panel's plain controls (buttons, fields, lists, track bars),
/// drawn the same way by all of them.
namespace control_painting {

constexpr std::uint32_t kFace = 0xE0E0E0;
constexpr std::uint32_t kField = 0xFFFFFF;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kGreyText = 0x808080;
constexpr std::uint32_t kLight = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0x808080;
constexpr std::uint32_t kSelection = 0x3060C0;
constexpr std::uint32_t kSelectedText = 0xFFFFFF;

/// A one-pixel frame around `rect`: light above and left and dark below and right when
/// raised, the other way round when sunken.
void DrawBevel(DrawContext& dc, const GfxRect& rect, bool raised);
/// A filled triangle pointing up or down, centred in `rect`.
void DrawArrow(DrawContext& dc, const GfxRect& rect, bool up, std::uint32_t colour);

}  // namespace control_painting
