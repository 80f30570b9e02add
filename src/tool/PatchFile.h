#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/CQuorvelDocVST.h"

// Patches as the tool reads and writes them: a `.dat` file, or the payload a plug-in carries.

/// The patch bytes of `path`: the payload of a plug-in that carries one, else the whole file.
/// Throws std::runtime_error when the file cannot be read or its payload is damaged.
std::vector<std::uint8_t> ReadPatchBytes(const std::string& path);
/// A document read from patch bytes, with the editor's own settings kept. Throws
/// ArchiveException for a damaged patch and std::runtime_error for one of a newer version.
/// `registerLibraries` also writes out and registers the module libraries the patch carries,
/// in the held registry's data folder, before the modules are read.
std::unique_ptr<CQuorvelDocVST> LoadPatch(const std::vector<std::uint8_t>& bytes, bool registerLibraries = false);
/// The document as patch bytes.
std::vector<std::uint8_t> StorePatch(CQuorvelDocBase& document);
/// Reads a whole file; throws std::runtime_error naming it when it cannot.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
/// Writes a whole file; throws std::runtime_error naming it when it cannot.
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
