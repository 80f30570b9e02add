#pragma once
#include <string>

class TempFolder;

/// Builds examples/note-gate.yaml with the quorvel tool into `folder`, laid out as a build in
/// "build/" would find its libraries, and answers the patch file's path; empty (with the tool's
/// complaint in `error`) when building fails.
std::string BuildNoteGateExample(const TempFolder& folder, std::string& error);
