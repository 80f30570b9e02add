#pragma once
#include <string>

#include "editor/binding/generic_control.h"
#include "editor/binding/has_control_properties.h"
#include "editor/controls/CSkinnedControl.h"

/// A skinned knob, button or bar graph of the newer control model: its value, 0 to 1, is its
/// one property, "Animation Position", which a panel object links to a module's feature. The
/// picture comes from the skin "global". A value the feature takes is read back from it, so
/// the control shows what the module holds (0 while it is linked to nothing).
class CMyBmpCtrl2 : public CSkinnedControl, public has_control_properties {
public:
    explicit CMyBmpCtrl2(std::string bitmapName = "knob_sm", bool latching = false);

    /// A change made by the user (0 ... 1): written to the feature, read back and repainted.
    void SetValue(float value) override;
    /// The skin "global".
    Skin* GetSkin() override;
    void Open() override;
    void DrawSelf(DrawContext& dc) override;
    bool GetProperty(int index, std::string& name, generic_control*& control) override;

protected:
    /// The feature changed: shows its value, repainting when the frame moved.
    void OnPositionChanged();

private:
    int ComputePosition() override;
    void Step() override;

    control_addin<CMyBmpCtrl2, control_float_normalised> animationPosition_{*this, &CMyBmpCtrl2::OnPositionChanged};
};
