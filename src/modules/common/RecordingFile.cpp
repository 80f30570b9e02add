/*
 * Writes a recording through one C file handle: Create opens the file and fills the header's room
 * with zeros, Append adds data behind it, and Finish returns to the start for the real header. A
 * failed write or flush ends in Fail, whose flag stops later appends and the header. Errors are
 * reported through the unit given to Create, so that unit must live as long as a write can fail.
 */
#include "modules/common/RecordingFile.h"

#include <vector>

#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/ug_base.h"
#include "platform/os/LibraryPath.h"

RecordingFile::~RecordingFile() {
    if (file_) std::fclose(file_);
}

bool RecordingFile::Create(ug_base& unit, const std::string& name, const char* defaultExtension,
                           std::size_t headerBytes) {
    unit_ = &unit;
    failed_ = false;
    if (file_) std::fclose(file_);
    const ModuleRegistry* registry = ModuleRegistry::Current();
    const std::string fileName = FileNameOf(name);
    // Without a registry or a file name the path stays empty, nothing is opened, and the error
    // branch below handles it.
    path_ = registry && !fileName.empty() ? registry->ResolveDataFileName(fileName, defaultExtension) : std::string();
    file_ = path_.empty() ? nullptr : std::fopen(path_.c_str(), "wb");
    const std::vector<std::uint8_t> placeholder(headerBytes);
    if (!file_ || std::fwrite(placeholder.data(), 1, headerBytes, file_) != headerBytes) {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        unit.Report("File open error : " + path_);
        unit.master->RequestStop();
        return false;
    }
    return true;
}

bool RecordingFile::Append(std::span<const std::uint8_t> bytes) noexcept {
    if (failed_ || !file_) return false;
    if (bytes.empty()) return true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        Fail();
        return false;
    }
    return true;
}

void RecordingFile::Finish(std::span<const std::uint8_t> header) noexcept {
    if (!file_) return;
    if (!failed_ &&
        (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size())) {
        Fail();
    }
    // Closing flushes what is still buffered, so it can fail too and counts as a write error.
    if (std::fclose(file_) != 0) Fail();
    file_ = nullptr;
}

void RecordingFile::Fail() noexcept {
    if (failed_) return;
    failed_ = true;
    unit_->Report("Error writing file");
    if (unit_->master) unit_->master->RequestStop();
}
