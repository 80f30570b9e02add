/*
 * Reads, writes, copies and hashes files, reporting failure through the return value. Plain writes
 * go straight to the named file through one shared helper, while a replacement is built under a
 * temporary name and renamed only once complete. The file hash feeds fixed-size pieces through the
 * memory hash, so memory use does not grow with the file.
 */
#include "platform/os/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

bool FileReadable(const std::string& path) {
    std::error_code ec;
    // A folder can be opened as a stream on Linux, so the type is checked first.
    return fs::is_regular_file(path, ec) && std::ifstream(path, std::ios::binary).is_open();
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::string& path, std::uint64_t offset,
                                                       std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // A short read is a failure: offset 8 and count 4 in a 10-byte file yield 2 bytes, hence
    // nothing.
    if (static_cast<std::size_t>(in.gcount()) != count) return std::nullopt;
    return bytes;
}

static bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       std::ios::openmode mode) {
    std::ofstream out(path, std::ios::binary | mode);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed buffered write, which the destructor would swallow.
    return static_cast<bool>(out.flush());
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteBytes(path, bytes, std::ios::trunc);
}

bool AppendFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteBytes(path, bytes, std::ios::app);
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

bool ReplaceFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path target(path);
    // Hidden, and unique per writer: two processes writing the same file never share a
    // temporary, and the last rename leaves one whole copy.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable by its owner alone; the rename would carry that mode over
    // to the target.
    bool written = fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take fewer bytes than asked, so the loop goes on from `done`.
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    // The contents reach the disk before the rename, so a crash cannot leave the name on unwritten
    // data.
    written = written && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed step.
    written = close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

bool MakeFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories answers false for a folder that already exists, so the outcome is tested
    // instead.
    return fs::is_directory(path, ec);
}

std::uint64_t ContentHash(const std::uint8_t* data, std::size_t size, std::uint64_t hash) {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
    return hash;
}

std::optional<std::uint64_t> FileContentHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<char, 1 << 16> piece;
    std::uint64_t hash = kContentHashStart;
    while (in) {
        in.read(piece.data(), piece.size());
        // The last read usually falls short and ends the loop, yet its bytes count: 70000 bytes
        // are hashed as 65536 and then 4464.
        hash = ContentHash(reinterpret_cast<const std::uint8_t*>(piece.data()), static_cast<std::size_t>(in.gcount()), hash);
    }
    if (in.bad()) return std::nullopt;
    return hash;
}
