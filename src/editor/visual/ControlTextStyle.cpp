/*
 * Takes a control's text style from its skin, which by default is found through its parents, so an
 * object outside any tree gets the fallback.
 */
#include "editor/visual/ControlTextStyle.h"

#include "editor/visual/CVisualOb.h"

Skin::TextStyle ControlTextStyle(CVisualOb& object, const std::string& category) {
    if (Skin* skin = object.GetSkin()) return skin->GetTextStyle(category);
    return {GfxFont::Create("System", 12), 0xFFFFFF};
}
