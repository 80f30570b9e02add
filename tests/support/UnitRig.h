#pragma once
// Units placed by hand in a small running engine of their own: the rig under every unit test
// and routine benchmark. It holds the process's module registry for its life (adders and
// registered types are made through it) and runs the engine at the block length and rate the
// caller chooses.
#include <memory>
#include <stdexcept>
#include <string>

#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/ug_base.h"
#include "engine/voices/ug_container.h"
#include "shell/CQuorvelAppBase.h"

/// The application side of a test engine: its message queue, refresh queue, tables and the
/// host's time information.
struct TestApp : CQuorvelAppBase {
    bool StartUp() override { return true; }
    CQuorvelDocBase* Document() override { return nullptr; }
    const VstTimeInfo* HostTimeInfo(int) noexcept override { return hostTime; }
    const VstTimeInfo* hostTime = nullptr;
};

class UnitRig {
public:
    explicit UnitRig(int blockLength, float sampleRate = EngineContext::kDefaultSampleRate)
        : master(&app, sampleRate, blockLength), root(std::make_unique<ug_container>()) {
        root->master = &master;
        root->IoMod()->sortOrder = 1000; // value sources run before everything they feed
    }
    ~UnitRig() { root.reset(); }
    UnitRig(const UnitRig&) = delete;
    UnitRig& operator=(const UnitRig&) = delete;

    /// Places a new unit (taking it over) at a position of the processing order: higher runs
    /// earlier.
    /// `spares` plugs of the type's auto-duplicating description follow the plugs it always
    /// has, as the engine builder adds the connected spares of a patch's module.
    template <class Unit>
    Unit& Place(Unit* unit, int sortOrder, int spares = 0) {
        unit->master = &master;
        unit->sortOrder = sortOrder;
        unit->CreatePlugs();
        AddSpares(*unit, spares);
        unit->SetupBuffers();
        root->AddUnit(root->LastVoice(), unit);
        return *unit;
    }
    template <class Unit>
    Unit& Add(int sortOrder) {
        return Place(new Unit, sortOrder);
    }
    /// A unit of the registered type with this name (so the type's registration is checked
    /// too); throws std::invalid_argument when there is none.
    ug_base& PlaceType(const std::string& typeName, int sortOrder, int spares = 0) {
        return PlaceType(held_.registry.FindNumberByName(typeName), sortOrder, spares);
    }
    /// The same for registry entry `typeNumber`.
    ug_base& PlaceType(int typeNumber, int sortOrder, int spares = 0) {
        const Module_Info* type = held_.registry.EntryByNumber(typeNumber);
        if (!type || !type->unitFactory) throw std::invalid_argument("no unit for type " + std::to_string(typeNumber));
        return Place(type->unitFactory(), sortOrder, spares);
    }
    /// Opens every unit and lets the engine run.
    void Start() {
        master.StartMaster(root.get());
        master.SetRunning(true);
    }
    void RunBlocks(int blocks) {
        for (int i = 0; i < blocks; ++i) master.Run(BlockLength());
    }
    int BlockLength() const noexcept { return master.Context().BlockLength(); }
    /// Whether the unit is on the master's run list.
    bool Listed(const ug_base& unit) const {
        for (ug_base* u = master.RunList(); u; u = u->next) {
            if (u == &unit) return true;
        }
        return false;
    }

private:
    static void AddSpares(ug_base& unit, int spares) {
        if (spares == 0) return;
        InterfaceObjectArray list;
        unit.ListInterface(list);
        for (const InterfaceObject& description : list.Items()) {
            if (description.flags & IO_AUTODUPLICATE) {
                for (int i = 0; i < spares; ++i) {
                    unit.AddPlug(std::make_unique<UPlug>(&unit, description.direction, description.dataType,
                                                         UPlug::FlagsOf(description) & ~UPF_MULTI_INPUT));
                }
                return;
            }
        }
        throw std::invalid_argument("the unit has no auto-duplicating plug");
    }

    /// Taken before anything else, given back after everything.
    struct HeldRegistry {
        HeldRegistry() : registry(ModuleRegistry::Acquire()) {}
        ~HeldRegistry() { ModuleRegistry::Release(); }
        ModuleRegistry& registry;
    };
    HeldRegistry held_;

public:
    TestApp app;
    QvAudioMaster master;
    std::unique_ptr<ug_container> root;
};
