// Reads untrusted bytes as a Standard MIDI File and, when they are accepted, plays every track
// through its own cursor and merges the whole file, so that any read outside the bytes, any
// unbounded allocation or a cursor that disagrees with the load-time check shows up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modules/midi/StandardMidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const StandardMidiFile file(std::vector<std::uint8_t>(data, data + size));
        for (int index = 0; index < file.TrackCount(); ++index) {
            MidiTrackCursor cursor = file.Track(index);
            while (cursor.Next()) {
            }
            // Loading read every track to its end: a track that fails now was let through.
            if (cursor.Fault() != nullptr) std::abort();
        }
        const MidiTimeline timeline = file.Timeline();
        volatile double sink = timeline.lengthSeconds + static_cast<double>(timeline.messages.size());
        (void)sink;
    } catch (const MidiFileError&) {
    }
    return 0;
}
