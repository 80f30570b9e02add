/*
 * Builds a module's panel content according to its document class. PopulateVisual adds the title
 * row, then tries a dynamic_cast to one class after another; a cast that succeeds hands the
 * module, as its own type, to the builder for that kind, which fills the same frame. A module that
 * matches none of them keeps just its title row.
 */
#include "editor/controls/PopulateVisual.h"

#include "document/model/CPlug2.h"
#include "document/model/CUG.h"
#include "document/model/HostedPluginDocument.h"
#include "document/model/ModuleDocuments.h"
#include "editor/controls/CMyTextLabel.h"
#include "editor/controls/KeyboardPanel.h"
#include "editor/controls/LevelPanel.h"
#include "editor/controls/ListPanel.h"
#include "editor/controls/SliderPanel.h"
#include "editor/controls/TextPanel.h"
#include "editor/displays/AddDisplay.h"
#include "editor/displays/EnvelopeEditor.h"
#include "editor/displays/FreqAnalyserDisplay.h"
#include "editor/displays/FreqResponseDisplay.h"
#include "editor/displays/GenProgDisplay.h"
#include "editor/displays/SamplePlayerDisplay.h"
#include "editor/displays/ScopeDisplay.h"
#include "editor/displays/TerminalDisplay.h"
#include "editor/displays/VoltMeterDisplay.h"
#include "editor/displays/WaveShapeEditor.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/vsthost/PopulateVstPlugin.h"

namespace {

/// The module's name, centred over its controls; a module whose "Show Title On Panel" is "0"
/// keeps the row with an empty label instead.
void AddTitle(CUG& module, Ctl_Wnd& frame) {
    const CPlug2* show = module.FindPlug("Show Title On Panel");
    // Only the exact text "0" hides the title. A module without the plug shows it, and so does one
    // whose text is "00".
    if (show != nullptr && show->ValueText() == "0") {
        frame.AddControl(new CMyTextLabel("   ", CMyTextLabel::kTransparent));
        return;
    }
    auto* title = new CMyTextLabel(module.title, CMyTextLabel::kTransparent | CMyTextLabel::kCentred);
    // The real title is given the module as its document object; the blank label above is not.
    title->SetDocObject(&module);
    frame.AddControl(title);
}

}  // namespace

void PopulateVisual(CUG& module, Ctl_Wnd& frame) {
    AddTitle(module, frame);
    // The tests are separate rather than an else chain, so a module class derived from two of
    // these would get both contents, in the order of the lines.
    if (auto* keyboard = dynamic_cast<Ctl_Keyboard2*>(&module)) PopulateKeyboard(*keyboard, frame);
    if (auto* envelope = dynamic_cast<Ctl_Env_Edit*>(&module)) PopulateEnvelopeEditor(*envelope, frame);
    if (auto* shaper = dynamic_cast<Ctl_WaveShape*>(&module)) PopulateWaveShapeEditor(*shaper, frame);
    if (auto* slider = dynamic_cast<Ctl_Slider*>(&module)) PopulateSlider(*slider, frame);
    if (auto* list = dynamic_cast<Ctl_Combo*>(&module)) PopulateCombo(*list, frame);
    // Lights and meters share one builder and differ only in the skin picture passed to it.
    if (auto* light = dynamic_cast<Ctl_LED*>(&module)) PopulateLevel(*light, "led", frame);
    if (auto* meter = dynamic_cast<Ctl_PeakMeter*>(&module)) PopulateLevel(*meter, "bar_graph1", frame);
    if (auto* text = dynamic_cast<Ctl_Text*>(&module)) PopulateText(*text, frame);
    if (auto* plugin = dynamic_cast<Ctl_VST_Plugin*>(&module)) PopulateVstPlugin(*plugin, frame);
    // The remaining kinds go through the AddDisplay template, whose type argument names the
    // display to make.
    if (auto* scope = dynamic_cast<Ctl_Scope*>(&module)) AddDisplay<ScopeDisplay>(*scope, frame);
    if (auto* analyser = dynamic_cast<Ctl_FreqAn*>(&module)) AddDisplay<FreqAnalyserDisplay>(*analyser, frame);
    if (auto* response = dynamic_cast<Ctl_FreqResp*>(&module)) AddDisplay<FreqResponseDisplay>(*response, frame);
    if (auto* volts = dynamic_cast<Ctl_VoltMeter*>(&module)) AddDisplay<VoltMeterDisplay>(*volts, frame);
    if (auto* terminal = dynamic_cast<Ctl_tty*>(&module)) AddDisplay<TerminalDisplay>(*terminal, frame);
    if (auto* tool = dynamic_cast<Ctl_GenProg*>(&module)) AddDisplay<GenProgDisplay>(*tool, frame);
    if (auto* player = dynamic_cast<Ctl_SamplePlay2*>(&module)) AddDisplay<SamplePlayerDisplay>(*player, frame);
}
