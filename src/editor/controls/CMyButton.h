#pragma once
#include <memory>
#include <string>

#include "editor/binding/ParamWatcher.h"
#include "editor/binding/control_mapper.h"
#include "editor/binding/generic_control.h"
#include "editor/binding/has_control_properties.h"
#include "editor/controls/CMomentaryControl.h"
#include "editor/visual/CPaintObject.h"

/// A push button with a caption, on while it is held (by the mouse or Space) and off when let
/// go, wherever the mouse is then. Its state goes to three places at once: the parameter it
/// watches, its mapper, and its one property "Position", which a panel object links to a
/// module's feature. A click gives it the keyboard focus; Tab and Enter pass the focus on.
class CMyButton : public CMomentaryControl<CPaintObject>,
                  public ParamWatcher,
                  public MappedControl,
                  public has_control_properties {
public:
    explicit CMyButton(std::string caption);
    ~CMyButton() override;

    /// Takes the mapper, which must have been made for this button.
    void SetMapper(std::unique_ptr<control_mapper_bmc> mapper);

    /// The caption's size in the "control_edit" font plus a margin; 20 x 15 without one.
    Extent GetExtent() override;
    void DrawSelf(DrawContext& dc) override;
    /// A click also gives it the keyboard focus.
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void OnKillFocus() override;
    void OnCommand(int id, int x, int y) override;
    bool GetProperty(int index, std::string& name, generic_control*& control) override;
    /// The button shows only its own presses.
    void OnParamChanged() override {}
    void ShowValue(float) override {}

private:
    /// Sets the button on (1) or off (0) everywhere it reports to.
    void Switch(float value) override;

    std::string caption_;
    std::unique_ptr<control_mapper_bmc> mapper_;
    control_float_normalised position_;
};
