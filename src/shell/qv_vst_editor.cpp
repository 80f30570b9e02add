/*
 * Ties the host's editor calls to the panel view of the patch. The constructor builds the view
 * from the loaded document and works out its size at once, so getRect can answer before any window
 * exists. The host's open, idle and close then drive the view, which shares the patch with the
 * plug-in's other work and is therefore opened, pumped and closed under the patch lock.
 */
#include "shell/qv_vst_editor.h"

#include "document/model/CQuorvelDocBase.h"
#include "editor/controls/PopulateVisual.h"
#include "editor/layout/PanelVisualFactory.h"
#include "shell/QvVst.h"

namespace {

// The empty list is static because a reference to it is returned when no document is loaded.
const std::vector<SkinInfo>& SkinsOf(QvVst& plugin) {
    static const std::vector<SkinInfo> none;
    const CQuorvelDocBase* document = plugin.app.Document();
    return document != nullptr ? document->skins : none;
}

GfxRect PanelAreaOf(QvVst& plugin) {
    const CQuorvelDocBase* document = plugin.app.Document();
    return document != nullptr ? CQuorvelViewBase::PanelArea(*document) : GfxRect{0, 0, 1, 1};
}

}  // namespace

qv_vst_editor::qv_vst_editor(QvVst& plugin)
    : AEffEditor(&plugin), view(skins, plugin.patchContainer, PanelAreaOf(plugin), PanelVisualFactory(skins, &PopulateVisual)) {
    skins.ReadSkins(SkinsOf(plugin));
    if (const CQuorvelDocBase* document = plugin.app.Document()) {
        view.SetAboutText({document->aboutText, document->productName});
    }
    // The rectangle starts at 0, 0, so the area's right and bottom edges serve as width and
    // height.
    const GfxRect area = view.GetRect();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(area.bottom);
    rect.right = static_cast<std::int16_t>(area.right);
}

qv_vst_editor::~qv_vst_editor() { view.Close(); }

bool qv_vst_editor::getRect(ERect** out) noexcept {
    *out = &rect;
    return true;
}

bool qv_vst_editor::open(void* parent) noexcept {
    AEffEditor::open(parent);
    auto& plugin = static_cast<QvVst&>(*effect);
    try {
        const auto lock = plugin.LockPatch();
        // The document takes the host's waiting values first, so that the panel opens on a patch
        // that is up to date.
        plugin.CatchUpHostValues();
        view.OpenIn(reinterpret_cast<std::uintptr_t>(parent));
    } catch (...) {
        // Out of memory: whatever was built is taken down again.
        view.Close();
    }
    return true;
}

void qv_vst_editor::close() noexcept {
    auto& plugin = static_cast<QvVst&>(*effect);
    const auto lock = plugin.LockPatch();
    view.Close();
    AEffEditor::close();
}

void qv_vst_editor::idle() noexcept {
    // A closed editor leaves the idle step to the plug-in's own idle calls.
    if (!IsOpen()) return;
    auto& plugin = static_cast<QvVst&>(*effect);
    try {
        const auto lock = plugin.LockPatch();
        // The patch moves on before the window is pumped, so that repainting comes after the
        // step's changes.
        plugin.IdleStep();
        view.Pump();
    } catch (...) {
        // Out of memory: the panel catches up at the next idle call.
    }
}
