#pragma once
#include <string>

/// One entry of a menu or pop-up list: the command id it sends and its text.
struct MenuEntry {
    int id;
    std::string text;
};
