#pragma once
// The stored text of a multistage envelope: its points "(time,level)", "S" before the sustain
// point. The panel's editor and the engine's segment table read it with the same code.

#include <span>
#include <string>
#include <string_view>

#include "document/parameters/NumberText.h"

/// Reading and writing a multistage envelope's text. Times are seconds, levels sample units
/// (1.0 = 10 V). Numbers are read and written with a decimal point whatever the process
/// locale, since a host may have set one with a decimal comma.
class EnvelopeText {
public:
    struct Point {
        double time;
        double level;
    };

    /// What a new envelope holds, and what an empty text stands for.
    static constexpr std::string_view kDefault = "(0.1,1.0)S(0.4,0.8)(1.0,0.0)";
    /// The most points an envelope has; the engine's table is this long.
    static constexpr int kMaxPoints = 255;

    /// Calls `visit(point, isSustain)` for each point of `text`, at most kMaxPoints, and
    /// answers how many. Reading stops at the first point that is not closed (the points before
    /// it stay). An empty text reads as the default. It allocates nothing itself and throws
    /// only what `visit` throws, so the audio thread reads with it too.
    template <class Visit>
    static int Read(std::string_view text, Visit&& visit) noexcept(noexcept(visit(Point{}, false))) {
        if (text.empty()) text = kDefault;
        int count = 0;
        while (count < kMaxPoints) {
            const std::size_t open = text.find('(');
            const std::size_t close = text.find(')');
            if (open == std::string_view::npos || close == std::string_view::npos || close == 0 || open > close) break;
            const std::size_t comma = text.find(',', open);
            if (comma == std::string_view::npos || comma > close) break;
            const Point point{ParseDoubleText(text.substr(open + 1, comma - open - 1)),
                              ParseDoubleText(text.substr(comma + 1, close - comma - 1))};
            visit(point, text.front() == 'S');
            ++count;
            text.remove_prefix(close + 1);
        }
        return count;
    }

    /// Each point as "(%f,%f)", "S" in front of the point at index `sustain` (none when out of
    /// range).
    static std::string Write(std::span<const Point> points, int sustain);

    /// The speed (level units per second) of the ramp from `from` to `to`. Two points at the
    /// same time still give a finite, very steep slope.
    static double Rate(const Point& from, const Point& to) noexcept;
};
