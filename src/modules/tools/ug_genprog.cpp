/*
 * Opens two modules that process no signal: ug_genprog inspects its connections and the engine and
 * reports what it misses, and both units then leave processing to SleepIfIdle. The search for a
 * trigger climbs to the outermost container and recurses down from there.
 */
#include "modules/tools/ug_genprog.h"

#include "engine/core/UParameter.h"
#include "engine/core/connector.h"
#include "engine/voices/ug_container.h"

namespace {

/// Whether a unit of the container, or of a container inside it, is a "GenProg Trigger".
bool HoldsTrigger(const ug_container& container) {
    // Only the first voice is searched, and it is dereferenced unchecked, so a container needs at
    // least one voice by the time this runs.
    for (const auto& unit : container.voices.front()->units) {
        if (dynamic_cast<const ug_genprog_trigger*>(unit.get())) return true;
        if (const auto* inner = dynamic_cast<const ug_container*>(unit.get()); inner && HoldsTrigger(*inner)) {
            return true;
        }
    }
    return false;
}

} // namespace

void ug_genprog::ListInterface(InterfaceObjectArray& list) {
    list.Add(original_, "Original", DR_IN, "", "", IO_NOT_POLYPHONIC);
    list.Add(clone_, "Clone", DR_IN, "", "", IO_NOT_POLYPHONIC);
    list.Add(mode_, "Mode", DR_PARAMETER, "0", "Program,Compare");
}

void ug_genprog::Open() {
    ug_base::Open();
    SetProcess(&ug_genprog::SleepIfIdle);
    const auto& clone = plug(kClone)->connectors;
    // Only the first connection is examined; one that comes from a UParameter is a plain value and
    // does not count as a synth.
    const bool synthOnClone = !clone.empty() && dynamic_cast<const UParameter*>(clone.front()->from) == nullptr;
    if (!synthOnClone) {
        Report("GenProg needs a synth connected to 'Clone' input");
    }
    if (!EngineHasTrigger()) {
        Report("You need a 'GenProg Trigger unit' to trigger the two synths");
    }
}

bool ug_genprog::EngineHasTrigger() const {
    const ug_container* top = container;
    while (top && top->container) top = top->container;
    return top && HoldsTrigger(*top);
}

void ug_genprog_trigger::ListInterface(InterfaceObjectArray& list) {
    list.Add(toOriginal_, "MIDI Out(Original)", DR_OUT);
    list.Add(toClone_, "MIDI Out(Clone)", DR_OUT);
}

void ug_genprog_trigger::Open() {
    ug_base::Open();
    SetProcess(&ug_genprog_trigger::SleepIfIdle);
}
