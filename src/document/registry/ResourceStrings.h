#pragma once
#include <string>

/// The product's string table. Some module types take their display name and menu group from
/// it by id rather than from their stored texts, so the menus can be worded apart from the
/// names that patches and searches use. An id without a string answers an empty text.
std::string ResourceString(int id);
