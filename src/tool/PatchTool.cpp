#include "tool/PatchTool.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "platform/os/Files.h"
#include "tool/PatchAssembler.h"
#include "tool/PatchDescriber.h"
#include "tool/PatchFile.h"
#include "tool/SkinFolder.h"
#include "tool/SourceReader.h"
#include "tool/SourceText.h"
#include "tool/SourceWriter.h"

namespace {

/// Writes every skin of the document as a folder in `folder` and lists the folders in `source`.
void WriteSkins(const CQuorvelDocBase& document, const std::string& folder, DocumentSource& source,
                std::vector<std::string>& notes) {
    // A damaged skin stops the dump before any folder is made.
    for (const SkinInfo& skin : document.skins) SkinFolder::Check(skin);
    std::set<std::string> names;
    for (const SkinInfo& skin : document.skins) {
        if (!names.insert(skin.name).second) {
            notes.push_back("two skins are named '" + skin.name + "': only the first is written");
            continue;
        }
        if (const auto written = SkinFolder::Write(skin, folder, notes)) {
            source.skins.push_back({Utf8ToPatchText(*written), SkinFolder::Order(skin).value_or(std::vector<std::string>()), {}});
        }
    }
}

/// Writes every file the document carries into `folder` under its file name and has the entries
/// of `source` (one per file, in order) read them from there.
void WriteCarriedFiles(const CQuorvelDocBase& document, const std::string& folder, DocumentSource& source,
                       std::vector<std::string>& notes) {
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_empty(folder, error)) {
        throw std::runtime_error(folder + " already holds files: carried files are written only into a new or empty folder");
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < document.embeddedFiles.size(); ++i) {
        const imbedded_file& file = *document.embeddedFiles[i];
        const auto name = DiskName(file.FileName());
        if (!name || !names.insert(*name).second) {
            notes.push_back("the carried file '" + file.path + "' is not written: " +
                            (name ? "an earlier carried file has its name" : "its name cannot be a file's"));
            continue;
        }
        const std::string path = (std::filesystem::path(folder) / *name).generic_string();
        if (!MakeFolder(folder) || !WriteFileBytes(path, file.contents)) throw std::runtime_error("cannot write " + path);
        EmbeddedFileSource& entry = source.files[i];
        entry.file = Utf8ToPatchText(path);
        if (entry.file == entry.path) entry.file.clear();
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildPatch(const std::string& text, const std::string& folder,
                                                    std::vector<SourceError>& errors) {
    DocumentSource source;
    SourceReader reader;
    if (!reader.Read(text, source)) {
        errors = reader.Errors();
        return std::nullopt;
    }
    PatchAssembler assembler(folder);
    auto document = assembler.Build(source);
    if (document == nullptr) {
        errors = assembler.Errors();
        return std::nullopt;
    }
    return StorePatch(*document);
}

std::string DumpPatch(const std::vector<std::uint8_t>& patch, const std::string& skinFolder,
                      const std::string& fileFolder) {
    const auto loaded = LoadPatch(patch, true);
    CQuorvelDocBase& document = *loaded;
    PatchDescriber describer;
    DocumentSource source = describer.Describe(document);
    std::vector<std::string> notes = describer.Notes();
    if (skinFolder.empty() && !document.skins.empty()) {
        notes.push_back("the patch carries skins; dump --skins DIR writes them out as folders for the source to name");
    } else if (!skinFolder.empty()) {
        WriteSkins(document, skinFolder, source, notes);
    }
    if (!fileFolder.empty()) WriteCarriedFiles(document, fileFolder, source, notes);
    if (notes.empty()) {
        // Check the description against the document, skins read back from their folders. The
        // embedded files are on no disk here, so the rebuilt patch is given the document's own.
        auto files = std::move(source.files);
        PatchAssembler assembler("");
        auto rebuilt = assembler.Build(source);
        source.files = std::move(files);
        if (rebuilt != nullptr) {
            for (const auto& file : document.embeddedFiles) {
                auto copy = std::make_unique<imbedded_file>();
                copy->path = file->path;
                copy->contents = file->contents;
                rebuilt->embeddedFiles.push_back(std::move(copy));
            }
        }
        // Old files are compared in today's form: stored and read once more, which also brings
        // their modules back into stored order.
        if (rebuilt == nullptr || StorePatch(*rebuilt) != StorePatch(*LoadPatch(StorePatch(document)))) {
            notes.push_back("building this source does not give the stored patch byte for byte");
        }
    }
    return WriteSource(source, notes);
}

std::string FormatSourceError(const std::string& file, const SourceError& error) {
    return file + ":" + std::to_string(error.mark.line) + ":" + std::to_string(error.mark.column) + ": " + error.message;
}
