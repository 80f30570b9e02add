#pragma once
// Brings strings stored as UTF-16 into the single-byte code page in which patches hold text.

#include <string>
#include <string_view>

// Patches come from a Windows program whose strings are single bytes in the Windows-1252 code
// page; strings stored as UTF-16 by other writers are brought into that code page when read.
// Every character that Windows-1252 cannot hold becomes '?', one '?' per character (a surrogate
// pair is one character; an unpaired surrogate is one '?').
std::string Utf16ToWindows1252(std::u16string_view text);
