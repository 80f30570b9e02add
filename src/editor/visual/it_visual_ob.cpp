/*
 * Walks and edits a parent's children, held as a list or as a single pointer. Removal unlinks a
 * child and hands it back without deleting it, leaving the iterator on whatever follows. A failed
 * `Find` leaves no current child.
 */
#include "editor/visual/it_visual_ob.h"

#include <algorithm>

CVisualOb* it_visual_ob_list::RemoveCurrent() {
    if (IsDone()) return nullptr;
    CVisualOb* removed = *at_;
    at_ = children_.erase(at_);
    return removed;
}

bool it_visual_ob_list::Find(CVisualOb* object) {
    at_ = std::find(children_.begin(), children_.end(), object);
    return at_ != children_.end();
}

void it_visual_ob_list::Last() {
    at_ = children_.empty() ? children_.end() : std::prev(children_.end());
}

void it_visual_ob_list::Prev() {
    // Stepping back from the first child goes to the end position, and further calls stay there,
    // so a backward loop finishes like a forward one.
    if (at_ == children_.begin()) {
        at_ = children_.end();
    } else if (at_ != children_.end()) {
        --at_;
    }
}

CVisualOb* it_visual_ob_single::RemoveCurrent() {
    if (IsDone()) return nullptr;
    CVisualOb* removed = child_;
    child_ = nullptr;
    done_ = true;
    return removed;
}

bool it_visual_ob_single::Find(CVisualOb* object) {
    done_ = object == nullptr || object != child_;
    return !done_;
}
