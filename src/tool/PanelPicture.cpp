#include "tool/PanelPicture.h"

#include <algorithm>

#include "document/model/CContainer.h"
#include "document/model/CQuorvelDocBase.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CMyView.h"
#include "editor/visual/CQuorvelViewBase.h"

std::unique_ptr<ImageSurface> PanelPicture::Draw(const CQuorvelDocBase& document) {
    CContainer* container = document.root != nullptr ? document.root->FirstContainerChild() : nullptr;
    int width = document.panelWidth;
    int height = document.panelHeight;
    if ((width <= 0 || height <= 0) && container != nullptr) {
        width = container->panelRect.right - container->panelRect.left;
        height = container->panelRect.bottom - container->panelRect.top;
    }
    // A panel larger than any screen is a damaged patch, not a picture to allocate.
    constexpr int kLargest = 4096;
    auto picture = std::make_unique<ImageSurface>(std::clamp(width, 1, kLargest), std::clamp(height, 1, kLargest));
    if (container == nullptr) return picture;

    SkinManager skins;
    skins.ReadSkins(document.skins);
    CQuorvelViewBase root(skins);
    const GfxRect area{0, 0, picture->Width(), picture->Height()};
    root.SetRect(area);
    // Panel controls join the surface as later parts of the editor draw them.
    auto* surface = new CMyView(*container, skins, nullptr);
    root.AddOwnedChild(surface, true);
    surface->SetRect(area);
    root.Open();
    root.Paint(*picture);
    return picture;
}
