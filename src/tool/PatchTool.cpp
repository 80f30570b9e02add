#include "tool/PatchTool.h"

#include "tool/PatchAssembler.h"
#include "tool/PatchDescriber.h"
#include "tool/PatchFile.h"
#include "tool/SourceReader.h"
#include "tool/SourceWriter.h"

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

std::string DumpPatch(const std::vector<std::uint8_t>& patch) {
    const auto loaded = LoadPatch(patch);
    CQuorvelDocBase& document = *loaded;
    PatchDescriber describer;
    DocumentSource source = describer.Describe(document);
    std::vector<std::string> notes = describer.Notes();
    if (notes.empty()) {
        // Check the description against the document; the embedded files are on no disk here,
        // so the rebuilt patch is given the document's own.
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
