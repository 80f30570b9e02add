#pragma once
// The "MIDI Recorder" module: writes the MIDI it receives into a single-track MIDI file.

#include <cstdint>
#include <string>

#include "engine/core/FileWorker.h"
#include "engine/core/SpscRing.h"
#include "modules/common/RecordingFile.h"
#include "modules/midi/MidiTrackWriter.h"
#include "modules/midi/ug_midi_device.h"

/// Writes the channel messages arriving at "MIDI In" into a format 0 file with one tick per
/// millisecond, every message on MIDI channel 1, ending with an end-of-track event.
///
/// The file is created in the patch's data folder when the unit opens (while the engine is
/// built). The audio thread only stamps each message and puts it into a fixed ring; the
/// engine's file worker empties the ring into the file, and closing the unit writes the rest,
/// the end of the track and the header. Messages that find the ring full are dropped and
/// counted. The unit is never cloned per voice, since a clone can be opened on the audio
/// thread.
class ug_midi_recorder : public ug_midi_device, private FileTask {
public:
    /// Messages the ring holds: far more than arrive between two visits of the worker.
    static constexpr std::size_t kRingSize = 4096;

    ug_midi_recorder() { flags |= UGF_NEVER_POLYPHONIC; }
    ~ug_midi_recorder() override;

    ug_base* Create() override { return new ug_midi_recorder; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;

    /// Messages lost because the worker had not emptied the ring in time.
    std::uint64_t Dropped() const noexcept { return ring_.Dropped(); }

protected:
    void OnMidi(std::uint32_t time, std::uint32_t message) noexcept override;

private:
    /// A message as it goes into the file: its time in milliseconds and its bytes.
    struct Recorded {
        std::uint32_t milliseconds = 0;
        std::uint8_t bytes[3] = {};
    };

    void Serve() noexcept override;
    /// Writes what the track writer holds, unless the file failed.
    void WriteOut() noexcept;
    /// Writes the rest, the end of the track and the header, and closes the file.
    void Finish() noexcept;

    std::string fileName_;
    RecordingFile file_;
    SpscRing<Recorded, kRingSize> ring_;
    MidiTrackWriter track_;
    std::uint32_t trackBytes_ = 0;
    std::uint32_t lastMilliseconds_ = 0;
};
