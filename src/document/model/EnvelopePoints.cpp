/*
 * Edits an envelope's points while keeping the sustain and selection indices on their points.
 * Follow parses stored text into the list, the editing methods change the list, and Text writes it
 * out and remembers the result, so following that same text again parses nothing. Until Text is
 * called an edit exists in the list alone, and following a different text discards it.
 */
#include "document/model/EnvelopePoints.h"

void EnvelopePoints::Follow(const std::string& text) {
    // read_ is needed because an empty first text equals the initial text_ but must still load the
    // default points.
    if (read_ && text == text_) return;
    read_ = true;
    text_ = text;
    points_.clear();
    sustain_ = -1;
    EnvelopeText::Read(text, [this](const Point& point, bool sustain) {
        if (sustain) sustain_ = static_cast<int>(points_.size());
        points_.push_back(point);
    });
    if (selected_ >= static_cast<int>(points_.size())) selected_ = -1;
}

std::string EnvelopePoints::Text() {
    text_ = EnvelopeText::Write(points_, sustain_);
    read_ = true;
    return text_;
}

void EnvelopePoints::Select(int index) { selected_ = index >= 0 && index < static_cast<int>(points_.size()) ? index : -1; }

void EnvelopePoints::Move(int index, const Point& point) {
    if (index >= 0 && index < static_cast<int>(points_.size())) points_[static_cast<std::size_t>(index)] = point;
}

double EnvelopePoints::Rate(int index) const {
    if (index < 0 || index >= static_cast<int>(points_.size())) return 0.0;
    const Point origin{0.0, 0.0};
    return EnvelopeText::Rate(index > 0 ? points_[static_cast<std::size_t>(index - 1)] : origin,
                              points_[static_cast<std::size_t>(index)]);
}

bool EnvelopePoints::DeleteSelected() {
    // An envelope without points would store an empty text, which stands for the default.
    if (selected_ < 0 || points_.size() < 2) return false;
    points_.erase(points_.begin() + selected_);
    if (sustain_ == selected_) {
        sustain_ = -1;
    } else if (sustain_ > selected_) {
        // Deleting point 1 while point 3 sustains moves the mark to 2.
        --sustain_;
    }
    selected_ = -1;
    return true;
}

bool EnvelopePoints::InsertBeforeSelected() {
    if (selected_ < 0 || static_cast<int>(points_.size()) >= EnvelopeText::kMaxPoints) return false;
    const Point before = selected_ > 0 ? points_[static_cast<std::size_t>(selected_ - 1)] : Point{0.0, 0.0};
    const Point& after = points_[static_cast<std::size_t>(selected_)];
    // The midpoint is computed before the insertion can invalidate the reference after. Between
    // (0,0) and (0.1,1.0) it is (0.05,0.5).
    points_.insert(points_.begin() + selected_, Point{(before.time + after.time) / 2, (before.level + after.level) / 2});
    // The marks stay on the points they were on.
    if (sustain_ >= selected_) ++sustain_;
    ++selected_;
    return true;
}

bool EnvelopePoints::ToggleSustain() {
    if (selected_ < 0) return false;
    sustain_ = sustain_ == selected_ ? -1 : selected_;
    return true;
}
