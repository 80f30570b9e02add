#include "editor/controls/TextPanel.h"

#include "document/model/CPlug2.h"
#include "document/model/ModuleDocuments.h"
#include "editor/controls/CMyBrowseButton.h"
#include "editor/controls/CMyEdit.h"
#include "editor/layout/CGroup.h"
#include "editor/layout/Ctl_Wnd.h"

namespace {

/// Whether the text goes to an input that takes a file name: such an input offers its file
/// type as its choices.
bool HoldsFileName(const Ctl_Text& text) {
    const CPlug2* out = text.FindPlug("Text Out");
    return out != nullptr && !out->ConnectedChoiceListText().empty();
}

}  // namespace

void PopulateText(Ctl_Text& text, Ctl_Wnd& frame) {
    auto* field = new CMyEdit();
    field->Watch(&text);
    field->SetTabIndex(1);
    if (!HoldsFileName(text)) {
        frame.AddControl(field);
        return;
    }
    auto* row = new CGroup();
    frame.AddControl(row);
    field->SetFlags(VF_OWNED | VF_FILL_WIDTH, true);
    row->AddChildAt(field, 0, 0);
    auto* browse = new CMyBrowseButton();
    browse->Watch(&text);
    browse->SetCompanion(field);
    browse->SetFlags(VF_OWNED, true);
    row->AddChildAt(browse, 0, 1);
}
