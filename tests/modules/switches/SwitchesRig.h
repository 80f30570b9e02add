#pragma once
// Engines for the switch and panel-value modules: a patch built as a document and played by
// its own engine (the way the plug-in builds it, spares included), and test units that feed
// a unit a signal given sample by sample or record the list values it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/QvEngine.h"
#include "engine/core/ug_base.h"
#include "shell/CQuorvelAppBase.h"
#include "support/PatchBuilder.h"

// The rig's classes live in their own namespace: test files of other module families define
// helpers of the same names, and two classes of one name in one program are one class to the
// linker.
namespace switches_test {

/// A signal given as a function of the sample time: running, and static from `staticFrom` on
/// (the function must then stay constant), when the source says so at that time.
class SignalSource : public ug_base {
public:
    ug_base* Create() override { return new SignalSource; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        SetProcess(&SignalSource::Play);
        plug(0)->TransmitState(clock, ST_RUN);
    }
    void Play(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) out[offset + i] = signal(clock + static_cast<std::uint32_t>(i));
        if (plug(0)->state == ST_RUN && clock + static_cast<std::uint32_t>(count) > staticFrom) {
            plug(0)->TransmitState(std::max(clock, staticFrom), ST_STOP);
        }
    }

    std::function<float(std::uint32_t)> signal = [](std::uint32_t) { return 0.0f; };
    std::uint32_t staticFrom = std::numeric_limits<std::uint32_t>::max();
    float* out = nullptr;
};

/// Records each list value that reaches it, with its time, when it differs from the last.
class ListSink : public ug_base {
public:
    struct Change {
        std::uint32_t time;
        short value;
    };

    ug_base* Create() override { return new ListSink; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(value, "In", DR_IN, "0"); }
    void Open() override {
        ug_base::Open();
        SetProcess(&ListSink::SleepIfIdle);
    }
    void OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept override {
        if (changes.empty() || changes.back().value != value) changes.push_back({time, value});
    }
    std::vector<short> Values() const {
        std::vector<short> values;
        for (const Change& c : changes) values.push_back(c.value);
        return values;
    }

    short value = 0;
    std::vector<Change> changes;
};

/// Units placed by hand in a running engine, for what no patch module can make: a signal
/// given sample by sample.
class UnitFixture : public EngineFixture {
protected:
    static constexpr int kBlock = 32;

    explicit UnitFixture(float sampleRate = EngineContext::kDefaultSampleRate) : EngineFixture(kBlock, sampleRate) {}

    /// A running signal into the input, from a source that runs before every other unit.
    SignalSource& Feed(UPlug* input, std::function<float(std::uint32_t)> signal) {
        auto& source = Add<SignalSource>(100);
        source.signal = std::move(signal);
        EXPECT_TRUE(ug_base::Connect(source.plug(0), input));
        return source;
    }
    /// Runs whole blocks until the clock has reached `time`.
    void RunUntil(std::uint32_t time) {
        while (master.Now() < time) master.Run(kBlock);
    }
};

/// The same for a table of cases, each run in an engine of its own.
template <class Case>
class UnitFixtureWithParam : public UnitFixture, public ::testing::WithParamInterface<Case> {
protected:
    using UnitFixture::UnitFixture;
};

/// A patch played without a host, one engine block per step, so that every output buffer
/// holds exactly the block just rendered. The application's folder (the patch's folder) is
/// the one given.
class PatchRig {
public:
    static constexpr int kBlock = 32;

    explicit PatchRig(const std::string& folder = {}) : app_(folder) {}
    ~PatchRig() { Stop(); }
    PatchRig(const PatchRig&) = delete;
    PatchRig& operator=(const PatchRig&) = delete;

    void Start() {
        engine_ = QvEngine::BuildEngine(*patch.Document().root, &app_, app_.SampleRate(), kBlock);
        if (!engine_) throw std::runtime_error("the patch did not build");
        engine_->Start();
    }
    /// Closes and destroys the engine: the units' threads have ended when this returns.
    void Stop() {
        if (!engine_) return;
        engine_->RootUnit().Close();
        engine_.reset();
    }
    void RunBlocks(int blocks) {
        for (int i = 0; i < blocks; ++i) engine_->Master().Run(kBlock);
    }
    /// The block an output of the module's unit holds.
    static std::vector<float> Block(const CUG& module, int plug) {
        const float* samples = module.unit->plug(plug)->GetSamplePtr();
        return {samples, samples + kBlock};
    }
    /// A new value for an input the patch does not connect, as the panel would set it.
    static void Change(const CUG& module, const std::string& plug, const std::string& text) {
        module.unit->FindPlug(plug)->SetValueFromString(text);
    }

    PatchBuilder patch;

private:
    struct App : CQuorvelAppBase {
        explicit App(const std::string& folder) { moduleDirectory = folder; }
        bool StartUp() override { return true; }
        CQuorvelDocBase* Document() override { return nullptr; }
    };

    App app_;
    std::unique_ptr<QvEngine> engine_;
};

} // namespace switches_test
