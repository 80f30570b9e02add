// The pattern sequencers.
#include "modules/ModuleCatalogue.h"

#include "document/registry/ModuleRegistry.h"
#include "modules/sequencers/ug_step_sequencer.h"

// Both numbers bind the same engine class, so a change to ug_step_sequencer reaches the drum
// sequencer as well.
void RegisterSequencerTypes(ModuleRegistry& registry) {
    registry.BindUnit(44, "Step Sequencer", &UnitFactory<ug_step_sequencer>);
    registry.BindUnit(46, "Drum Sequencer", &UnitFactory<ug_step_sequencer>);
}
