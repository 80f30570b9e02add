/*
 * Moves a plug-in's state between a loaded plug-in and .fxp or .fxb files, through the dispatcher
 * calls a host makes. RunPreset checks the words and loads the plug-in, then either Save asks the
 * plug-in for its chunk and wraps it in a preset file, or LoadPresetFile takes a file apart and
 * hands its chunk over. Loading makes its checks before the first call that changes the plug-in,
 * so a refused file leaves its state as it was. LoadPresetFile answers a refusal as text and
 * prints nothing, because the render command uses it too.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "document/archive/PresetFile.h"
#include "shell/StateChunk.h"
#include "tool/PluginHost.h"
#include "tool/ToolCommand.h"

namespace {

/// The largest preset file read: a bank of 128 programs of many parameters stays far below it.
constexpr std::uint64_t kMaxPresetFileBytes = 64ull << 20;

// The size test must come first: for a text shorter than the ending the subtraction would wrap
// around.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The ending alone decides, in lower case: "a.FXP" has no kind. Nor has the empty path that Save
// passes when -o was not given, so one message covers both cases.
std::optional<PresetFile::Kind> KindOf(const std::string& path) {
    if (EndsWith(path, ".fxp")) return PresetFile::Kind::Program;
    if (EndsWith(path, ".fxb")) return PresetFile::Kind::Bank;
    return std::nullopt;
}

int Save(const PluginHost& host, const std::vector<std::string>& arguments) {
    std::string output;
    std::optional<int> program;
    // Words 0 and 1 are "save" and the plug-in file, so the options start at 2.
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        if (arguments[i] == "-o" && i + 1 < arguments.size()) {
            output = arguments[++i];
        } else if (arguments[i] == "--program" && i + 1 < arguments.size()) {
            try {
                program = std::stoi(arguments[++i]);
            } catch (...) {
                ReportError("--program takes a program number");
                return kExitUsage;
            }
        } else {
            ReportError("unexpected '" + arguments[i] + "' (see quorvel preset --help)");
            return kExitUsage;
        }
    }
    const std::optional<PresetFile::Kind> kind = KindOf(output);
    if (!kind) {
        ReportError("preset save writes a .fxp or .fxb file given with -o");
        return kExitUsage;
    }
    // The program has to be selected before the chunk is asked for, since a .fxp file holds the
    // chunk of the current program.
    if (program) {
        if (*program < 0 || *program >= host.Effect()->numPrograms) {
            ReportError("the plug-in has no program " + std::to_string(*program));
            return kExitUsage;
        }
        host.Dispatch(effSetProgram, 0, *program);
    }
    void* data = nullptr;
    // Index 1 asks for the current program's chunk, 0 for the whole bank's. The plug-in answers
    // the size and points `data` at memory of its own, so nothing is freed here.
    const VstIntPtr size = host.Dispatch(effGetChunk, *kind == PresetFile::Kind::Program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        ReportError("Save Disabled by plugin");
        return kExitFailed;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::vector<std::uint8_t> file = PresetFile::Build(
        *kind, {bytes, static_cast<std::size_t>(size)}, host.Text(effGetProgramName));
    if (!WriteFileBytes(output, file)) {
        ReportError(output + ": cannot write the file");
        return kExitFailed;
    }
    std::printf("%s: %s of %zu bytes\n", output.c_str(),
                *kind == PresetFile::Kind::Program ? "program" : "bank of 128 programs", file.size());
    return kExitOk;
}

} // namespace

std::optional<std::string> LoadPresetFile(const PluginHost& host, const std::string& path) {
    const std::optional<std::uint64_t> size = FileSize(path);
    std::optional<std::vector<std::uint8_t>> bytes;
    // A missing size and one above the limit both leave `bytes` empty, so they end in the same
    // message as a failed read.
    if (size && *size <= kMaxPresetFileBytes) bytes = ReadFileRange(path, 0, static_cast<std::size_t>(*size));
    if (!bytes) return path + ": Couldn't open file.";
    PresetFile::Contents contents;
    try {
        contents = PresetFile::Parse(*bytes);
    } catch (const PresetFileError& error) {
        return path + ": " + error.what();
    }
    // The plug-in keeps its state in chunks: a file of parameter values is some other plug-in's.
    if (!contents.opaque || !PresetFile::Accepts(contents.pluginId, static_cast<std::uint32_t>(host.Effect()->uniqueID))) {
        return path + ": This file not compatible";
    }
    // The plug-in ignores a chunk it cannot read and a host cannot learn that it did: such a
    // file is refused here, before the plug-in is touched.
    if (const std::optional<std::string> fault = StateChunk::Fault(contents.chunk)) {
        return path + ": " + *fault + "; nothing was loaded";
    }
    const bool program = contents.kind == PresetFile::Kind::Program;
    if (program) host.Dispatch(effSetProgramName, 0, 0, contents.programName.data());
    // The plug-in only reads the chunk it is handed.
    host.Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(contents.chunk.size()),
                  const_cast<std::uint8_t*>(contents.chunk.data()));
    return std::nullopt;
}

int RunPreset(const std::vector<std::string>& arguments) {
    const bool save = !arguments.empty() && arguments[0] == "save";
    const bool load = !arguments.empty() && arguments[0] == "load";
    // For save two words are enough here, because Save itself reports a missing -o; load takes
    // exactly three.
    if ((!save && !load) || arguments.size() < 2 || (load && arguments.size() != 3)) {
        ReportError("preset takes save PLUGIN -o FILE or load PLUGIN FILE (see quorvel preset --help)");
        return kExitUsage;
    }
    const PluginHost host(arguments[1]);
    if (host.Effect() == nullptr) {
        ReportError(arguments[1] + ": " + host.Error());
        return kExitFailed;
    }
    if (save) return Save(host, arguments);
    if (const std::optional<std::string> refused = LoadPresetFile(host, arguments[2])) {
        ReportError(*refused);
        return kExitFailed;
    }
    PrintParametersAndPrograms(host);
    return kExitOk;
}
