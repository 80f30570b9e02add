#pragma once
#include <optional>
#include <string>

// Patch strings are single bytes in the Windows-1252 code page, while a readable source is UTF-8
// text: every string crosses between the two here, so that a name with an accent reads as
// itself in the source and is stored as the byte the patch always had.

/// The UTF-8 text of a patch string.
std::string PatchTextToUtf8(const std::string& text);
/// The patch string of a UTF-8 text; characters the code page cannot hold become '?'. Bytes that
/// are not UTF-8 are taken as they are.
std::string Utf8ToPatchText(const std::string& text);

/// The shortest decimal text that reads back as exactly this number.
std::string ExactNumber(double value);
/// The name a folder or file gets on disk for a name of the patch, or nothing when the name
/// cannot be one (empty, a path, or text that does not come back the same).
std::optional<std::string> DiskName(const std::string& name);
