/*
 * Parses a Standard MIDI File held in memory and gives its events absolute ticks and play times.
 * The constructor checks the header, finds the track chunks and runs a cursor over each track to
 * its end, so a fault surfaces there as an exception. Tracks and payloads are views into the
 * file's own bytes and are not copied. Merged interleaves one cursor per track through a priority
 * queue, and Timeline turns that sequence into seconds by following the tempo events.
 */
#include "modules/midi/StandardMidiFile.h"

#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace {

constexpr std::uint8_t kMetaStatus = 0xFF;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
/// A variable-length number holds at most 28 bits in four bytes.
constexpr int kMaxQuantityBytes = 4;

// Shifts each byte in from the right, so 01 E0 gives 1 * 256 + 224 = 480. The caller must have
// checked that `count` bytes are there, and more than four would push the first ones out.
std::uint32_t BigEndian(const std::uint8_t* bytes, int count) noexcept {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// Chunk ids have no terminating zero in the file, so exactly four bytes are compared and four must
// be readable.
bool HasId(const std::uint8_t* bytes, const char* id) noexcept { return std::memcmp(bytes, id, 4) == 0; }

}  // namespace

// The bytes 07 A1 20 give 500000. A payload of another size is not read at all and yields the
// default.
std::uint32_t MidiFileEvent::Tempo() const noexcept {
    return payload.size() == 3 ? BigEndian(payload.data(), 3) : StandardMidiFile::kDefaultTempo;
}

// The first delta is read here so that AtEnd and NextTick hold before the first call of Next; an
// empty track is at its end at once, without a fault.
MidiTrackCursor::MidiTrackCursor(std::span<const std::uint8_t> track) noexcept : track_(track) { ReadDelta(); }

// Returns an empty optional so that Next can fail in one statement. Only the pointer is kept, so
// `fault` must be a string that outlives the cursor, such as a literal.
std::optional<MidiFileEvent> MidiTrackCursor::Fail(const char* fault) noexcept {
    fault_ = fault;
    ended_ = true;
    return std::nullopt;
}

// Each byte adds seven bits, highest first, and a clear high bit marks the last one: 81 48 gives 1
// * 128 + 72 = 200.
bool MidiTrackCursor::ReadQuantity(std::uint32_t& value) noexcept {
    value = 0;
    for (int i = 0; i < kMaxQuantityBytes; ++i) {
        if (position_ >= track_.size()) {
            Fail("an event is cut off by the end of the track");
            return false;
        }
        const std::uint8_t byte = track_[position_++];
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0) return true;
    }
    Fail("a variable-length number is longer than four bytes");
    return false;
}

bool MidiTrackCursor::ReadPayload(MidiFileEvent& event) noexcept {
    std::uint32_t length = 0;
    if (!ReadQuantity(length)) return false;
    // ReadQuantity leaves the position at or before the end, so this subtraction cannot wrap.
    if (length > track_.size() - position_) {
        Fail("an event's length runs past the end of the track");
        return false;
    }
    event.payload = track_.subspan(position_, length);
    position_ += length;
    return true;
}

void MidiTrackCursor::ReadDelta() noexcept {
    // Running out of bytes exactly between two events ends the track without a fault, even if no
    // end-of-track event came; running out inside a delta is a fault.
    if (position_ == track_.size()) {
        ended_ = true;
        return;
    }
    if (ReadQuantity(nextDelta_)) nextTick_ += nextDelta_;
}

std::optional<MidiFileEvent> MidiTrackCursor::Next() noexcept {
    if (ended_) return std::nullopt;
    MidiFileEvent event;
    // The delta and tick were read ahead, so they are taken before ReadDelta overwrites them
    // below.
    event.deltaTicks = nextDelta_;
    event.tick = nextTick_;
    if (position_ >= track_.size()) return Fail("an event is cut off by the end of the track");
    // Only looked at, not consumed: under running status this is already the first data byte. In
    // 90 3C 64 00 3E 64 the second event starts at 3E and reuses status 90.
    std::uint8_t status = track_[position_];
    if (status & 0x80) {
        ++position_;
    } else if (runningStatus_ != 0) {
        status = runningStatus_;
    } else {
        return Fail("a data byte comes before any status byte");
    }
    event.status = status;
    if (status == kMetaStatus) {
        if (position_ >= track_.size()) return Fail("an event is cut off by the end of the track");
        event.metaType = track_[position_++];
        if (!ReadPayload(event)) return std::nullopt;
        // The size is tested first because Tempo would hide a wrong one behind the default. Zero
        // is refused because Timeline divides by the tempo.
        if (event.metaType == kMetaTempo && (event.payload.size() != 3 || event.Tempo() == 0)) {
            return Fail("a tempo event does not hold a nonzero three-byte tempo");
        }
        // Returns without reading another delta, so bytes after the end-of-track event are
        // ignored.
        if (event.metaType == kMetaEndOfTrack) {
            ended_ = true;
            return event;
        }
    } else if (status == 0xF0 || status == 0xF7) {
        if (!ReadPayload(event)) return std::nullopt;
    } else if (status > 0xF0) {
        return Fail("a system status byte other than 0xF0, 0xF7 or 0xFF");
    } else {
        // Meta and system exclusive events leave the running status alone, as players do.
        runningStatus_ = status;
        const int dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
        for (int i = 0; i < dataBytes; ++i) {
            if (position_ >= track_.size()) return Fail("an event is cut off by the end of the track");
            const std::uint8_t byte = track_[position_++];
            if (byte & 0x80) return Fail("a data byte has its high bit set");
            event.data[i] = byte;
        }
    }
    // If this delta is faulty, the event just read is still handed out; the cursor has then ended
    // and Fault tells why.
    ReadDelta();
    return event;
}

StandardMidiFile::StandardMidiFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    const std::uint8_t* data = bytes_.data();
    const std::size_t size = bytes_.size();
    // Fourteen bytes are the 8-byte chunk head plus the 6 header bytes read below, so those fixed
    // offsets are in range.
    if (size < 14 || !HasId(data, "MThd")) throw MidiFileError("not a Standard MIDI File (no MThd header)");
    const std::uint32_t headerLength = BigEndian(data + 4, 4);
    if (headerLength < 6) throw MidiFileError("the header chunk is shorter than 6 bytes");
    if (headerLength > size - 8) throw MidiFileError("the header chunk runs past the end of the file");
    format_ = static_cast<int>(BigEndian(data + 8, 2));
    const std::uint32_t trackCount = BigEndian(data + 10, 2);
    const std::uint32_t division = BigEndian(data + 12, 2);
    if (format_ > 1) {
        throw MidiFileError("format " + std::to_string(format_) + " is not supported (only formats 0 and 1)");
    }
    if (division & 0x8000) {
        throw MidiFileError("SMPTE time division is not supported (only ticks per quarter note)");
    }
    if (division == 0) throw MidiFileError("the division is 0 ticks per quarter note");
    division_ = static_cast<int>(division);

    std::size_t position = 8 + headerLength;
    // Counts tracks found, not chunks, so chunks of other types do not use up the header's count.
    // The checks keep `position` at or below `size`, which keeps the subtractions from wrapping.
    while (tracks_.size() < trackCount) {
        if (size - position < 8) {
            throw MidiFileError("the file ends before track " + std::to_string(tracks_.size() + 1) + " of " +
                                std::to_string(trackCount));
        }
        const std::uint32_t length = BigEndian(data + position + 4, 4);
        if (length > size - position - 8) {
            throw MidiFileError("the chunk at byte " + std::to_string(position) + " claims " +
                                std::to_string(length) + " bytes but only " + std::to_string(size - position - 8) +
                                " remain");
        }
        if (HasId(data + position, "MTrk")) {
            tracks_.emplace_back(data + position + 8, length);
        } else {
            ++skippedChunks_;
        }
        position += 8 + length;
    }

    // A trial run over each track, with the events thrown away, just to find faults.
    for (int index = 0; index < TrackCount(); ++index) {
        MidiTrackCursor cursor = Track(index);
        while (cursor.Next()) {
        }
        if (cursor.Fault() != nullptr) {
            // The cursor counts from the start of its track; adding the track's own start gives
            // the offset in the file.
            const auto offset = static_cast<std::size_t>(tracks_[index].data() - data) + cursor.Position();
            throw MidiFileError("track " + std::to_string(index + 1) + ", byte " + std::to_string(offset) + ": " +
                                cursor.Fault());
        }
    }
}

// The index is not checked and must lie in 0 to TrackCount() - 1.
MidiTrackCursor StandardMidiFile::Track(int index) const noexcept { return MidiTrackCursor(tracks_[index]); }

std::vector<MidiFileEvent> StandardMidiFile::Merged() const {
    std::vector<MidiFileEvent> events;
    std::vector<MidiTrackCursor> cursors;
    // Due tracks by (tick, track index): the smallest tick first, lower tracks first within it.
    using Due = std::pair<std::uint64_t, int>;
    // std::greater puts the smallest pair on top, where the default order would put the largest.
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    for (int index = 0; index < TrackCount(); ++index) {
        cursors.push_back(Track(index));
        if (!cursors.back().AtEnd()) due.emplace(cursors.back().NextTick(), index);
    }
    while (!due.empty()) {
        const int index = due.top().second;
        due.pop();
        MidiTrackCursor& cursor = cursors[index];
        if (std::optional<MidiFileEvent> event = cursor.Next()) events.push_back(*event);
        // Each unfinished track has one entry in the queue. With track 0 at ticks 0 and 96 and
        // track 1 at 0 and 48, the order is 0 (track 0), 0 (track 1), 48, 96.
        if (!cursor.AtEnd()) due.emplace(cursor.NextTick(), index);
    }
    return events;
}

MidiTimeline StandardMidiFile::Timeline() const {
    MidiTimeline timeline;
    std::uint64_t tick = 0;
    double seconds = 0.0;
    std::uint32_t tempo = kDefaultTempo;
    bool tempoSeen = false;
    for (const MidiFileEvent& event : Merged()) {
        // The gap before an event runs at the old tempo, as a tempo event affects only what
        // follows it. With 480 ticks per quarter note, 480 ticks at 500000 microseconds last 0.5
        // s. Merged's order keeps the unsigned difference from wrapping.
        seconds += static_cast<double>(event.tick - tick) * tempo / (1e6 * division_);
        tick = event.tick;
        timeline.lengthSeconds = seconds;
        if (event.IsChannelMessage()) {
            timeline.messages.push_back({seconds, {event.status, event.data[0], event.data[1]}});
        } else if (event.IsMeta(kMetaTempo)) {
            tempo = event.Tempo();
            if (!tempoSeen) timeline.firstTempoBpm = 60e6 / tempo;
            tempoSeen = true;
        }
    }
    return timeline;
}
