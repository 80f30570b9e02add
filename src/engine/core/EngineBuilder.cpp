#include "engine/core/EngineBuilder.h"

#include <unordered_set>
#include <vector>

#include "document/model/CContainer.h"
#include "document/model/CControl.h"
#include "document/model/CLine2.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/SequencerScore.h"
#include "document/registry/ModuleRegistry.h"
#include "engine/core/ProcessingOrder.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/connector.h"
#include "engine/core/ug_base.h"
#include "engine/voices/AutomationOutput.h"
#include "engine/voices/ug_container.h"

namespace {

/// A container that directly holds a note source plays voices of its own; any other container
/// is merged into its parent.
bool HoldsNoteSource(const CContainer& container) {
    for (const auto& child : container.children) {
        if (child->moduleType && (child->moduleType->flags & MTF_NOTE_SOURCE)) return true;
    }
    return false;
}

/// Whether the module gets a unit: it is not muted, and its type has a unit and is not the
/// stand-in for a missing library.
bool BuildsUnit(const CUG& module) {
    const Module_Info* type = module.moduleType;
    return !module.mute && type && type->MakesUnits() && type->Key() != kMissingLibraryTypeKey;
}

/// Whether a plug will be connected in the engine: some connection leads to a module that
/// gets a unit. An input whose sources build no unit takes its stored value instead.
bool ConnectedInEngine(const CPlug2& plug) {
    for (const CLine2* line : plug.lines) {
        const CPlug2* far = line->OtherEnd(plug);
        if (far && far->owner && BuildsUnit(*far->owner)) return true;
    }
    return false;
}

/// Lets `to` take the source of `from`'s first connection: the connection goes, and every
/// connection of `to` is made again from that source instead.
void Bypass(UPlug* from, UPlug* to) {
    connector* first = from->connectors.front();
    to->proxy = first->from;
    delete first;
    ug_base::Reroute(to);
}

} // namespace

std::unique_ptr<ug_container> EngineBuilder::CreateRoot(CContainer& root) {
    ug_base* unit = CreateUG(root);
    auto* container = dynamic_cast<ug_container*>(unit);
    if (!container) {
        delete unit;
        return nullptr;
    }
    return std::unique_ptr<ug_container>(container);
}

ug_base* EngineBuilder::CreateUnitByName(const std::string& typeName, QvAudioMaster* master) {
    const ModuleRegistry* registry = ModuleRegistry::Current();
    const Module_Info* type =
        registry ? registry->EntryByNumber(registry->FindNumberByName(typeName)) : nullptr;
    if (!type) return nullptr;
    std::unique_ptr<ug_base> unit(type->CreateUnit());
    if (!unit) return nullptr;
    unit->master = master;
    unit->CreatePlugs();
    return unit.release();
}

ug_base* EngineBuilder::CreateUG(CUG& module) {
    // Owned here until the caller takes it: building the contents may run out of memory.
    std::unique_ptr<ug_base> unit(CreateUnit(module));
    auto* container = dynamic_cast<CContainer*>(&module);
    auto* containerUnit = dynamic_cast<ug_container*>(unit.get());
    if (container && containerUnit) {
        BuildContents(*container, *containerUnit);
    }
    return unit.release();
}

ug_base* EngineBuilder::CreateUnit(CUG& module) {
    if (!BuildsUnit(module)) {
        return nullptr;
    }
    // Owned here until it is returned: any step below may run out of memory.
    std::unique_ptr<ug_base> owned(module.moduleType->CreateUnit());
    if (!owned) {
        return nullptr; // an external library that gave no instance
    }
    ug_base* unit = owned.get();
    unit->master = &master_;
    // Every plug the type always has exists, in description order, whatever the document holds:
    // units find their plugs by position, and a damaged or old patch may lack some or list one
    // twice. The document's plugs are matched to them by description; spares follow.
    unit->CreatePlugs();
    InterfaceObjectArray list;
    unit->ListInterface(list);
    const auto& descriptions = list.Items();
    std::vector<int> fixedPlug(descriptions.size(), -1);
    for (std::size_t d = 0, k = 0; d < descriptions.size(); ++d) {
        if ((descriptions[d].flags & (IO_AUTODUPLICATE | IO_FROM_DOCUMENT_PLUG)) == 0) {
            fixedPlug[d] = static_cast<int>(k++);
        }
    }
    std::vector<bool> matched(static_cast<std::size_t>(unit->PlugCount()), false);
    for (const auto& plug : module.plugs) {
        if (plug->plugId >= descriptions.size()) {
            continue; // a plug the type does not have (damaged file): no unit plug
        }
        const InterfaceObject& description = descriptions[plug->plugId];
        if (const int k = fixedPlug[plug->plugId]; k >= 0) {
            if (!matched[static_cast<std::size_t>(k)]) {
                matched[static_cast<std::size_t>(k)] = true;
                unitPlugs_[plug.get()] = unit->plug(k);
            }
            continue;
        }
        const CPlug2* linked = plug->LinkedPlug();
        const bool unusedSpare = (description.flags & IO_AUTODUPLICATE) && plug->lines.empty() &&
                                 (!linked || linked->lines.empty());
        if (unusedSpare) continue;
        unitPlugs_[plug.get()] = unit->AddPlug(std::make_unique<UPlug>(
            unit, plug->Direction(), plug->DataType(), UPlug::FlagsOf(description) & ~UPF_MULTI_INPUT));
    }
    unit->documentModule = &module;
    unit->SetupBuffers();
    module.unit = unit;
    if (auto* control = dynamic_cast<CControl*>(&module)) {
        control->link = dynamic_cast<ControlLink*>(unit);
        control->SendValueToUnit(2); // the control's first value, taken at once
    }
    if (auto* selector = dynamic_cast<Ctl_PatchSel*>(&module)) {
        selector->link = dynamic_cast<PatchSelectLink*>(unit);
    }
    if (auto* sequencer = dynamic_cast<CPattSeq*>(&module)) {
        sequencer->sequencerLink = dynamic_cast<SequencerLink*>(unit);
        sequencer->PublishScore();
    }
    return owned.release();
}

void EngineBuilder::BuildContents(CContainer& container, ug_container& target) {
    std::vector<CUG*> built;
    for (const auto& child : container.children) {
        auto* module = dynamic_cast<CUG*>(child.get());
        if (!module) continue; // connections and panel objects
        auto* sub = dynamic_cast<CContainer*>(module);
        ug_base* unit;
        if (sub && !HoldsNoteSource(*sub)) {
            unit = CreateUnit(*sub);
            if (!unit) continue;
            target.AddUnit(target.LastVoice(), unit);
            BuildContents(*sub, target); // merged into the parent's voices
        } else {
            unit = CreateUG(*module);
            if (!unit) continue;
            target.AddUnit(target.LastVoice(), unit);
            if (module->moduleType->flags & MTF_MIDI_AUTOMATION) {
                if (ug_base* output = CreateAutomatorOutput(*unit, *module)) {
                    target.AddUnit(target.LastVoice(), output);
                    output->patchOwner = container.unit;
                    if (auto* owner = dynamic_cast<ug_container*>(container.unit)) {
                        owner->automator = unit;
                        owner->automatorOutput = dynamic_cast<AutomationOutput*>(output);
                    }
                }
            }
            if (module->moduleType->flags & MTF_IO_MOD) {
                // The inner ends of the container's plugs meet their outer ends.
                for (const auto& plug : module->plugs) {
                    UPlug* inner = UnitPlug(plug.get());
                    UPlug* outer = UnitPlug(plug->LinkedPlug());
                    if (inner && outer) {
                        inner->linkedPlug = outer;
                        outer->linkedPlug = inner;
                    }
                }
            }
        }
        unit->patchOwner = container.unit;
        ApplyStoredValues(*module);
        built.push_back(module);
    }
    for (const CUG* module : built) {
        ConnectOutputs(*module);
    }
    if (auto* owner = dynamic_cast<ug_container*>(container.unit); owner && owner->automatorOutput) {
        WireAutomation(container, *owner);
    }
}

ug_base* EngineBuilder::CreateAutomatorOutput(ug_base& automator, CUG& module) {
    std::unique_ptr<ug_base> output(CreateUnitByName("MIDI Automator Output", &master_));
    auto* sender = dynamic_cast<AutomationOutput*>(output.get());
    UPlug* automatorOut = automator.FindPlug("MIDI Out");
    UPlug* outputOut = output ? output->FindPlug("MIDI Out") : nullptr;
    if (!sender || !automatorOut || !outputOut) return nullptr;
    output->documentModule = &module;
    output->SetupBuffers();
    sender->SetAutomator(automator);
    automatorOut->proxy = outputOut;
    return output.release();
}

void EngineBuilder::WireAutomation(const CContainer& container, ug_container& owner) {
    // The control that picks the automator's channel must not move when that channel speaks.
    const CUG* channelSetter = nullptr;
    if (const CPlug2* channel = owner.automator->documentModule->FindPlug("Channel"); channel && !channel->lines.empty()) {
        const CPlug2* far = channel->lines.front()->OtherEnd(*channel);
        channelSetter = far ? far->owner : nullptr;
        if (channelSetter && channelSetter->unit && dynamic_cast<const CControl*>(channelSetter)) {
            if (UPlug* id = channelSetter->unit->FindPlug("MIDI Controller ID")) id->SetValueFromString("-1");
        }
    }
    UPlug* hiddenOut = owner.automator->FindPlug("Hidden Output");
    UPlug* hiddenIn = dynamic_cast<ug_base*>(owner.automatorOutput)->FindPlug("Hidden Input");
    if (!hiddenOut || !hiddenIn) return;
    for (const auto& child : container.children) {
        const auto* control = dynamic_cast<const CControl*>(child.get());
        if (!control || control == channelSetter || !control->unit || !control->IsAutomatable()) continue;
        UPlug* midiIn = control->unit->FindPlug("MIDI In");
        UPlug* midiOut = control->unit->FindPlug("MIDI Out");
        if (midiIn && midiOut) {
            ug_base::Connect(hiddenOut, midiIn);
            ug_base::Connect(midiOut, hiddenIn);
        }
    }
}

void EngineBuilder::ApplyStoredValues(const CUG& module) {
    std::unordered_set<const UPlug*> stored;
    for (const auto& plug : module.plugs) {
        UPlug* unitPlug = UnitPlug(plug.get());
        if (!unitPlug) continue;
        stored.insert(unitPlug);
        const int direction = plug->Direction();
        const bool unconnectedInput =
            (direction == DR_IN || direction == DR_PARAMETER) && !ConnectedInEngine(*plug);
        const bool valueOutput =
            direction == DR_OUT && (plug->Description().flags & IO_COPIES_DRIVEN_VALUE);
        if (unconnectedInput || valueOutput) {
            unitPlug->SetValueFromString(plug->valueText);
        }
    }
    // Inputs the document does not have (a damaged or old patch) take their defaults, so that
    // no input is left without a source.
    InterfaceObjectArray list;
    module.unit->ListInterface(list);
    int k = 0;
    for (const InterfaceObject& description : list.Items()) {
        if (description.flags & (IO_AUTODUPLICATE | IO_FROM_DOCUMENT_PLUG)) continue;
        UPlug* unitPlug = module.unit->plug(k++);
        if (!stored.count(unitPlug) && (unitPlug->direction == DR_IN || unitPlug->direction == DR_PARAMETER)) {
            unitPlug->SetValueFromString(description.defaultValue);
        }
    }
}

void EngineBuilder::ConnectOutputs(const CUG& module) {
    for (const auto& plug : module.plugs) {
        if (plug->Direction() != DR_OUT) continue;
        for (const CLine2* line : plug->lines) {
            const CPlug2* far = line->OtherEnd(*plug);
            if (!far || far->Direction() == DR_OUT) continue;
            UPlug* from = UnitPlug(plug.get());
            UPlug* to = UnitPlug(far);
            // A damaged file can store a plug of a module's own as a container plug that calls
            // itself an output; the units' plugs decide, so that no input becomes a source.
            if (!from || !to || from->direction != DR_OUT || to->direction == DR_OUT) continue;
            const CPlug2* farLinked = far->LinkedPlug();
            if (!farLinked || !farLinked->lines.empty()) {
                ug_base::Connect(from, to);
            }
        }
    }
}

void EngineBuilder::FinishEngine(ug_container& root) {
    RemoveBoundaries(root);
    ProcessingOrder::Sort(root);
    root.BuildVoices();
}

void EngineBuilder::RemoveBoundaries(ug_container& container) {
    for (const auto& voice : container.voices) {
        for (const auto& unit : voice->units) {
            if (auto* nested = dynamic_cast<ug_container*>(unit.get())) {
                RemoveBoundaries(*nested);
            }
        }
    }
    container.DecideVoices(); // once the nested containers are done
    for (int i = container.PlugCount() - 1; i >= 0; --i) {
        UPlug* outer = container.plug(i);
        UPlug* inner = outer->linkedPlug;
        if (!inner || outer->connectors.empty() || inner->connectors.empty()) continue;
        if (outer->direction == DR_OUT) {
            Bypass(inner, outer); // receivers outside now read the source inside
        } else if (outer->direction == DR_IN) {
            Bypass(outer, inner); // receivers inside now read the source outside
        }
    }
}

UPlug* EngineBuilder::UnitPlug(const CPlug2* plug) const {
    const auto found = unitPlugs_.find(plug);
    return found == unitPlugs_.end() ? nullptr : found->second;
}
