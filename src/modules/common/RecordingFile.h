#pragma once
// The file a recording module writes: made in the patch's data folder, written as the file
// worker empties the module's ring, finished with its header when the engine closes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

class ug_base;

/// A file a unit records into. Only the file-name part of the name a patch gives counts, so a
/// recording lands in the patch's data folder and never overwrites a file anywhere else. The
/// header's bytes are held by placeholders until the recording is finished, when its sizes are
/// known. A file that cannot be made or written is reported once through the unit and stops
/// the engine: a recording that silently loses its end is worse than none.
class RecordingFile {
public:
    RecordingFile() = default;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;
    ~RecordingFile();

    /// Creates (or empties) the file the patch names, with `defaultExtension` added to a name
    /// without one, and reserves `headerBytes` at its start (not the audio thread). False,
    /// reported as "File open error : " and the path, when it cannot be made.
    bool Create(ug_base& unit, const std::string& name, const char* defaultExtension, std::size_t headerBytes);
    bool IsOpen() const noexcept { return file_ != nullptr; }
    bool Failed() const noexcept { return failed_; }
    const std::string& Path() const noexcept { return path_; }

    /// Appends the bytes, flushed at once so that what was recorded is on disk even when the
    /// host goes down (the file worker or the closing thread). False after a failure.
    bool Append(std::span<const std::uint8_t> bytes) noexcept;
    /// Writes the header over its placeholders (unless the recording failed) and closes the
    /// file.
    void Finish(std::span<const std::uint8_t> header) noexcept;
    /// Gives the recording up: reported once as "Error writing file", with an engine stop;
    /// nothing more is written.
    void Fail() noexcept;

private:

    ug_base* unit_ = nullptr;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};
