#pragma once
#include <memory>

#include "platform/gfx/ImageSurface.h"

class CQuorvelDocBase;

/// The panel a patch shows in its editor, drawn without any display: the panel of the
/// patch's first container at the size the patch stores, with the skins it carries.
class PanelPicture {
public:
    /// The panel of `document`. A patch without a panel size takes its container's panel
    /// rectangle; one without a container gives an empty (black) panel.
    static std::unique_ptr<ImageSurface> Draw(const CQuorvelDocBase& document);
};
