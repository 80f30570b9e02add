#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Whole-file reads and writes for patches, presets and bundled plug-ins. Reads carry an upper
/// bound so that a corrupt or hostile file can never make us allocate without limit.
/// True when the file exists and this process may read it.
bool FileReadable(const std::string& path);
std::optional<std::uint64_t> FileSize(const std::string& path);
/// Reads `count` bytes at `offset`; fails when the file is shorter.
std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::string& path, std::uint64_t offset,
                                                       std::size_t count);
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool AppendFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool CopyFile(const std::string& from, const std::string& to);

/// Writes `bytes` to a new file in the folder of `path` and renames it to `path`. Another process
/// may have the old file open or mapped (a loaded library): it keeps the old contents, and nobody
/// ever sees a half-written file under the name. False, with nothing left behind, when any step
/// fails.
bool ReplaceFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
/// True when `path` is a folder afterwards: a missing one is made, with its parents.
bool MakeFolder(const std::string& path);

/// A 64-bit FNV-1a hash of a file's contents: it tells whether a copy on disk still holds what
/// we would write, whatever its time stamp. `hash` continues an earlier call over preceding bytes.
constexpr std::uint64_t kContentHashStart = 0xcbf29ce484222325ull;
std::uint64_t ContentHash(const std::uint8_t* data, std::size_t size, std::uint64_t hash = kContentHashStart);
/// ContentHash of the file's bytes, read in pieces; nothing when it cannot be read.
std::optional<std::uint64_t> FileContentHash(const std::string& path);
