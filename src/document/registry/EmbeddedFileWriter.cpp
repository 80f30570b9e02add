/*
 * Turns a library carried in a patch into a full path on disk. The constructor settles the
 * candidate folders and their order once. WriteOut then goes through them twice, first for a copy
 * that already matches and then for a place to write.
 */
#include "document/registry/EmbeddedFileWriter.h"

#include <cstdlib>

#include "platform/os/Files.h"
#include "platform/os/LibraryPath.h"
#include "platform/os/MessageSink.h"

namespace {

/// True when `path` holds exactly `contents`, told by size and hash without reading it into memory.
bool HoldsContents(const std::string& path, const std::vector<std::uint8_t>& contents) {
    // The size is compared first because it is cheap, so only a file of the right length is
    // hashed. An unreadable file counts as no match.
    const auto size = FileSize(path);
    if (!size || *size != contents.size() || !FileReadable(path)) return false;
    const auto hash = FileContentHash(path);
    return hash && *hash == ContentHash(contents.data(), contents.size());
}

}  // namespace

EmbeddedFileWriter::EmbeddedFileWriter(const std::string& dataFolder) {
    // An empty data folder would put the files wherever the host process happens to run.
    if (!dataFolder.empty()) folders_.push_back(dataFolder);
    const std::string cache = CacheFolderFor(dataFolder);
    if (!cache.empty()) folders_.push_back(cache);
}

std::string EmbeddedFileWriter::CacheFolderFor(const std::string& dataFolder) {
    std::string folder = dataFolder;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // "/vst/Synth/" loses its slash and gives "Synth". Without a real name, or with "." or "..",
    // the path would not end in a folder belonging to this plug-in.
    const std::string name = FileNameOf(folder);
    if (name.empty() || name == "." || name == "..") return {};
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome != nullptr && cacheHome[0] == '/') return std::string(cacheHome) + "/quorvel/" + name + "/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/quorvel/" + name + "/";
    return {};
}

std::string EmbeddedFileWriter::WriteOut(const imbedded_file& file) const {
    const std::string name = file.FileName();
    if (name.empty()) {
        MessageSink::Current().Show("Refused the name of an embedded file: \"" + file.path + "\"", MessageIcon::Warning);
        return {};
    }
    // All folders are searched before anything is written, so a good copy in the second folder
    // beats a fresh write to the first.
    for (const std::string& folder : folders_) {
        if (HoldsContents(folder + name, file.contents)) return folder + name;
    }
    for (const std::string& folder : folders_) {
        if (MakeFolder(folder) && ReplaceFileBytes(folder + name, file.contents)) return folder + name;
    }
    std::string tried;
    for (const std::string& folder : folders_) tried += (tried.empty() ? "" : " or ") + folder;
    MessageSink::Current().Show("Can't write embedded file " + name + " into " + (tried.empty() ? "any folder" : tried),
                                MessageIcon::Warning);
    return {};
}
