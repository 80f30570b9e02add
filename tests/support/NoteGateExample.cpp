/*
 * Copies the example's description and two module libraries into a folder, runs the build tool on
 * the copy and turns its exit code into a path or an empty string.
 */
#include "support/NoteGateExample.h"

#include <filesystem>

#include "e2e/ProcessRun.h"
#include "support/TempFolder.h"

std::string BuildNoteGateExample(const TempFolder& folder, std::string& error) {
    namespace fs = std::filesystem;
    // copy_file creates no parent folders, and it throws when its target already exists.
    fs::create_directories(folder.File("examples"));
    fs::create_directories(folder.File("build/examples/modules"));
    fs::copy_file(std::string(QV_SOURCE_DIR) + "/examples/note-gate.yaml", folder.File("examples/note-gate.yaml"));
    fs::copy_file(QV_GAIN_MODULE, folder.File("build/examples/modules/Gain.qvp"));
    fs::copy_file(QV_NOTE_GATE_MODULE, folder.File("build/examples/modules/NoteGate.qvp"));
    const std::string patchPath = folder.File("NoteGate.dat");
    const ProcessRun built = RunCommand(Quoted(QV_TOOL_PATH) + " build " + Quoted(folder.File("examples/note-gate.yaml")) +
                                        " -o " + Quoted(patchPath));
    // Filled on success too, so the returned path, not this text, tells whether the build worked.
    error = built.err;
    return built.exitCode == 0 ? patchPath : std::string();
}
