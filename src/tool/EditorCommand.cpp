// `quorvel editor`: a small host window of our own around a plug-in's editor, for trying panels
// by hand and for tests that drive a panel with the mouse and keys.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/window/NativeWindow.h"
#include "tool/PluginHost.h"
#include "tool/ToolCommand.h"

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void RequestStop(int) { stopRequested.store(true); }

constexpr int kSampleRate = 44100;
constexpr int kBlock = 512;

/// Prints what the editor tells the host, a line each, at once: a test reads the lines while
/// the window is still open.
void PrintAutomation(VstInt32 opcode, VstInt32 index, float value) {
    if (opcode == audioMasterAutomate) {
        std::printf("automate %d %.6f\n", index, value);
    } else {
        std::printf("%s %d\n", opcode == audioMasterBeginEdit ? "begin edit" : "end edit", index);
    }
    std::fflush(stdout);
}

}  // namespace

int RunEditor(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        ReportError("editor takes one plug-in (see quorvel editor --help)");
        return kExitUsage;
    }
    const std::string& path = arguments[0];
    PluginHost host(path);
    AEffect* effect = host.Effect();
    if (effect == nullptr) {
        ReportError(path + ": " + host.Error());
        return kExitFailed;
    }
    if ((effect->flags & effFlagsHasEditor) == 0) {
        ReportError(path + ": the plug-in has no editor");
        return kExitFailed;
    }
    ERect* rect = nullptr;
    if (host.Dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        ReportError(path + ": the plug-in did not say how large its editor is");
        return kExitFailed;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const std::unique_ptr<NativeWindow> window = CreateTopWindow("quorvel editor: " + path, width, height);
    if (window == nullptr) {
        ReportError("no display to open a window on (is DISPLAY set?)");
        return kExitFailed;
    }

    host.OnAutomation(PrintAutomation);
    host.TransportState().sampleRate = kSampleRate;
    host.TransportState().blockSize = kBlock;
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    host.Dispatch(effSetBlockSize, 0, kBlock);
    host.Dispatch(effMainsChanged, 0, 1);
    host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window->Id()));
    std::printf("editor open %dx%d in window %lu\n", width, height, static_cast<unsigned long>(window->Id()));
    std::fflush(stdout);

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    PinBuffers inputs(effect->numInputs, kBlock);
    PinBuffers outputs(effect->numOutputs, kBlock);
    // Blocks follow the clock, as a sound card would ask for them; their output is dropped.
    const auto blockTime = std::chrono::microseconds(1000000LL * kBlock / kSampleRate);
    auto nextBlock = std::chrono::steady_clock::now();
    bool open = true;
    while (open && !stopRequested.load()) {
        for (const WindowEvent& event : window->Pump()) {
            if (event.kind == WindowEvent::Kind::CloseRequested || event.kind == WindowEvent::Kind::Gone) open = false;
        }
        for (auto now = std::chrono::steady_clock::now(); nextBlock <= now; nextBlock += blockTime) {
            effect->processReplacing(effect, inputs.pointers.data(), outputs.pointers.data(), kBlock);
            host.TransportState().samplePosition += kBlock;
        }
        host.Dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    host.Dispatch(effEditClose);
    host.Dispatch(effMainsChanged, 0, 0);
    std::printf("editor closed\n");
    return kExitOk;
}
