#pragma once
// A hosted plug-in's program and bank files.

#include <string>

#include "document/archive/PresetFile.h"

class VST_Wrapper;

/// Saves and loads the program ("fxp") and bank ("fxb") files of a hosted plug-in: its state
/// chunk when the plug-in keeps its state in chunks, else its programs' names and parameter
/// values. A file that cannot be written, read or used is reported to the user with its
/// reason and changes nothing. User-interface thread only.
class HostedPresetFile {
public:
    /// Files larger than this are no preset of any plug-in we host.
    static constexpr std::uint64_t kMaxBytes = 64ull << 20;

    /// Writes the current program (Program) or every program (Bank) to `path`.
    static bool Save(VST_Wrapper& plugin, const std::string& path, PresetFile::Kind kind);
    /// Reads `path` into the plug-in, as the file says it is: a program file into its current
    /// program, a bank into its programs from the first on.
    static bool Load(VST_Wrapper& plugin, const std::string& path);
};
