#pragma once
#include "editor/visual/CPaintObject.h"

/// A bar showing a load from 0 to 100, one pixel per percent, turning from green to red as
/// the load rises.
class CMyCpuLoadWnd : public CPaintObject {
public:
    /// Shows `load` (0 ... 100); repaints only when it changed.
    void SetLoad(int load);
    int Load() const { return load_; }

    Extent GetExtent() override { return {100, 22}; }
    void DrawSelf(DrawContext& dc) override;

private:
    int load_ = 0;
};
