// Writes state chunks of a small patch into the folder given on the command line, for the state
// chunk fuzz target to start from: a bank, a preset, and a bank in the older form keyed by name.

#include <filesystem>
#include <vector>

#include "document/archive/Archive.h"
#include "fuzz/ChunkPatch.h"
#include "fuzz/SeedFolder.h"
#include "shell/StateChunk.h"

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    ChunkPatch patch;
    WriteSeedBytes(*seedFolder / "bank", StateChunk::Write(patch.Container(), patch.Parameters(), false));
    WriteSeedBytes(*seedFolder / "preset", StateChunk::Write(patch.Container(), patch.Parameters(), true));
    Archive old = Archive::OpenForStoring();
    old.WriteInt(StateChunk::kOldMagic);
    old.WriteInt(2);
    old.WriteString("Level");
    old.WriteString("Shape");
    old.WriteInt(2);
    old.WriteString("First");
    old.WriteString("Second");
    for (const char* value : {"1.5", "7", "2", "0"}) old.WriteString(value);
    WriteSeedBytes(*seedFolder / "old-form", old.TakeBytes());
    return 0;
}
