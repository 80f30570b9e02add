/*
 * Moves a hosted plug-in's programs to and from preset files. Save builds the whole file in memory
 * before writing; Load reads, parses and checks the file before it touches the plug-in. Both
 * choose between an opaque state chunk and plain parameter values by the plug-in's own chunk flag.
 */
#include "document/vsthost/HostedPresetFile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "document/vsthost/VST_Wrapper.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"

namespace {

// Returns false so that callers can report and leave in one statement.
bool Refuse(const std::string& text) {
    MessageSink::Current().Show(text, MessageIcon::Warning);
    return false;
}

bool UsesChunks(const VST_Wrapper& plugin) { return (plugin.Flags() & effFlagsProgramChunks) != 0; }

/// The current program's name and parameter values.
PresetFile::Program CurrentProgram(const VST_Wrapper& plugin) {
    PresetFile::Program program{plugin.ProgramName(plugin.GetProgram()), {}};
    const int count = plugin.ParameterCount();
    program.values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) program.values.push_back(plugin.GetParameter(i));
    return program;
}

/// Gives the current program a file's name and values, as many as both have.
void ApplyProgram(VST_Wrapper& plugin, const PresetFile::Program& program) {
    plugin.SetProgramName(program.name);
    // The shorter side limits the copy: 40 values for a plug-in with 32 parameters set the first
    // 32.
    const std::size_t count = std::min(program.values.size(), static_cast<std::size_t>(plugin.ParameterCount()));
    for (std::size_t i = 0; i < count; ++i) plugin.SetParameter(static_cast<int>(i), program.values[i]);
}

// An empty result means the plug-in gave no chunk, which Save reports as saving being disabled.
std::vector<std::uint8_t> BuildFile(VST_Wrapper& plugin, PresetFile::Kind kind) {
    const bool bank = kind == PresetFile::Kind::Bank;
    const auto id = static_cast<std::uint32_t>(plugin.UniqueId());
    if (UsesChunks(plugin)) {
        // The argument asks for a single program, hence the negation: a bank file needs the whole
        // state.
        const std::vector<std::uint8_t> chunk = plugin.GetChunk(!bank);
        if (chunk.empty()) return {};
        return PresetFile::Build(kind, chunk, plugin.ProgramName(plugin.GetProgram()), id);
    }
    std::vector<PresetFile::Program> programs;
    if (!bank) {
        programs.push_back(CurrentProgram(plugin));
        return PresetFile::BuildParameters(kind, programs, id);
    }
    // Parameters can only be read from the current program, so each one is selected in turn and
    // the user's choice is restored afterwards.
    const int current = plugin.GetProgram();
    // A plug-in that reports no programs still has its current values saved, as one program.
    for (int i = 0; i < std::max(1, plugin.NumPrograms()); ++i) {
        plugin.SetProgram(i);
        programs.push_back(CurrentProgram(plugin));
    }
    plugin.SetProgram(current);
    return PresetFile::BuildParameters(kind, programs, id);
}

}  // namespace

bool HostedPresetFile::Save(VST_Wrapper& plugin, const std::string& path, PresetFile::Kind kind) {
    if (!plugin.IsLoaded()) return false;
    const std::vector<std::uint8_t> file = BuildFile(plugin, kind);
    if (file.empty()) return Refuse("Save Disabled by plugin");
    if (!WriteFileBytes(path, file)) return Refuse("Couldn't open file.\n");
    return true;
}

bool HostedPresetFile::Load(VST_Wrapper& plugin, const std::string& path) {
    if (!plugin.IsLoaded()) return false;
    const std::optional<std::uint64_t> size = FileSize(path);
    std::optional<std::vector<std::uint8_t>> bytes;
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (size && *size <= kMaxBytes) bytes = ReadFileRange(path, 0, static_cast<std::size_t>(*size));
    if (!bytes) return Refuse("Couldn't open file.\n");
    PresetFile::Contents contents;
    try {
        contents = PresetFile::Parse(*bytes);
    } catch (const PresetFileError& error) {
        return Refuse(error.what());
    }
    // A chunk only the plug-in can read, or values in its own order: only its own files fit.
    if (!PresetFile::Accepts(contents.pluginId, static_cast<std::uint32_t>(plugin.UniqueId())) ||
        contents.opaque != UsesChunks(plugin)) {
        return Refuse("This file not compatible\n");
    }
    const bool program = contents.kind == PresetFile::Kind::Program;
    if (contents.opaque) {
        if (program) plugin.SetProgramName(contents.programName);
        plugin.SetChunk({contents.chunk.begin(), contents.chunk.end()}, program);
        return true;
    }
    if (program) {
        ApplyProgram(plugin, contents.programs.front());
        return true;
    }
    const int current = plugin.GetProgram();
    const auto programs = static_cast<std::size_t>(std::max(1, plugin.NumPrograms()));
    // Surplus programs on either side are left alone: a file of 128 fills the 16 of a smaller
    // plug-in, and a file of 16 changes only the first 16 of 128.
    const std::size_t count = std::min(contents.programs.size(), programs);
    for (std::size_t i = 0; i < count; ++i) {
        plugin.SetProgram(static_cast<int>(i));
        ApplyProgram(plugin, contents.programs[i]);
    }
    // Filling the programs moved the selection, so it is put back.
    plugin.SetProgram(current);
    return true;
}
