#pragma once
#include <string>

#include "editor/skins/SkinPicture.h"
#include "editor/visual/CPaintObject.h"

/// What the skinned controls share: a skin picture cut into frames or a handle, and the
/// mouse and keys that change the value as the picture's response mode says (vertical and
/// horizontal drags, finer with Ctrl; rotary drags; buttons that latch or are held; stepping
/// through the frames; arrow keys; Space on a button). The value runs from 0 to the control's
/// full scale; each kind of control decides where a value goes, where it puts the frame and
/// how it draws.
class CSkinnedControl : public CPaintObject {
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

    /// A change made by the user, from 0 to the full scale.
    virtual void SetValue(float value) = 0;
    float Value() const { return value_; }
    /// The frame's offset in the picture, or the handle's place.
    int Position() const { return position_; }
    /// The name of the skin picture the control is drawn with.
    const std::string& BitmapName() const { return bitmapName_; }
    /// Whether a button stays on until pressed again.
    bool IsLatching() const { return latching_; }

    /// Loads the picture; a bar graph is a display, which clicks go through.
    void Open() override;
    /// The frame's size, or 20 x 20 without a picture.
    Extent GetExtent() override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoMouseMove(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void DoKeyUp(int key, int repeat, unsigned flags) override;

protected:
    /// A control drawn with the skin picture `bitmapName`, whose values run from 0 to
    /// `fullScale`; a latching button stays on until pressed again, a momentary one only while
    /// held.
    CSkinnedControl(std::string bitmapName, bool latching, float fullScale);

    /// The picture, looked up once in the control's skin.
    const SkinPicture* Bitmap();
    /// How the picture is made from the skin's.
    virtual SkinPicture::Mode BitmapMode() const { return SkinPicture::kNormal; }
    /// The frame or handle place for the current value.
    virtual int ComputePosition() = 0;
    /// A press in stepping mode: on to the next frame.
    virtual void Step() = 0;
    /// The user starts and ends changing the value by hand.
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    /// Recomputes the position; answers whether it moved.
    bool MovePosition();
    /// Draws an animation's frame or a bar graph at the position; answers whether the
    /// picture is one of them.
    bool DrawFrameOrBar(DrawContext& dc);
    /// Draws a part of the picture; tinted controls draw it in their colour.
    virtual void DrawPart(DrawContext& dc, int x, int y, int width, int height, int srcX, int srcY);
    /// `value` brought into 0 ... full scale.
    float Clamped(float value) const;

    float value_ = 0.0f;
    int position_ = 0;
    const float fullScale_;

private:
    void Press();
    void Release();
    /// The value changed by a drag from the remembered point to (x, y).
    float Dragged(unsigned flags, int x, int y);

    const SkinPicture* bitmap_ = nullptr;
    bool bitmapLooked_ = false;
    float dragMemory_ = 0.0f;
    bool latching_;
    std::string bitmapName_;
    int lastX_ = 0;
    int lastY_ = 0;
    bool pressed_ = false;
};
