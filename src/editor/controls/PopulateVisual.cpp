#include "editor/controls/PopulateVisual.h"

#include "document/model/CPlug2.h"
#include "document/model/CUG.h"
#include "document/model/ModuleDocuments.h"
#include "editor/controls/CMyTextLabel.h"
#include "editor/controls/KeyboardPanel.h"
#include "editor/displays/PopulateDisplays.h"
#include "editor/layout/Ctl_Wnd.h"

namespace {

/// The module's name, centred over its controls; a module whose "Show Title On Panel" is "0"
/// keeps the row with an empty label instead.
void AddTitle(CUG& module, Ctl_Wnd& frame) {
    const CPlug2* show = module.FindPlug("Show Title On Panel");
    if (show != nullptr && show->ValueText() == "0") {
        frame.AddControl(new CMyTextLabel("   ", CMyTextLabel::kTransparent));
        return;
    }
    auto* title = new CMyTextLabel(module.title, CMyTextLabel::kTransparent | CMyTextLabel::kCentred);
    title->SetDocObject(&module);
    frame.AddControl(title);
}

}  // namespace

void PopulateVisual(CUG& module, Ctl_Wnd& frame) {
    AddTitle(module, frame);
    if (auto* keyboard = dynamic_cast<Ctl_Keyboard2*>(&module)) PopulateKeyboard(*keyboard, frame);
    PopulateDisplay(module, frame);
}
