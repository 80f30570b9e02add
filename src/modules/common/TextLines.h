#pragma once
// Lines of text a unit writes on the audio thread for the panel to show.

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/SpscRing.h"

/// Lines a unit formats on the audio thread into fixed records, waiting in a bounded ring for
/// the user-interface thread: when nobody reads them fast enough new lines are dropped and
/// counted, and the audio thread never waits or allocates.
class TextLines {
public:
    static constexpr std::size_t kLineLength = 80;
    static constexpr std::size_t kLines = 256;

    /// Formats one line (audio thread); false when it was dropped.
    bool Print(const char* format, ...) noexcept __attribute__((format(printf, 2, 3)));
    /// The oldest line not yet taken (user-interface thread); false when there is none.
    bool Take(std::string& line);
    std::uint64_t Dropped() const noexcept { return ring_.Dropped(); }

private:
    struct Line {
        std::array<char, kLineLength> text{};
    };
    SpscRing<Line, kLines> ring_;
};
