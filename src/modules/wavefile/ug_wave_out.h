#pragma once
// The "Audio Out" module: records its inputs into a WAVE file for a set time, then stops the
// engine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FileWorker.h"
#include "engine/core/SpscRing.h"
#include "engine/core/ug_base.h"
#include "modules/common/RecordingFile.h"

/// Records "Left (Mono)", and "Right" when it is connected, into a 16-bit or 32-bit float WAVE
/// file in the patch's data folder, and asks the engine to stop after "Sample Time" seconds.
///
/// The audio thread only encodes samples into a fixed chunk and, when the chunk is full, puts
/// it into a ring; the engine's file worker writes the ring into the file. A chunk that finds
/// the ring full is dropped and counted, never waited for. Closing the unit writes the rest,
/// then the header with the sizes now known, and may start the system's player on the file.
class ug_wave_out : public ug_base, private FileTask {
public:
    enum Plug { kLeft, kRight, kFileName, kMode, kSampleTime, kPlay, kReportStats, kFormat };
    enum Mode : short { kFile, kSpeaker, kNoAudio };
    enum Format : short { k16Bit, kFloat };
    /// The bytes the audio thread collects before handing them to the worker.
    static constexpr std::size_t kChunkBytes = 2048;
    /// Chunks the ring holds: at the highest rates a third of a second of sound, far more than
    /// arrives between two visits of the worker.
    static constexpr std::size_t kRingChunks = 256;

    ug_wave_out() { flags |= UGF_NEVER_POLYPHONIC; }
    ~ug_wave_out() override;

    ug_base* Create() override { return new ug_wave_out; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// Chunks of sound lost because the worker had not emptied the ring in time.
    std::uint64_t Dropped() const noexcept { return ring_.Dropped(); }

private:
    struct Chunk {
        std::array<std::uint8_t, kChunkBytes> bytes;
    };

    void Serve() noexcept override;
    template <int Channels, bool Float>
    void Write(int offset, int count) noexcept;
    template <bool Float>
    void Put(float sample) noexcept;
    /// The samples the recording lasts: "Sample Time" at this rate.
    std::uint32_t Length() const noexcept;
    void StopEngine();
    /// Writes the rest and the header, closes the file and reports what was asked for.
    void Finish() noexcept;
    void ReportStatistics() noexcept;

    float* left_ = nullptr;
    float* right_ = nullptr;
    std::string fileName_;
    short mode_ = kSpeaker;
    double sampleTime_ = 4.0;
    bool play_ = true;
    bool reportStats_ = false;
    short format_ = k16Bit;

    short openedMode_ = kSpeaker;
    int channels_ = 1;
    int bits_ = 16;
    std::uint32_t startMilliseconds_ = 0;
    bool finished_ = true;
    RecordingFile file_;
    SpscRing<Chunk, kRingChunks> ring_;
    /// The chunk the audio thread fills, and how much of it is filled.
    Chunk filling_{};
    std::size_t filled_ = 0;
    /// Bytes of sound in the file (worker, then the closing thread).
    std::uint64_t dataBytes_ = 0;
};
