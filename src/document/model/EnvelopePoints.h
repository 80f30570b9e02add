#pragma once
#include <string>
#include <vector>

#include "document/model/EnvelopeText.h"

/// The points of a multistage envelope as its panel editor changes them: the list, the sustain
/// point and the selected point (each an index, -1 for none). It follows the envelope's stored
/// text, and writes the text back after each edit.
class EnvelopePoints {
public:
    using Point = EnvelopeText::Point;

    /// Reads `text` unless it is the text last read or written. The selected point keeps its
    /// index when the new list is that long.
    void Follow(const std::string& text);
    /// The points as the envelope stores them.
    std::string Text();

    const std::vector<Point>& Points() const { return points_; }
    int Sustain() const { return sustain_; }
    int Selected() const { return selected_; }
    /// Selects point `index`, or none when it is out of range.
    void Select(int index);
    /// Puts point `index` at `point`.
    void Move(int index, const Point& point);
    /// The speed of the ramp into point `index`, from the point before it (or from time 0,
    /// level 0); 0 when there is no such point.
    double Rate(int index) const;

    /// Removes the selected point, and the sustain mark with it when it carried it; the last
    /// point stays. Answers whether the points changed.
    bool DeleteSelected();
    /// Inserts a point halfway (time and level) between the selected point and the one before
    /// it (time 0, level 0 before the first); none beyond the engine's point limit.
    bool InsertBeforeSelected();
    /// Makes the selected point the sustain point, or clears the mark when it already is.
    bool ToggleSustain();

private:
    std::vector<Point> points_;
    int sustain_ = -1;
    int selected_ = -1;
    /// The text last read or written.
    std::string text_;
    bool read_ = false;
};
