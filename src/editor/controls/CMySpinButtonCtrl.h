#pragma once
#include "editor/binding/ParamWatcher.h"
#include "editor/visual/CPaintObject.h"

/// Two arrows that step a parameter's whole-number value up and down within its range (1 to
/// 128 without a parameter): a click on the upper or lower half, or Up and Down.
class CMySpinButtonCtrl : public CPaintObject, public ParamWatcher {
public:
    int Position() const { return position_; }
    int Lower() const;
    int Upper() const;

    Extent GetExtent() override { return {16, 22}; }
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void OnParamChanged() override;
    /// A parameter that may not be edited disables the arrows.
    void OnEditableChanged() override;

private:
    /// Moves the value by `step` within the range and writes it.
    void Step(int step);

    int position_ = 1;
    /// The arrow held down: +1 up, -1 down, 0 none.
    int held_ = 0;
};
