#pragma once
#include <list>

#include "editor/visual/it_visual_ob.h"

/// A child with the tab it belongs to.
struct TaggedChild {
    CVisualOb* child = nullptr;
    int tag = 0;
};

/// Over the children of one tag, first child first; `kAllTags` walks them all. Finding a
/// child looks at every tag, so a child of a hidden tab can still leave the list. Inserting
/// gives the child the walked tag.
class it_visual_ob_list_tagged : public it_visual_ob {
public:
    static constexpr int kAllTags = -2;

    it_visual_ob_list_tagged(std::list<TaggedChild>& children, int tag);
    void First() override;
    void Next() override;
    bool IsDone() const override { return at_ == children_.end(); }
    CVisualOb* Current() const override { return IsDone() ? nullptr : at_->child; }
    CVisualOb* RemoveCurrent() override;
    bool Find(CVisualOb* object) override;
    void InsertFront(CVisualOb* object) override { children_.push_front(TaggedChild{object, tag_}); }
    void InsertEnd(CVisualOb* object) override { children_.push_back(TaggedChild{object, tag_}); }
    void InsertBeforeCurrent(CVisualOb* object) override { children_.insert(at_, TaggedChild{object, tag_}); }
    void Last() override;
    void Prev() override;

private:
    bool Walked(const TaggedChild& entry) const { return tag_ == kAllTags || entry.tag == tag_; }
    /// Moves forward to the first walked entry from `at_` on.
    void SkipForward();

    std::list<TaggedChild>& children_;
    int tag_;
    std::list<TaggedChild>::iterator at_;
};
