// Plays a careless host: untrusted bytes become a run of dispatcher calls, MIDI and audio blocks
// on one plug-in instance of a small polyphonic instrument with programs, in any order and with
// any numbers a host could pass (rates and block sizes no audio runs at, blocks longer than the
// declared size, indices outside every range, values that are not numbers, state chunks made of
// noise), always with buffers of the sizes the interface promises. Whatever the calls, the
// plug-in must neither crash nor touch memory it does not own.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/registry/ModuleRegistry.h"
#include "platform/os/MessageSink.h"
#include "platform/vst2/BlockEvents.h"
#include "shell/QvVst.h"
#include "support/InstrumentPatch.h"
#include "support/PatchBuilder.h"

namespace {

class SilentMessages : public MessageSink {
public:
    void Show(const std::string&, MessageIcon) override {}
};

VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// What every run shares: the module registry, held as a running plug-in holds it, a sink for
/// the messages, and the instrument, stored once.
struct Process {
    Process() {
        ModuleRegistry::Acquire();
        MessageSink::Install(&messages);
        PatchBuilder patch;
        BuildInstrumentPatch(patch);
        bytes = patch.Store();
    }
    ~Process() {
        MessageSink::Install(nullptr);
        ModuleRegistry::Release();
    }

    SilentMessages messages;
    std::vector<std::uint8_t> bytes;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// One plug-in instance and the host's side of its buffers.
class Session {
public:
    Session(const std::vector<std::uint8_t>& patch, FuzzedDataProvider& input) : input_(input) {
        bool failed = false;
        auto* plugin = new QvVst(&QuietHost, failed, LoadDocument(patch));
        if (failed) __builtin_trap(); // the instrument always loads: nothing would be tested
        effect_ = plugin->getAeffect();
    }
    ~Session() { Dispatch(effClose); }

    void Step() {
        switch (input_.ConsumeIntegralInRange(0, 13)) {
        case 0:
            Dispatch(effSetSampleRate, 0, 0, nullptr,
                     input_.PickValueInArray({44100.0f, 48000.0f, 8000.0f, 0.0f, -1.0f, kNaN, kInfinity, 1e12f}));
            break;
        case 1:
            Dispatch(effSetBlockSize, 0, input_.PickValueInArray({1, 64, 96, 100, 512, 4096, 0, -7}));
            break;
        case 2:
            Dispatch(effMainsChanged, 0, input_.ConsumeBool() ? 1 : 0);
            break;
        case 3:
            Block(input_.PickValueInArray({0, 1, 17, 64, 512, 4097}), input_.ConsumeBool());
            break;
        case 4:
            Events();
            break;
        case 5:
            effect_->setParameter(effect_, Index(effect_->numParams),
                                  input_.ConsumeBool() ? input_.ConsumeFloatingPoint<float>()
                                                       : input_.PickValueInArray({0.0f, 0.5f, 1.0f, -1.0f, 2.0f, kNaN}));
            break;
        case 6: {
            const int index = Index(effect_->numParams);
            volatile float value = effect_->getParameter(effect_, index);
            (void)value;
            for (const VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
                Text(opcode, index);
            }
            Dispatch(effCanBeAutomated, index);
            break;
        }
        case 7:
            Dispatch(effSetProgram, 0, Index(effect_->numPrograms));
            break;
        case 8: {
            std::string name = input_.ConsumeRandomLengthString(kVstMaxProgNameLen - 1);
            Dispatch(effSetProgramName, 0, 0, name.data());
            Text(effGetProgramName, 0);
            Text(effGetProgramNameIndexed, Index(effect_->numPrograms));
            Dispatch(effCopyProgram, Index(effect_->numPrograms));
            break;
        }
        case 9: {
            // A chunk the plug-in gave is taken back as it was.
            const bool program = input_.ConsumeBool();
            void* data = nullptr;
            const auto size = static_cast<VstInt32>(Dispatch(effGetChunk, program ? 1 : 0, 0, &data));
            if (data != nullptr && size > 0) {
                std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(data),
                                               static_cast<const std::uint8_t*>(data) + size);
                Dispatch(effSetChunk, program ? 1 : 0, size, copy.data());
            }
            break;
        }
        case 10: {
            std::vector<std::uint8_t> noise = input_.ConsumeBytes<std::uint8_t>(input_.ConsumeIntegralInRange(0, 600));
            Dispatch(effSetChunk, input_.ConsumeBool() ? 1 : 0, static_cast<VstIntPtr>(noise.size()), noise.data());
            break;
        }
        case 11: {
            std::string text = input_.ConsumeRandomLengthString(64);
            Dispatch(effCanDo, 0, 0, text.data());
            break;
        }
        case 12:
            for (const VstInt32 opcode : {effGetEffectName, effGetVendorString, effGetProductString}) Text(opcode, 0);
            Dispatch(effGetVstVersion);
            Dispatch(effGetPlugCategory);
            Dispatch(effGetTailSize);
            break;
        default: {
            VstPinProperties pin{};
            Dispatch(input_.ConsumeBool() ? effGetInputProperties : effGetOutputProperties,
                     Index(std::max(effect_->numInputs, effect_->numOutputs)), 0, &pin);
            Dispatch(effIdle);
            break;
        }
        }
    }

private:
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }
    /// An index in the range, or just outside it.
    int Index(int count) { return input_.ConsumeIntegralInRange(-2, count + 1); }
    /// A call that writes a text into a buffer of the size hosts give.
    void Text(VstInt32 opcode, VstInt32 index) {
        std::array<char, 256> buffer{};
        Dispatch(opcode, index, 0, buffer.data());
    }
    void Events() {
        events_.Clear();
        const int count = input_.ConsumeIntegralInRange(0, 8);
        for (int i = 0; i < count; ++i) {
            const std::uint8_t bytes[3] = {input_.ConsumeIntegral<std::uint8_t>(), input_.ConsumeIntegral<std::uint8_t>(),
                                           input_.ConsumeIntegral<std::uint8_t>()};
            events_.Add(input_.ConsumeIntegralInRange(-100, 5000), bytes);
        }
        Dispatch(effProcessEvents, 0, 0, events_.List());
    }
    void Block(int frames, bool replacing) {
        const auto length = static_cast<std::size_t>(frames);
        inputs_.assign(static_cast<std::size_t>(effect_->numInputs), std::vector<float>(length, 0.25f));
        outputs_.assign(static_cast<std::size_t>(effect_->numOutputs), std::vector<float>(length, 0.0f));
        std::vector<float*> in, out;
        for (auto& channel : inputs_) in.push_back(channel.data());
        for (auto& channel : outputs_) out.push_back(channel.data());
        (replacing ? effect_->processReplacing : effect_->process)(effect_, in.data(), out.data(), frames);
        for (const auto& channel : outputs_) {
            for (const float sample : channel) {
                if (std::isnan(sample)) __builtin_trap(); // the instrument never makes NaN
            }
        }
    }

    FuzzedDataProvider& input_;
    AEffect* effect_ = nullptr;
    BlockEvents events_{8};
    std::vector<std::vector<float>> inputs_, outputs_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Process process;
    FuzzedDataProvider input(data, size);
    Session session(process.bytes, input);
    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) session.Step();
    return 0;
}
