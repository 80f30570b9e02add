#pragma once
// One module of the mixing family in a small running engine: its inputs fed by held levels,
// static or running, and its outputs recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/ug_base.h"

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
class MixingRig : public UnitRig {
public:
    static constexpr int kBlock = 30;

    /// The unit of a registered type, by name (so the type's registration is checked too).
    explicit MixingRig(const std::string& typeName) : UnitRig(kBlock), unit(PlaceType(typeName, 50)) {}
    explicit MixingRig(ug_base* unit) : UnitRig(kBlock), unit(Place(unit, 50)) {}

    /// Feeds an input from a source held at `level` (a sample value).
    LevelSource& Feed(const std::string& plug, float level, bool running = false) {
        auto& source = Add<LevelSource>(100 + static_cast<int>(sources.size()));
        source.level = level;
        source.running = running;
        EXPECT_TRUE(ug_base::Connect(source.plug(0), Plug(plug)));
        sources.push_back(&source);
        return source;
    }
    /// Sets an unconnected input or parameter as a patch would (volts for audio plugs).
    void Set(const std::string& plug, const std::string& text) {
        Plug(plug)->SetValueFromString(text);
    }
    /// Records an output.
    TestSink& Watch(UPlug* output) {
        auto& sink = Add<TestSink>(1);
        EXPECT_TRUE(ug_base::Connect(output, sink.plug(0)));
        return sink;
    }
    TestSink& Watch(const std::string& plug) { return Watch(Plug(plug)); }
    bool Listed() const { return UnitRig::Listed(unit); }
    UPlug* Plug(const std::string& name) {
        UPlug* plug = unit.FindPlug(name);
        EXPECT_NE(plug, nullptr) << name;
        return plug;
    }

    ug_base& unit;
    std::vector<LevelSource*> sources;
};
