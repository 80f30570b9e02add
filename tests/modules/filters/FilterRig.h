#pragma once
// One filter of a registered type in a small running engine at a chosen sample rate: its inputs
// fed by recorded signals or held levels, its outputs recorded sample by sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/ug_base.h"

/// Plays a recorded signal (a running output; silence after its end) or holds a level (a
/// static output, with the usual one block and then sleep). Both can be switched to at the
/// source's clock, as a module handling an event would.
class SignalSource : public ug_base {
public:
    ug_base* Create() override { return new SignalSource; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        if (samples.empty()) {
            SetProcess(&SignalSource::Static);
        } else {
            start = clock;
            SetProcess(&SignalSource::Running);
            plug(0)->TransmitState(clock, ST_RUN);
        }
    }
    void Hold(float value) {
        Wake();
        level = value;
        SetProcess(&SignalSource::Static);
        ResetStaticCountdown();
        plug(0)->TransmitState(clock, ST_ONE_OFF);
    }
    void Play(std::vector<float> signal) {
        Wake();
        samples = std::move(signal);
        start = clock;
        SetProcess(&SignalSource::Running);
        plug(0)->TransmitState(clock, ST_RUN);
    }
    void Running(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) {
            const std::size_t n = clock - start + static_cast<std::uint32_t>(i);
            out[offset + i] = n < samples.size() ? samples[n] : 0.0f;
        }
    }
    void Static(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) out[offset + i] = level;
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&SignalSource::SleepIfIdle);
    }

    float* out = nullptr;
    float level = 0.0f;
    std::vector<float> samples;
    std::uint32_t start = 0;
};

/// An engine around one filter of a registered type (so its registration is checked too).
class FilterRig : public UnitRig {
public:
    static constexpr int kBlock = 64;

    explicit FilterRig(const std::string& typeName, float sampleRate = 44100.0f)
        : UnitRig(kBlock, sampleRate), rate(sampleRate), unit(&PlaceType(typeName, 50)) {}

    /// Feeds an input from a source that plays `signal`.
    SignalSource& Play(const std::string& plug, std::vector<float> signal) {
        SignalSource& source = Source(plug);
        source.samples = std::move(signal);
        return source;
    }
    /// Feeds an input from a source that holds `level` (a sample value).
    SignalSource& Hold(const std::string& plug, float level) {
        SignalSource& source = Source(plug);
        source.level = level;
        return source;
    }
    /// Sets an unconnected input as a patch would (volts for audio plugs).
    void Set(const std::string& plug, const std::string& text) { Plug(plug)->SetValueFromString(text); }
    TestSink& Watch(const std::string& plug) {
        auto& sink = Add<TestSink>(1);
        EXPECT_TRUE(ug_base::Connect(Plug(plug), sink.plug(0)));
        return sink;
    }
    /// Runs whole blocks until at least `samples` more samples are rendered.
    void Run(int samples) {
        for (int done = 0; done < samples; done += kBlock) master.Run(kBlock);
    }
    bool Listed() const { return UnitRig::Listed(*unit); }
    UPlug* Plug(const std::string& name) {
        UPlug* plug = unit->FindPlug(name);
        if (!plug) throw std::invalid_argument("no plug " + name);
        return plug;
    }

    float rate;
    ug_base* unit;

private:
    SignalSource& Source(const std::string& plug) {
        auto& source = Add<SignalSource>(100 + sources_++);
        EXPECT_TRUE(ug_base::Connect(source.plug(0), Plug(plug)));
        return source;
    }

    int sources_ = 0;
};

/// Deterministic white noise, uniform in [-amplitude, amplitude].
inline std::vector<float> Noise(std::size_t length, float amplitude = 0.5f, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> signal(length);
    for (float& x : signal) x = uniform(generator);
    return signal;
}

inline std::vector<float> Sine(std::size_t length, double hertz, double rate, float amplitude = 0.1f) {
    std::vector<float> signal(length);
    for (std::size_t n = 0; n < length; ++n) {
        signal[n] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * hertz * n / rate));
    }
    return signal;
}

/// 440 * 2^(volts - 5) Hz.
inline double OctaveHertz(double volts) { return 440.0 * std::exp2(volts - 5.0); }
