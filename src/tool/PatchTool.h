#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/CQuorvelDocVST.h"
#include "tool/PatchSource.h"

// The two directions between patches and their readable sources, as `build` and `dump` run
// them. Both need the module registry held.

/// The patch bytes a source text makes; nothing, with `errors` filled, when it has errors.
/// Embedded files and skin folders named by relative paths are read from `folder`.
std::optional<std::vector<std::uint8_t>> BuildPatch(const std::string& text, const std::string& folder,
                                                    std::vector<SourceError>& errors);
/// The source text of a patch. The skins the patch carries are written as folders into
/// `skinFolder` and named by the source (paths as `skinFolder` gives them, so relative to the
/// folder the source is built from); with no `skinFolder` they are left out. The files the patch
/// carries are written into `fileFolder` (new or empty) under their file names and read from
/// there by the source; with no `fileFolder` the source names them by their stored paths. When
/// building that text would not give the same bytes again, comments at its head say what it
/// could not show. The module libraries the patch carries are written out and registered in the
/// held registry's data folder. Throws what LoadPatch throws, and std::runtime_error when a skin
/// or a carried file cannot be written.
std::string DumpPatch(const std::vector<std::uint8_t>& patch, const std::string& skinFolder = {},
                      const std::string& fileFolder = {});
/// "FILE:LINE:COLUMN: message".
std::string FormatSourceError(const std::string& file, const SourceError& error);
