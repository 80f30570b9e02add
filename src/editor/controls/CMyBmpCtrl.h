#pragma once
#include <memory>
#include <string>

#include "editor/binding/control_mapper.h"
#include "editor/visual/CPaintObject.h"

class SkinPicture;

/// A skinned control (knob, slider, button, bar graph) whose value, 0 to 100, moves a frame
/// of its skin picture or a handle. The mouse and the keys change the value as the picture's
/// response mode says; the value reaches the document through the control's mapper, and
/// outside changes come back through it. Only a frame or handle that really moved repaints.
class CMyBmpCtrl : public CPaintObject, public MappedControl {
public:
    /// Response modes of the picture: how input changes the value.
    static constexpr int kVertical = 0;
    static constexpr int kHorizontal = 1;
    static constexpr int kButton = 2;
    static constexpr int kRotary = 3;
    static constexpr int kStepping = 4;
    /// Picture types: what the value moves.
    static constexpr int kSlider = 0;
    static constexpr int kAnimation = 1;
    static constexpr int kButtonPicture = 2;
    static constexpr int kBarGraph = 3;

    /// A control drawn with the skin picture `bitmapName`; a latching button stays on until
    /// pressed again, a momentary one only while held.
    CMyBmpCtrl(std::string bitmapName, bool latching);
    ~CMyBmpCtrl() override;

    /// Takes the mapper, which must have been made for this control.
    void SetMapper(std::unique_ptr<control_mapper_bmc> mapper);
    /// Values outside the picture's range wrap around: the normalised value times `scale`
    /// plus `offset` picks the frame. A scale of 0 does not wrap.
    void SetWrap(float offset, float scale);

    /// A change made by the user (0 ... 100): written through the mapper, repainted.
    void SetValue(float value);
    float Value() const { return value_; }
    /// The frame's offset in the picture, or the handle's place.
    int Position() const { return position_; }
    /// Recomputes the frame or handle from the value; repaints when it moved.
    void UpdatePosition();

    /// The mapper's value (0 ... 1) shown without writing it back.
    void ShowValue(float value) override;
    void Open() override;
    Extent GetExtent() override;
    std::string GetToolTipText() override;
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoMouseMove(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void DoKeyUp(int key, int repeat, unsigned flags) override;

private:
    /// The picture, looked up once in the skin.
    const SkinPicture* Bitmap();
    /// The frame or handle place for the current value.
    int ComputePosition();
    /// The frame shown for value `value` (0 ... 100) of a picture with `maxFrame` as its last.
    static int FrameOf(float value, int maxFrame);
    void Press();
    void Release();
    /// The value changed by a drag from the remembered point to (x, y).
    float Dragged(unsigned flags, int x, int y);

    const SkinPicture* bitmap_ = nullptr;
    bool bitmapLooked_ = false;
    int position_ = 0;
    float dragMemory_ = 0.0f;
    bool latching_;
    std::string bitmapName_;
    std::unique_ptr<control_mapper_bmc> mapper_;
    float value_ = 0.0f;
    float wrapOffset_ = 0.0f;
    float wrapScale_ = 0.0f;
    int lastX_ = 0;
    int lastY_ = 0;
    bool pressed_ = false;
};
