#pragma once
// A locale with a decimal comma for a test's life, as a host may set one: number texts must
// read and write the same under it.
#include <clocale>
#include <cstdio>
#include <string>

/// Sets a locale with a decimal comma for the test's life, when the machine has one.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                char text[8];
                std::snprintf(text, sizeof text, "%.1f", 0.5);
                if (std::string(text) == "0,5") {
                    active_ = true;
                    return;
                }
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return active_; }

private:
    bool active_ = false;
};
