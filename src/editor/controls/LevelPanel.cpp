/*
 * Ties a skin picture to a level module through a parameter mapper and adds it, disabled, to the
 * module's frame.
 */
#include "editor/controls/LevelPanel.h"

#include <memory>

#include "document/model/ModuleDocuments.h"
#include "editor/binding/control_mapper.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/layout/Ctl_Wnd.h"

void PopulateLevel(CLevelControl& control, const char* bitmap, Ctl_Wnd& frame) {
    auto* light = new CMyBmpCtrl(bitmap, false);
    light->SetMapper(std::make_unique<control_mapper_bmc_param>(*light, &control));
    light->SetFlags(VF_DISABLED, true);
    frame.AddControl(light);
}
