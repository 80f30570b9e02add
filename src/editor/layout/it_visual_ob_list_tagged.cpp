/*
 * Walks a shared list of tagged children, stepping over entries of other tags. Each move ends on a
 * walked entry or at the end; only Find may stop on an entry of another tag.
 */
#include "editor/layout/it_visual_ob_list_tagged.h"

it_visual_ob_list_tagged::it_visual_ob_list_tagged(std::list<TaggedChild>& children, int tag)
    : children_(children), tag_(tag), at_(children.begin()) {
    SkipForward();
}

void it_visual_ob_list_tagged::SkipForward() {
    while (at_ != children_.end() && !Walked(*at_)) ++at_;
}

void it_visual_ob_list_tagged::First() {
    at_ = children_.begin();
    SkipForward();
}

void it_visual_ob_list_tagged::Next() {
    if (at_ == children_.end()) return;
    ++at_;
    SkipForward();
}

CVisualOb* it_visual_ob_list_tagged::RemoveCurrent() {
    if (IsDone()) return nullptr;
    CVisualOb* child = at_->child;
    // Erasing yields the following entry, so the iterator stays valid. Only the list entry goes;
    // the child itself is handed to the caller.
    at_ = children_.erase(at_);
    SkipForward();
    return child;
}

bool it_visual_ob_list_tagged::Find(CVisualOb* object) {
    for (at_ = children_.begin(); at_ != children_.end(); ++at_) {
        if (at_->child == object) return true;
    }
    return false;
}

void it_visual_ob_list_tagged::Last() {
    at_ = children_.end();
    while (at_ != children_.begin()) {
        --at_;
        if (Walked(*at_)) return;
    }
    at_ = children_.end();
}

// At the end this stays at the end, so a backward walk starts with Last.
void it_visual_ob_list_tagged::Prev() {
    while (at_ != children_.begin() && at_ != children_.end()) {
        --at_;
        if (Walked(*at_)) return;
    }
    at_ = children_.end();
}
