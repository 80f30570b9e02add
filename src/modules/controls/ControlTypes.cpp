// The panel controls: sliders, list and text entries, control plugs and the obsolete switches.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/controls/ug_combobox.h"
#include "modules/controls/ug_control_plugs.h"
#include "modules/controls/ug_obsolete.h"
#include "modules/controls/ug_slider.h"
#include "modules/controls/ug_text_entry.h"

// Each call binds a type number and a name to the factory that makes its unit. Numbers 23, 24 and
// 33 share ug_obsolete, so a change to that class reaches Switch, Switch2 and Button alike; the
// others have a class of their own.
void RegisterControlTypes(ModuleRegistry& registry) {
    registry.BindUnit(5, "Slider", &UnitFactory<ug_slider>);
    registry.BindUnit(6, "Text Entry", &UnitFactory<ug_text_entry>);
    registry.BindUnit(7, "List Entry", &UnitFactory<ug_combobox>);
    registry.BindUnit(23, "Switch", &UnitFactory<ug_obsolete>);
    registry.BindUnit(24, "Switch2", &UnitFactory<ug_obsolete>);
    registry.BindUnit(33, "Button", &UnitFactory<ug_obsolete>);
    registry.BindUnit(121, "Control Plugs", &UnitFactory<ug_control_plugs>);
}
