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
#include "editor/displays/EnvelopeEditor.h"
#include "editor/displays/WaveShapeEditor.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/vsthost/PopulateVstPlugin.h"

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
    if (auto* envelope = dynamic_cast<Ctl_Env_Edit*>(&module)) PopulateEnvelopeEditor(*envelope, frame);
    if (auto* shaper = dynamic_cast<Ctl_WaveShape*>(&module)) PopulateWaveShapeEditor(*shaper, frame);
    if (auto* slider = dynamic_cast<Ctl_Slider*>(&module)) PopulateSlider(*slider, frame);
    if (auto* list = dynamic_cast<Ctl_Combo*>(&module)) PopulateCombo(*list, frame);
    if (auto* light = dynamic_cast<Ctl_LED*>(&module)) PopulateLevel(*light, "led", frame);
    if (auto* meter = dynamic_cast<Ctl_PeakMeter*>(&module)) PopulateLevel(*meter, "bar_graph1", frame);
    if (auto* text = dynamic_cast<Ctl_Text*>(&module)) PopulateText(*text, frame);
    if (auto* plugin = dynamic_cast<Ctl_VST_Plugin*>(&module)) PopulateVstPlugin(*plugin, frame);
}
