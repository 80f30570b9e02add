#pragma once
#include <memory>
#include <string>

#include "editor/binding/control_mapper.h"
#include "editor/controls/CSkinnedControl.h"

/// A skinned control (knob, slider, button, bar graph) whose value, 0 to 100, moves a frame
/// of its skin picture or a handle. The value reaches the document through the control's
/// mapper, and outside changes come back through it. Only a frame or handle that really moved
/// repaints.
class CMyBmpCtrl : public CSkinnedControl, public MappedControl {
public:
    CMyBmpCtrl(std::string bitmapName, bool latching);
    ~CMyBmpCtrl() override;

    /// Takes the mapper, which must have been made for this control.
    void SetMapper(std::unique_ptr<control_mapper_bmc> mapper);
    /// Values outside the picture's range wrap around: the normalised value times `scale`
    /// plus `offset` picks the frame. A scale of 0 does not wrap.
    void SetWrap(float offset, float scale);

    /// A change made by the user (0 ... 100): written through the mapper, repainted.
    void SetValue(float value) override;
    /// Recomputes the frame or handle from the value; repaints when it moved.
    void UpdatePosition();

    /// The mapper's value (0 ... 1) shown without writing it back.
    void ShowValue(float value) override;
    void Open() override;
    std::string GetToolTipText() override;
    void DrawSelf(DrawContext& dc) override;
    /// An entry chosen from a list the mapper opened.
    void OnCommand(int id, int x, int y) override;

private:
    int ComputePosition() override;
    void Step() override;
    void BeginEdit() override;
    void EndEdit() override;
    /// The frame shown for value `value` (0 ... 100) of a picture with `maxFrame` as its last.
    static int FrameOf(float value, int maxFrame);

    std::unique_ptr<control_mapper_bmc> mapper_;
    float wrapOffset_ = 0.0f;
    float wrapScale_ = 0.0f;
};
