// Reads untrusted bytes as a host's state chunk, as a bank and as a preset, into a patch with
// controls of every value kind, and writes the state again, so that any read outside the bytes,
// any allocation sized by a hostile count or a half-applied chunk shows up under the sanitizers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/ChunkPatch.h"
#include "shell/StateChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ChunkPatch patch;
    const std::span<const std::uint8_t> chunk(data, size);
    for (const bool preset : {false, true}) {
        const StateChunk::Outcome outcome = StateChunk::Read(patch.Container(), patch.Parameters(), chunk, preset);
        if (outcome == StateChunk::Outcome::NotAChunk) continue;
        if (outcome == StateChunk::Outcome::Damaged) {
            if (patch.Changed()) __builtin_trap(); // a damaged chunk must change nothing
            continue;
        }
        const auto written = StateChunk::Write(patch.Container(), patch.Parameters(), preset);
        volatile std::size_t sink = written.size();
        (void)sink;
        patch.Reset();
    }
    return 0;
}
