#pragma once
#include <string>
#include <vector>

#include "tool/PatchSource.h"

/// Reads the text of a patch source into its readable form. The text's shape is checked here
/// (keys, numbers, lists); what the names mean is checked when the patch is assembled. Every
/// problem is collected with its place, so one run reports them all.
class SourceReader {
public:
    /// Reads `text`; answers false when anything was wrong (see Errors()).
    bool Read(const std::string& text, DocumentSource& document);
    const std::vector<SourceError>& Errors() const { return errors_; }

private:
    std::vector<SourceError> errors_;
};
