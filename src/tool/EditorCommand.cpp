// `quorvel editor`: a small host window of our own around a plug-in's editor, for trying panels
// by hand and for tests that drive a panel with the mouse and keys and hear what it plays.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "platform/window/NativeWindow.h"
#include "tool/PluginHost.h"
#include "tool/ToolCommand.h"
#include "tool/WaveFile.h"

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

struct EditorOptions {
    std::string plugin;
    std::string waveOut;
    std::string midiOut;
};

/// Reads the command line; answers the reason when it is wrong.
std::optional<EditorOptions> ParseArguments(const std::vector<std::string>& arguments, std::string& problem) {
    EditorOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--wave-out" || argument == "--midi-out") {
            if (i + 1 == arguments.size()) {
                problem = argument + " needs a value";
                return std::nullopt;
            }
            (argument == "--wave-out" ? options.waveOut : options.midiOut) = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            problem = "unknown option " + argument;
            return std::nullopt;
        } else if (options.plugin.empty()) {
            options.plugin = argument;
        } else {
            problem = "editor takes one plug-in";
            return std::nullopt;
        }
    }
    if (options.plugin.empty()) {
        problem = "editor takes one plug-in";
        return std::nullopt;
    }
    return options;
}

/// Writes the MIDI the plug-in sends as it comes, a line each: the sample time, the status
/// byte in hexadecimal and the two data bytes. Each line is flushed, so that a test reads the
/// notes while the window is still open.
class MidiList {
public:
    explicit MidiList(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}
    ~MidiList() {
        if (file_ != nullptr) std::fclose(file_);
    }
    MidiList(const MidiList&) = delete;
    MidiList& operator=(const MidiList&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    /// Writes what arrived since the last call.
    void Take(const std::vector<PluginHost::ReceivedMidi>& received) {
        for (; written_ < received.size(); ++written_) {
            const PluginHost::ReceivedMidi& m = received[written_];
            std::fprintf(file_, "%.0f %02x %d %d\n", m.samplePosition, m.bytes[0], m.bytes[1], m.bytes[2]);
        }
        std::fflush(file_);
    }

private:
    std::FILE* file_;
    std::size_t written_ = 0;
};

}  // namespace

int RunEditor(const std::vector<std::string>& arguments) {
    std::string problem;
    const std::optional<EditorOptions> options = ParseArguments(arguments, problem);
    if (!options) {
        ReportError(problem + " (see quorvel editor --help)");
        return kExitUsage;
    }
    const std::string& path = options->plugin;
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

    std::unique_ptr<WaveFile> wave;
    std::unique_ptr<MidiList> midi;
    try {
        if (!options->waveOut.empty()) {
            if (effect->numOutputs < 1) {
                ReportError(path + ": the plug-in has no audio outputs to write");
                return kExitFailed;
            }
            wave = std::make_unique<WaveFile>(options->waveOut, effect->numOutputs, kSampleRate,
                                              WaveSampleFormat::Float32);
        }
    } catch (const WaveFileError& error) {
        ReportError(error.what());
        return kExitFailed;
    }
    if (!options->midiOut.empty()) {
        midi = std::make_unique<MidiList>(options->midiOut);
        if (!midi->IsOpen()) {
            ReportError(options->midiOut + ": cannot write the file");
            return kExitFailed;
        }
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
    // Blocks follow the clock, as a sound card would ask for them, with silent inputs; their
    // output is kept only when asked for.
    const auto blockTime = std::chrono::microseconds(1000000LL * kBlock / kSampleRate);
    auto nextBlock = std::chrono::steady_clock::now();
    bool open = true;
    bool failed = false;
    while (open && !stopRequested.load()) {
        for (const WindowEvent& event : window->Pump()) {
            if (event.kind == WindowEvent::Kind::CloseRequested || event.kind == WindowEvent::Kind::Gone) open = false;
        }
        for (auto now = std::chrono::steady_clock::now(); nextBlock <= now; nextBlock += blockTime) {
            effect->processReplacing(effect, inputs.pointers.data(), outputs.pointers.data(), kBlock);
            host.TransportState().samplePosition += kBlock;
            if (wave != nullptr && !failed) {
                try {
                    wave->Write(outputs.pointers.data(), kBlock);
                } catch (const WaveFileError& error) {
                    ReportError(error.what());
                    failed = true;
                }
            }
        }
        if (midi != nullptr) midi->Take(host.MidiReceived());
        host.Dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    host.Dispatch(effEditClose);
    host.Dispatch(effMainsChanged, 0, 0);
    if (wave != nullptr && !failed) {
        try {
            wave->Close();
        } catch (const WaveFileError& error) {
            ReportError(error.what());
            failed = true;
        }
    }
    std::printf("editor closed\n");
    return failed ? kExitFailed : kExitOk;
}
