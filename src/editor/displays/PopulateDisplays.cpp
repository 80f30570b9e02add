/*
 * Picks the display for a module by its class at run time and puts it in a window in the module's
 * frame. The cast supplies the concrete module type, and Add builds the matching display from it.
 */
#include "editor/displays/PopulateDisplays.h"

#include <memory>

#include "document/model/ModuleDocuments.h"
#include "editor/displays/FreqAnalyserDisplay.h"
#include "editor/displays/FreqResponseDisplay.h"
#include "editor/displays/GenProgDisplay.h"
#include "editor/displays/SamplePlayerDisplay.h"
#include "editor/displays/ScopeDisplay.h"
#include "editor/displays/TerminalDisplay.h"
#include "editor/displays/VoltMeterDisplay.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/visual/CMyOwnerDrawn.h"

namespace {

/// The display in a row of its own, taking all the room the module's frame has for it.
template <class Display, class Module>
void Add(Module& module, Ctl_Wnd& frame) {
    // The window takes ownership of the display through the unique_ptr; the module is passed as a
    // plain pointer and is not handed over.
    auto* window = new CMyOwnerDrawn(std::make_unique<Display>(module), &module);
    window->SetFlags(VF_FILL_WIDTH | VF_FILL_HEIGHT, true);
    frame.AddControl(window);
}

}  // namespace

void PopulateDisplay(CUG& module, Ctl_Wnd& frame) {
    // The tests are independent: a null cast skips its line, and a module of none of these classes
    // leaves the frame untouched. A new kind of display needs its own line here.
    if (auto* scope = dynamic_cast<Ctl_Scope*>(&module)) Add<ScopeDisplay>(*scope, frame);
    if (auto* analyser = dynamic_cast<Ctl_FreqAn*>(&module)) Add<FreqAnalyserDisplay>(*analyser, frame);
    if (auto* response = dynamic_cast<Ctl_FreqResp*>(&module)) Add<FreqResponseDisplay>(*response, frame);
    if (auto* meter = dynamic_cast<Ctl_VoltMeter*>(&module)) Add<VoltMeterDisplay>(*meter, frame);
    if (auto* terminal = dynamic_cast<Ctl_tty*>(&module)) Add<TerminalDisplay>(*terminal, frame);
    if (auto* tool = dynamic_cast<Ctl_GenProg*>(&module)) Add<GenProgDisplay>(*tool, frame);
    if (auto* player = dynamic_cast<Ctl_SamplePlay2*>(&module)) Add<SamplePlayerDisplay>(*player, frame);
}
