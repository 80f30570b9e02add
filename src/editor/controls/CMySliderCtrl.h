#pragma once
#include "editor/binding/ParamWatcher.h"
#include "editor/visual/CPaintObject.h"

/// A vertical track bar with a tick every tenth: the thumb's place, 0 at the top to 100 at
/// the bottom, is the parameter's normalised value upside down. The thumb follows the mouse
/// while the button is held (a press off the thumb moves it there first); Up and Right move
/// it one step up, Down and Left one down, Home to the top and End to the bottom. A drag is
/// one gesture for the host.
class CMySliderCtrl : public CPaintObject, public ParamWatcher {
public:
    /// The thumb's place, 0 ... 100.
    int Position() const { return position_; }

    Extent GetExtent() override { return {30, 56}; }
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoMouseMove(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void OnParamChanged() override;

private:
    /// Moves the thumb to `position` and writes the value when it moved.
    void MoveTo(int position);
    /// The thumb's top edge for a place, and the place for a thumb's top edge.
    int ThumbTop(int position);
    int PositionAt(int thumbTop);
    /// The pixels the thumb's top edge travels over.
    int Travel();

    int position_ = 100;
    /// Where in the thumb the mouse holds it, while dragging.
    int grip_ = 0;
    bool dragging_ = false;
};
