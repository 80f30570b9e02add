#pragma once
#include <memory>

#include "editor/layout/Ctl_Wnd.h"
#include "editor/visual/CMyOwnerDrawn.h"

/// Adds a module's display to its frame, in a row of its own that takes all the room the
/// frame has for it.
template <class Display, class Module>
void AddDisplay(Module& module, Ctl_Wnd& frame) {
    auto* window = new CMyOwnerDrawn(std::make_unique<Display>(module), &module);
    window->SetFlags(VF_FILL_WIDTH | VF_FILL_HEIGHT, true);
    frame.AddControl(window);
}
