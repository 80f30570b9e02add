#pragma once
#include "editor/visual/CVisualOb.h"

/// A control that is on while the mouse button or Space holds it, and off again when let go,
/// wherever the mouse is by then. `Base` is the visual the control is drawn as; the control
/// says where its state goes.
template <class Base>
class CMomentaryControl : public Base {
public:
    using Base::Base;

    bool IsPressed() const { return pressed_; }

    void DoLButtonDown(unsigned flags, int x, int y) override {
        if ((this->Flags() & VF_DISABLED) == 0) {
            this->CaptureMouse();
            Press(true);
        }
        Base::DoLButtonDown(flags, x, y);
    }
    void DoLButtonUp(unsigned flags, int x, int y) override {
        Base::DoLButtonUp(flags, x, y);
        if (pressed_) Press(false);
    }
    void DoKeyDown(int key, int repeat, unsigned flags) override {
        Base::DoKeyDown(key, repeat, flags);
        if (key == kKeySpace && !pressed_ && (this->Flags() & VF_DISABLED) == 0) Press(true);
    }
    void DoKeyUp(int key, int repeat, unsigned flags) override {
        Base::DoKeyUp(key, repeat, flags);
        if (key == kKeySpace && pressed_) Press(false);
    }

protected:
    /// The control turned on (1) or off (0).
    virtual void Switch(float value) = 0;

private:
    void Press(bool on) {
        pressed_ = on;
        Switch(on ? 1.0f : 0.0f);
    }

    bool pressed_ = false;
};
