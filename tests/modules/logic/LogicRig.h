#pragma once
// One module of the logic family in a small running engine: its inputs fed by signals given
// sample by sample, running or static, and its outputs recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/ug_base.h"

// Test files of other families define helpers of the same names; two classes of one name in
// one program are one class to the linker.
namespace logic_test {

using Signal = std::function<float(std::uint32_t)>;

/// A signal given as a function of the sample time (in sample values, 1.0 = 10 V). A running
/// source says so once; a static one sends ST_ONE_OFF at each sample where the value changes,
/// as a module whose output steps now and then does.
class SignalSource : public ug_base {
public:
    ug_base* Create() override { return new SignalSource; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        SetProcess(&SignalSource::Play);
        if (running) plug(0)->TransmitState(clock, ST_RUN);
    }
    void Play(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t time = clock + static_cast<std::uint32_t>(i);
            out[offset + i] = signal(time);
            if (!running && time > 0 && !(signal(time) == signal(time - 1))) {
                plug(0)->TransmitState(time, ST_ONE_OFF);
            }
        }
    }

    Signal signal;
    bool running = false;
    float* out = nullptr;
};

/// A level given in volts that changes to other levels at given sample times.
inline Signal Steps(float volts, std::vector<std::pair<std::uint32_t, float>> changes = {}) {
    return [volts, changes](std::uint32_t time) {
        float v = volts;
        for (const auto& [at, to] : changes) {
            if (time >= at) v = to;
        }
        return 0.1f * v;
    };
}

/// Rising edges (5 V for 3 samples, else 0 V) at the given times.
inline Signal Pulses(std::vector<std::uint32_t> times) {
    return [times](std::uint32_t time) {
        for (std::uint32_t at : times) {
            if (time >= at && time < at + 3) return 0.5f;
        }
        return 0.0f;
    };
}

/// An engine around one unit of a registered type. The block length is by default not a
/// multiple of four, so stretches end at every position of a quad.
class LogicRig : public UnitRig {
public:
    static constexpr int kBlock = 30;

    /// The unit of the registered type with this name, or of registry entry `typeNumber`.
    template <class Type>
    explicit LogicRig(const Type& type, int spares = 0, int blockLength = kBlock)
        : UnitRig(blockLength), unit(PlaceType(type, 50, spares)) {}

    SignalSource& Feed(UPlug* input, Signal signal, bool running) {
        auto& source = Add<SignalSource>(100 + sources_++);
        source.signal = std::move(signal);
        source.running = running;
        EXPECT_TRUE(ug_base::Connect(source.plug(0), input));
        return source;
    }
    SignalSource& Feed(const std::string& plug, Signal signal, bool running) {
        return Feed(Plug(plug), std::move(signal), running);
    }
    /// Records an output.
    TestSink& Watch(UPlug* output) {
        auto& sink = Add<TestSink>(1);
        EXPECT_TRUE(ug_base::Connect(output, sink.plug(0)));
        return sink;
    }
    TestSink& Watch(const std::string& plug) { return Watch(Plug(plug)); }
    /// Sets an unconnected input as a patch would (volts).
    void Set(const std::string& plug, const std::string& text) { Plug(plug)->SetValueFromString(text); }
    /// Gives every input left unconnected its default, as a patch does, and lets the engine
    /// run.
    void Start() {
        InterfaceObjectArray list;
        unit.ListInterface(list);
        int k = 0;
        for (const InterfaceObject& description : list.Items()) {
            if (description.flags & (IO_AUTODUPLICATE | IO_FROM_DOCUMENT_PLUG)) continue;
            UPlug* plug = unit.plug(k++);
            if (plug->direction == DR_IN && plug->connectors.empty()) plug->SetValueFromString(description.defaultValue);
        }
        UnitRig::Start();
    }
    /// Runs whole blocks until `samples` samples have been rendered.
    void RunUntil(std::uint32_t samples) {
        while (master.Now() < samples) master.Run(BlockLength());
    }
    bool Listed() const { return UnitRig::Listed(unit); }
    UPlug* Plug(const std::string& name) {
        UPlug* plug = unit.FindPlug(name);
        EXPECT_NE(plug, nullptr) << name;
        return plug;
    }

    ug_base& unit;

private:
    int sources_ = 0;
};

} // namespace logic_test
