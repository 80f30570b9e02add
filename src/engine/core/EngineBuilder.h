#pragma once
// Builds the connected, ordered units of an engine from the document's tree of containers and
// modules.

#include <memory>
#include <string>
#include <unordered_map>

class CContainer;
class CPlug2;
class CUG;
class QvAudioMaster;
class UPlug;
class ug_base;
class ug_container;

/// Turns the document's tree of containers and modules into units: one unit per module, the
/// contents of containers without a note source merged into their parent's voice list,
/// connections made between the units, unconnected inputs given their stored values, container
/// boundaries removed, and every unit placed in the processing order.
class EngineBuilder {
public:
    explicit EngineBuilder(QvAudioMaster& master) : master_(master) {}

    /// The root's unit with every unit of the patch inside it, connected, with stored values
    /// applied; null when the root has no unit.
    std::unique_ptr<ug_container> CreateRoot(CContainer& root);
    /// Removes the container boundaries, decides which units play voices, places every unit in
    /// the processing order and builds the voices; throws QvException on a feedback path.
    void FinishEngine(ug_container& root);

    /// A unit of a registered type with its fixed plugs, or null when the type has no unit.
    static ug_base* CreateUnitByName(const std::string& typeName, QvAudioMaster* master);

private:
    ug_base* CreateUG(CUG& module);
    /// The unit of a module with a plug for each of the module's plugs (the ordinary steps).
    ug_base* CreateUnit(CUG& module);
    void BuildContents(CContainer& container, ug_container& target);
    void ApplyStoredValues(const CUG& module);
    void ConnectOutputs(const CUG& module);
    /// Builds the "MIDI Automator Output" beside an automator unit: connections to the
    /// automator's "MIDI Out" land on it. Null when the type has no unit.
    ug_base* CreateAutomatorOutput(ug_base& automator, CUG& module);
    /// Orders a container's automatable controls between its automator and the automator's
    /// output, and keeps the control that sets the automator's channel from being automated.
    void WireAutomation(const CContainer& container, ug_container& owner);
    void RemoveBoundaries(ug_container& container);

    UPlug* UnitPlug(const CPlug2* plug) const;

    QvAudioMaster& master_;
    std::unordered_map<const CPlug2*, UPlug*> unitPlugs_;
};
