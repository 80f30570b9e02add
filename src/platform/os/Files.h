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
