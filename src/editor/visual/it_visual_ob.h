#pragma once
#include <list>

class CVisualOb;

/// Walks and edits one object's children, whatever holds them. Children are reached only
/// through these, so a container of one child and a list look the same to the tree.
class it_visual_ob {
public:
    virtual ~it_visual_ob() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;
    virtual CVisualOb* Current() const = 0;
    /// Unlinks the current child, moves on to the next and answers the child.
    virtual CVisualOb* RemoveCurrent() = 0;
    /// Positions on `object`; answers whether it is a child.
    virtual bool Find(CVisualOb* object) = 0;
    virtual void InsertFront(CVisualOb* object) = 0;
    virtual void InsertEnd(CVisualOb* object) = 0;
    virtual void InsertBeforeCurrent(CVisualOb* object) = 0;
    virtual void Last() = 0;
    virtual void Prev() = 0;
};

/// Over a list of children, first child first.
class it_visual_ob_list : public it_visual_ob {
public:
    explicit it_visual_ob_list(std::list<CVisualOb*>& children) : children_(children), at_(children.begin()) {}
    void First() override { at_ = children_.begin(); }
    void Next() override {
        if (at_ != children_.end()) ++at_;
    }
    bool IsDone() const override { return at_ == children_.end(); }
    CVisualOb* Current() const override { return IsDone() ? nullptr : *at_; }
    CVisualOb* RemoveCurrent() override;
    bool Find(CVisualOb* object) override;
    void InsertFront(CVisualOb* object) override { children_.push_front(object); }
    void InsertEnd(CVisualOb* object) override { children_.push_back(object); }
    void InsertBeforeCurrent(CVisualOb* object) override { children_.insert(at_, object); }
    /// On the last child; done when there is none.
    void Last() override;
    /// Backwards from Last: done after the first child.
    void Prev() override;

private:
    std::list<CVisualOb*>& children_;
    std::list<CVisualOb*>::iterator at_;
};

/// Over one child pointer, which may be empty.
class it_visual_ob_single : public it_visual_ob {
public:
    explicit it_visual_ob_single(CVisualOb*& child) : child_(child) {}
    void First() override { done_ = child_ == nullptr; }
    void Next() override { done_ = true; }
    bool IsDone() const override { return done_ || child_ == nullptr; }
    CVisualOb* Current() const override { return IsDone() ? nullptr : child_; }
    CVisualOb* RemoveCurrent() override;
    bool Find(CVisualOb* object) override;
    void InsertFront(CVisualOb* object) override { child_ = object; }
    void InsertEnd(CVisualOb* object) override { child_ = object; }
    void InsertBeforeCurrent(CVisualOb* object) override { child_ = object; }
    void Last() override { First(); }
    void Prev() override { Next(); }

private:
    CVisualOb*& child_;
    bool done_ = false;
};

/// Over no children at all.
class it_visual_ob_list_empty : public it_visual_ob {
public:
    void First() override {}
    void Next() override {}
    bool IsDone() const override { return true; }
    CVisualOb* Current() const override { return nullptr; }
    CVisualOb* RemoveCurrent() override { return nullptr; }
    bool Find(CVisualOb*) override { return false; }
    void InsertFront(CVisualOb*) override {}
    void InsertEnd(CVisualOb*) override {}
    void InsertBeforeCurrent(CVisualOb*) override {}
    void Last() override {}
    void Prev() override {}
};
