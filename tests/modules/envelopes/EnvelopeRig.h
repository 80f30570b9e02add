#pragma once
// One envelope unit in a small running engine: inputs fed by held levels that a test sets
// static or running at chosen sample times, the other inputs at their defaults, the output
// recorded sample by sample.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/events/ug_event.h"

/// A held level: static (one block of it, then sleep) or running, where it is written every
/// sample with the output marked ST_RUN although it does not change.
class HeldLevel : public ug_base {
public:
    ug_base* Create() override { return new HeldLevel; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        Hold(level, running);
    }
    /// Takes the level at the unit's clock, as a module handling an event would.
    void Hold(float value, bool run) noexcept {
        Wake();
        level = value;
        running = run;
        if (running) {
            SetProcess(&HeldLevel::Fill);
        } else {
            ResetStaticCountdown();
            SetProcess(&HeldLevel::FillStatic);
        }
        plug(0)->TransmitState(clock, running ? ST_RUN : ST_ONE_OFF);
    }
    /// The same, at a later sample time.
    void HoldAt(std::uint32_t time, float value) {
        pending.push_back({time, value});
        PostRunFunction(time, &HeldLevel::TakePending);
    }
    void Fill(int offset, int count) noexcept { std::fill_n(out + offset, count, level); }
    void FillStatic(int offset, int count) noexcept {
        Fill(offset, count);
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&HeldLevel::SleepIfIdle);
    }
    void TakePending() noexcept {
        Hold(pending.front().second, running);
        pending.erase(pending.begin());
    }

    float* out = nullptr;
    float level = 0.0f;
    bool running = false;
    std::vector<std::pair<std::uint32_t, float>> pending;
};

/// The envelope under test in an engine of its own, with its sources; `RunUntil` renders and
/// answers its output.
class EnvelopeRig : public UnitRig {
public:
    static constexpr int kBlock = 30; // stretches end at every position of a quad

    EnvelopeRig() : UnitRig(kBlock) {}

    /// Places the envelope, feeds the named inputs from held levels (volts; running when the
    /// name is in `running`) and gives every other input its value in `settings`, else its
    /// default.
    template <class Envelope>
    Envelope& Build(const std::map<std::string, float>& volts, const std::vector<std::string>& running = {},
                    const std::map<std::string, std::string>& settings = {}) {
        auto& unit = Place(new Envelope, 50);
        envelope = &unit;
        int order = 100;
        for (const auto& [name, value] : volts) {
            auto& source = Place(new HeldLevel, order++);
            source.level = 0.1f * value;
            source.running = std::find(running.begin(), running.end(), name) != running.end();
            ug_base::Connect(source.plug(0), unit.FindPlug(name));
            sources[name] = &source;
        }
        InterfaceObjectArray list;
        unit.ListInterface(list);
        for (std::size_t i = 0; i < list.Items().size(); ++i) {
            UPlug* p = unit.plug(static_cast<int>(i));
            if (p->direction != DR_OUT && p->dataType != DT_MIDI && p->connectors.empty()) {
                const auto setting = settings.find(list.Items()[i].name);
                p->SetValueFromString(setting != settings.end() ? setting->second : list.Items()[i].defaultValue);
            }
        }
        sink = &Place(new TestSink, 10);
        ug_base::Connect(unit.FindPlug("Signal Out"), sink->plug(0));
        return unit;
    }
    /// Changes a fed input (volts) at a sample time still to come; calls in time order.
    void SetAt(const std::string& input, std::uint32_t time, float value) {
        sources.at(input)->HoldAt(time, 0.1f * value);
    }
    /// Renders until `samples` have been rendered in all and answers the whole output.
    const std::vector<float>& RunUntil(std::size_t samples) {
        if (!started_) {
            Start();
            started_ = true;
        }
        master.Run(static_cast<int>(samples - sink->samples.size()));
        return sink->samples;
    }
    /// Whether the envelope is on the master's run list.
    bool EnvelopeListed() const { return Listed(*envelope); }

    ug_base* envelope = nullptr;
    TestSink* sink = nullptr;
    std::map<std::string, HeldLevel*> sources;

private:
    bool started_ = false;
};
