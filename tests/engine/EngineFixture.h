#pragma once
// Small networks of units run by a real audio master, for tests of the engine's mechanics.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ug_base.h"
#include "support/UnitRig.h"

/// An audio source whose output the test sets: a static level, or a running one (the level
/// plus the sample's time, so every sample differs and shows where it came from).
class TestSource : public ug_base {
public:
    ug_base* Create() override { return new TestSource; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        SetProcess(&TestSource::Static);
    }
    /// Switches at the unit's clock, as a module handling an event would (waking it first, as
    /// that event would have).
    void SetStatic(float value) {
        Wake();
        level = value;
        SetProcess(&TestSource::Static);
        ResetStaticCountdown();
        plug(0)->TransmitState(clock, ST_ONE_OFF);
    }
    void SetRunning(float value) {
        Wake();
        level = value;
        SetProcess(&TestSource::Running);
        plug(0)->TransmitState(clock, ST_RUN);
    }
    void Static(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) out[offset + i] = level;
        staticWrites += count;
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&TestSource::SleepIfIdle);
    }
    void Running(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) out[offset + i] = level + static_cast<float>(clock + i);
    }

    void Mark() { marks.push_back(clock); }

    float* out = nullptr;
    float level = 0.0f;
    int staticWrites = 0;
    std::vector<std::uint32_t> marks;
};

/// Records what reaches it: every call of its process function and every state change, and
/// the samples of its input.
class TestSink : public ug_base {
public:
    struct Change {
        std::uint32_t time;
        state_type state;
        bool operator==(const Change&) const = default;
    };

    ug_base* Create() override { return new TestSink; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(in, "In", DR_IN, "0"); }
    void Open() override {
        ug_base::Open();
        SetProcess(&TestSink::Record);
    }
    void OnPlugStateChange(std::uint32_t time, connector*, state_type state) noexcept override {
        changes.push_back({time, state});
    }
    void Record(int offset, int count) noexcept {
        calls.emplace_back(offset, count);
        samples.insert(samples.end(), in + offset, in + offset + count);
    }

    void Mark() { marks.push_back(clock); }

    float* in = nullptr;
    std::vector<std::uint32_t> marks;
    std::vector<std::pair<int, int>> calls;
    std::vector<Change> changes;
    std::vector<float> samples;
};

/// A test around units placed by hand in a running engine, at the block length chosen by the
/// test.
class EngineFixture : public ::testing::Test, public UnitRig {
protected:
    explicit EngineFixture(int blockLength = 32, float sampleRate = EngineContext::kDefaultSampleRate)
        : UnitRig(blockLength, sampleRate) {}

    /// The unit that receives an input's connections now (an adder in front of it, or itself).
    static ug_base* Receiver(UPlug* input) { return input->LastProxy()->owner; }
};
