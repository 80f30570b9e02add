#pragma once
#include "editor/visual/CVisualOb.h"
#include "platform/gfx/GfxRect.h"

class CDocOb;

// The rectangles panel objects keep in the document, as the layout uses them.

/// Where `object` stands on its panel: its stored panel rectangle with every corner clamped
/// into a range no panel reaches (a damaged patch must neither overflow the arithmetic of the
/// layout nor make it allocate), right and bottom never before left and top. An empty stored
/// rectangle gives `extent` at (0, 0).
GfxRect StoredPanelRect(const CDocOb& object, CVisualOb::Extent extent);
/// Stores `rect` as the object's panel rectangle (its listeners hear of a change).
void StorePanelRect(CDocOb& object, const GfxRect& rect);
