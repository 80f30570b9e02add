/*
 * Paints the panel of a patch's first container into a new in-memory picture, reading the skins
 * before the panel objects are built with them, then opening and painting the view.
 */
#include "tool/PanelPicture.h"

#include "document/model/CContainer.h"
#include "document/model/CQuorvelDocBase.h"
#include "editor/controls/PopulateVisual.h"
#include "editor/layout/PanelVisualFactory.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewBase.h"

std::unique_ptr<ImageSurface> PanelPicture::Draw(const CQuorvelDocBase& document) {
    const GfxRect area = CQuorvelViewBase::PanelArea(document);
    auto picture = std::make_unique<ImageSurface>(area.Width(), area.Height());
    CContainer* container = document.root != nullptr ? document.root->FirstContainerChild() : nullptr;
    // The picture already has its full size here, so the caller still gets a surface.
    if (container == nullptr) return picture;

    SkinManager skins;
    skins.ReadSkins(document.skins);
    CQuorvelViewBase root(skins);
    root.SetRect(area);
    root.BuildPanel(*container, PanelVisualFactory(skins, &PopulateVisual));
    root.Open();
    root.Paint(*picture);
    return picture;
}
