#pragma once
// One hosted VST 2 plug-in: its library, its record, and every call the rest of the system makes
// to it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/DynamicLibrary.h"
#include "platform/vst2/Vst2.h"

class VST_HostApp;

/// Takes the MIDI a hosted plug-in sends while it processes: one call per message, already
/// checked, `delta` samples into the processing call (0 <= delta < its length).
class VST_MidiSink {
public:
    virtual void ReceiveMidi(int delta, const unsigned char (&data)[3]) noexcept = 0;

protected:
    ~VST_MidiSink() = default;
};

/// A hosted VST 2 plug-in. Loading, program names, parameters' texts and chunks belong to the
/// user-interface thread; processing, events and parameter changes by MIDI to the audio thread.
/// Every operation does nothing (and answers 0 or an empty text) while no plug-in is loaded, so
/// a module whose library failed still builds a silent unit.
///
/// Every call into the plug-in runs with denormals flushed and puts the thread's floating-point
/// mode back afterwards: plug-ins that set it for themselves and leave it set would otherwise
/// change it for the host's thread.
///
/// The plug-in's calls back reach the wrapper through its own record (`AEffect::resvd1`, which
/// belongs to the host), or, during the entry call before there is a record, through a slot of
/// the loading thread: never through a list shared by every instance.
class VST_Wrapper {
public:
    /// At most this many audio inputs and outputs are used; more is no plug-in we can host.
    static constexpr int kMaxPins = 128;
    /// Parameter names are cut here, and at their first byte that is zero or negative.
    static constexpr std::size_t kParameterNameLength = 20;
    /// A parameter's display text and label are cut to what a 36-byte buffer holds.
    static constexpr std::size_t kParameterTextLength = 35;
    /// The plug-in's name is cut to what a host's buffer for it holds.
    static constexpr std::size_t kEffectNameLength = kVstMaxEffectNameLen - 1;
    /// Program names are cut here, both read and written.
    static constexpr std::size_t kProgramNameLength = 50;
    /// Programs and parameters beyond these counts are not used.
    static constexpr int kMaxPrograms = 1024;
    static constexpr int kMaxParams = 16384;
    /// Events one processing call may send; further ones are dropped.
    static constexpr int kMaxSentEvents = 1024;

    explicit VST_Wrapper(VST_HostApp& owner);
    ~VST_Wrapper();
    VST_Wrapper(const VST_Wrapper&) = delete;
    VST_Wrapper& operator=(const VST_Wrapper&) = delete;

    /// Loads and opens the library at `path` (a loaded one is unloaded first) and reads its
    /// program names. A library that does not load, has no entry point, or whose entry gives no
    /// plug-in record is reported to the user and leaves the wrapper empty; answers success.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const noexcept { return effect_ != nullptr; }
    const std::string& Path() const noexcept { return path_; }

    // The plug-in's record.
    int NumPrograms() const noexcept;
    int NumParams() const noexcept;
    int NumInputs() const noexcept;
    int NumOutputs() const noexcept;
    int Flags() const noexcept;
    int UniqueId() const noexcept;
    /// The number of parameters the module shows and stores: the record's count, except for
    /// plug-ins known to misreport it.
    int ParameterCount() const;
    /// The plug-in's own name, else its library's file name without folder and extension.
    std::string PluginName() const;

    // Programs.
    void SetProgram(int program);
    int GetProgram() const;
    /// The name of program `program` as read at load or set since; empty when there is none.
    std::string ProgramName(int program) const;
    /// Names the current program (kept, and passed to the plug-in).
    void SetProgramName(const std::string& name);

    // Parameters.
    std::string ParameterName(int index) const;
    /// The parameter's value as the plug-in shows it, and its unit.
    std::string ParameterDisplay(int index) const;
    std::string ParameterLabel(int index) const;
    float GetParameter(int index) const noexcept;
    void SetParameter(int index, float value) noexcept;

    // State.
    /// The plug-in's chunk: the current program's (`preset`) or the whole bank's.
    std::vector<std::uint8_t> GetChunk(bool preset) const;
    void SetChunk(const std::vector<std::uint8_t>& chunk, bool preset);

    // The plug-in's own editor (user-interface thread).
    /// Whether the plug-in declares an editor of its own.
    bool HasEditor() const noexcept { return (Flags() & effFlagsHasEditor) != 0; }
    /// The size the editor asks for; false when the plug-in gives none, or one with no area.
    bool EditorSize(int& width, int& height) const;
    /// Opens the editor inside the platform window `parent`; false when none is loaded or the
    /// editor is open already: a plug-in has one editor window at a time.
    bool EditorOpen(std::uintptr_t parent);
    void EditorClose();
    void EditorIdle();
    bool EditorIsOpen() const noexcept { return editorOpen_; }

    // Running.
    void SetSampleRate(float rate);
    void SetBlockSize(int frames);
    void Suspend();
    void Resume();
    /// Hands the plug-in the events for its next processing call.
    void ProcessEvents(VstEvents& events) noexcept;
    /// One processing call: replacing or accumulating. MIDI the plug-in sends during the call
    /// reaches `sink`; events it sends at any other time, or from another thread, are dropped.
    void Process(float** inputs, float** outputs, int frames, bool replacing, VST_MidiSink& sink) noexcept;
    /// Whether the plug-in declares processReplacing.
    bool DeclaresReplacing() const noexcept;

    /// Whether the plug-in's processReplacing leaves its outputs as they were, i.e. adds instead
    /// of replacing (tried on a short block at 44100 Hz, suspended afterwards).
    bool ReplacingLeavesOutputs();
    /// Whether the plug-in is one of those known to need its audio in fixed, aligned chunks.
    bool NeedsAlignedAudio() const;

    // Automation the plug-in reports.
    /// Whether parameter changes from another thread than the user interface's wait for
    /// DeliverAutomation.
    bool AutomationPending() const noexcept { return automationPending_.load(std::memory_order_acquire); }
    /// Hands the waiting parameter changes to the owner (user-interface thread).
    void DeliverAutomation();

private:
    static VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                  void* ptr, float opt);
    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept;
    void QueueAutomation(int index, float value) noexcept;
    void ReceiveEvents(const VstEvents* events) noexcept;
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const noexcept;
    /// Asks the plug-in for a text into a zeroed buffer larger than any it writes.
    std::string ReadText(VstInt32 opcode, VstInt32 index, VstIntPtr value, std::size_t limit,
                         VstIntPtr* answer = nullptr) const;
    bool Fail(const std::string& message);
    void ReadProgramNames();

    VST_HostApp& owner_;
    DynamicLibrary library_;
    AEffect* effect_ = nullptr;
    std::string path_;
    int vstVersion_ = 0;
    std::vector<std::string> programNames_;
    std::thread::id userInterfaceThread_;
    /// Per parameter: 1 << 32 | the value's bits while a change waits, else 0.
    std::unique_ptr<std::atomic<std::uint64_t>[]> automation_;
    int automationSize_ = 0;
    std::atomic<bool> automationPending_{false};
    bool editorOpen_ = false;
};
