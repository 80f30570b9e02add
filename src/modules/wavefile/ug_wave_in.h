#pragma once
// The "Audio In" module: plays a WAVE file, started by a gate, at a pitch set in volts.

#include <cstdint>
#include <memory>
#include <string>

#include "document/wave/WaveSound.h"
#include "engine/core/FileWorker.h"
#include "engine/core/TripleBuffer.h"
#include "engine/core/ug_base.h"

class ModuleRegistry;

/// Plays a WAVE file (8- or 16-bit integer or 32-bit float, mono or stereo) from its start at
/// each rising "Gate", one octave up or down per volt of "Pitch Shift" from 5 V, read between
/// frames with the windowed-sinc kernel. While the gate stays high the file's sampler loop
/// repeats; once it falls the file plays on to its end and the outputs stop.
///
/// The whole file is decoded off the audio thread: when the engine is built, and by the
/// engine's file worker when "File Name" changes while it runs. The worker hands the decoded
/// sound over through a triple buffer; the audio thread takes the newest and gives back the
/// one it held, which the worker frees when it next writes, so the audio thread neither reads
/// files nor frees a sound. The unit is never cloned per voice, since a clone can be opened on
/// the audio thread.
class ug_wave_in : public ug_base, private FileTask {
public:
    enum Plug { kGate, kPitch, kLeft, kRight, kFileName, kMode };
    enum Mode : short { kFile, kSoundcard };

    ug_wave_in() { flags |= UGF_NEVER_POLYPHONIC; }
    ~ug_wave_in() override;

    ug_base* Create() override { return new ug_wave_in; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;
    void Process(int count) noexcept override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// The step through the file per output sample for a "Pitch Shift" value: frames in 8.24
    /// fixed point, reaching exactly the file's rate only where the rates divide evenly.
    std::uint32_t Increment(float pitch) const noexcept;

private:
    /// The longest file name handed to the worker; the audio thread copies names into strings
    /// of this capacity, so it never allocates.
    static constexpr std::size_t kLongestName = 4096;

    void Serve() noexcept override;
    /// Reads and decodes the file the patch names; null (reported) when there is none to play.
    std::unique_ptr<const WaveSound> Load(const std::string& name) noexcept;
    /// Hands the current file name to the worker (audio thread).
    void RequestLoad() noexcept;
    void ReadInitialInputs() noexcept;

    /// The process routine in File mode: finds the gate's edges and plays the stretches
    /// between them.
    void Run(int offset, int count) noexcept;
    void Play(int offset, int count) noexcept;
    template <int Channels>
    void Render(int offset, int count) noexcept;
    /// The eight frames the kernel reads around the position while the file loops, copied into
    /// `seam`: past the loop's end they are those from its start, and once it has wrapped,
    /// before its start those before its end, so the loop joins without a click.
    template <int Channels>
    const float* LoopedFrames(float* seam) const noexcept;
    void Silence(int offset, int count) noexcept;
    void TestGate(int position) noexcept;
    void GateEdge(bool high, int position) noexcept;
    void Start(int position) noexcept;
    /// Silence from `position` to `end`, and the outputs stopped.
    void EndPlaying(int position, int end) noexcept;

    float* gate_ = nullptr;
    float* pitch_ = nullptr;
    float* left_ = nullptr;
    float* right_ = nullptr;
    std::string fileName_;
    short mode_ = kSoundcard;

    /// The mode the engine was built in: a later change waits for the next start.
    short openedMode_ = kSoundcard;
    const ModuleRegistry* registry_ = nullptr;
    const float* kernel_ = nullptr;
    bool attached_ = false;
    /// Decoded sounds from the worker (or from Open) to the audio thread.
    TripleBuffer<std::unique_ptr<const WaveSound>> sounds_;
    /// File names from the audio thread to the worker.
    TripleBuffer<std::string> names_;
    const WaveSound* sound_ = nullptr;

    bool playing_ = false;
    bool gateHigh_ = false;
    bool pitchRuns_ = false;
    /// Whether the loop has wrapped round since the file started.
    bool wrapped_ = false;
    /// The frame played; 64 bits, so no file is long enough to overflow it.
    std::int64_t position_ = 0;
    /// The part of a frame beyond the position, in 24 bits.
    std::uint32_t fraction_ = 0;
    std::uint32_t increment_ = 0;
};
