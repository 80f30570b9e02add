#pragma once
// One module of the mixing family in a small running engine: its inputs fed by held levels,
// static or running, and its outputs recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/registry/ModuleRegistry.h"
#include "engine/EngineFixture.h"
#include "engine/ug_base.h"
#include "engine/ug_container.h"

/// A level on an output: static (the state convention of modules: one block, then sleep), or
/// running, where a new level is taken up sample by sample without any state change, as a
/// varying signal would.
class LevelSource : public ug_base {
public:
    ug_base* Create() override { return new LevelSource; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        if (running) {
            SetProcess(&LevelSource::Running);
            plug(0)->TransmitState(clock, ST_RUN);
        } else {
            SetProcess(&LevelSource::Static);
        }
    }
    /// A new static level, sent on as a state change at the source's clock.
    void Change(float value) {
        Wake();
        level = value;
        SetProcess(&LevelSource::Static);
        ResetStaticCountdown();
        plug(0)->TransmitState(clock, ST_ONE_OFF);
    }
    void Running(int offset, int count) noexcept { std::fill_n(out + offset, count, level); }
    void Static(int offset, int count) noexcept {
        Running(offset, count);
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&LevelSource::SleepIfIdle);
    }

    float* out = nullptr;
    float level = 0.0f;
    bool running = false;
};

/// An engine around one unit. The block length is not a multiple of four, so stretches end
/// at every position of a quad.
class MixingRig {
public:
    static constexpr int kBlock = 30;

    /// The unit of a registered type, by name (so the type's registration is checked too).
    explicit MixingRig(const std::string& typeName) : MixingRig(MakeUnit(typeName)) {}

    explicit MixingRig(ug_base* unit) : unit(*unit) {
        ModuleRegistry::Acquire();
        EngineBlock::SetLength(kBlock);
        root_ = std::make_unique<ug_container>();
        root_->master = &master;
        root_->IoMod()->sortOrder = 1000;
        Place(unit, 50);
    }
    ~MixingRig() {
        root_.reset();
        EngineBlock::SetLength(EngineBlock::kDefaultLength);
        ModuleRegistry::Release();
    }
    MixingRig(const MixingRig&) = delete;
    MixingRig& operator=(const MixingRig&) = delete;

    /// Feeds an input from a source held at `level` (a sample value).
    LevelSource& Feed(const std::string& plug, float level, bool running = false) {
        auto* source = new LevelSource;
        source->level = level;
        source->running = running;
        Place(source, 100 + static_cast<int>(sources.size()));
        EXPECT_TRUE(ug_base::Connect(source->plug(0), Plug(plug)));
        sources.push_back(source);
        return *source;
    }
    /// Sets an unconnected input or parameter as a patch would (volts for audio plugs).
    void Set(const std::string& plug, const std::string& text) {
        Plug(plug)->SetValueFromString(text);
    }
    /// Records an output.
    TestSink& Watch(UPlug* output) {
        auto* sink = new TestSink;
        Place(sink, 1);
        EXPECT_TRUE(ug_base::Connect(output, sink->plug(0)));
        return *sink;
    }
    TestSink& Watch(const std::string& plug) { return Watch(Plug(plug)); }
    void Start() {
        master.StartMaster(root_.get());
        master.SetRunning(true);
    }
    void RunBlocks(int blocks) {
        for (int i = 0; i < blocks; ++i) master.Run(kBlock);
    }
    bool Listed() const {
        for (ug_base* u = master.RunList(); u; u = u->next) {
            if (u == &unit) return true;
        }
        return false;
    }
    UPlug* Plug(const std::string& name) {
        UPlug* plug = unit.FindPlug(name);
        EXPECT_NE(plug, nullptr) << name;
        return plug;
    }

    TestApp app;
    QvAudioMaster master{&app};
    ug_base& unit;
    std::vector<LevelSource*> sources;

private:
    static ug_base* MakeUnit(const std::string& typeName) {
        ModuleRegistry& registry = ModuleRegistry::Acquire();
        const Module_Info* type = registry.EntryByNumber(registry.FindNumberByName(typeName));
        ug_base* unit = type && type->unitFactory ? type->unitFactory() : nullptr;
        ModuleRegistry::Release();
        if (!unit) throw std::invalid_argument("no unit for " + typeName);
        return unit;
    }
    void Place(ug_base* unit, int sortOrder) {
        unit->master = &master;
        unit->sortOrder = sortOrder;
        unit->CreatePlugs();
        unit->SetupBuffers();
        root_->AddUnit(root_->LastVoice(), unit);
    }

    std::unique_ptr<ug_container> root_;
};
