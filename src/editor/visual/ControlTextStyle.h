#pragma once
#include <string>

#include "editor/skins/Skin.h"

class CVisualOb;

/// The font and colour of text category `category` in `object`'s skin; without a skin the
/// built-in font ("System", 12 pixels, white), so that a control always has text to measure.
Skin::TextStyle ControlTextStyle(CVisualOb& object, const std::string& category);
