#pragma once
#include <string>
#include <vector>

#include "tool/PatchSource.h"

/// Writes a readable patch as source text in the form SourceReader reads, with `notes` (what the
/// text could not show) as comments at its head.
std::string WriteSource(const DocumentSource& document, const std::vector<std::string>& notes);
