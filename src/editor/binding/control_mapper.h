#pragma once
#include <string>

#include "editor/binding/ParamWatcher.h"

class CDocOb;
class CVisualOb;

/// What a mapper needs of the control it serves: showing a value (0 ... 1) without writing it
/// back, so that an outside change never echoes.
class MappedControl {
public:
    virtual ~MappedControl() = default;
    virtual void ShowValue(float value) = 0;
};

/// Converts between a control's value (0 ... 1) and what the control changes.
class control_mapper {
public:
    virtual ~control_mapper() = default;
    /// The control moved to `value` (0 ... 1).
    virtual void SetValue(float value) = 0;
    virtual float GetValue() { return 0.0f; }
    virtual void OnCommand(int id) {}
    /// The user starts and ends a change by hand (a drag, a held button), so that a host can
    /// take the values between as one gesture.
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    /// The control's tooltip.
    virtual std::string GetText() { return {}; }
};

/// A mapper owned by one control, which it shows values on.
class control_mapper_bmc : public control_mapper {
public:
    explicit control_mapper_bmc(MappedControl& control) : control_(control) {}

protected:
    MappedControl& control_;
};

/// Maps the control straight onto a parameter's normalised value.
class control_mapper_bmc_param : public control_mapper_bmc, public ParamWatcher {
public:
    control_mapper_bmc_param(MappedControl& control, generic_parameter* parameter);
    void SetValue(float value) override;
    float GetValue() override;
    void BeginEdit() override;
    void EndEdit() override;
    std::string GetText() override;
    void OnParamChanged() override;
};

/// The end of the range (0 or 1) nearer to `position`; from the middle on, the upper one.
/// A two-state control keeps its parameter at the ends with it.
float NearerEnd(float position);

/// Maps a two-state control onto a parameter's two ends: every value written goes to the
/// nearer end, so a button never leaves the parameter between them.
class control_mapper_bmc_ends : public control_mapper_bmc_param {
public:
    using control_mapper_bmc_param::control_mapper_bmc_param;
    void SetValue(float value) override;
};

/// Maps a control onto a parameter with a list of choices, in one of three ways: the
/// position of the value in a range; "on" exactly while the parameter shows the control's
/// own text (a button or LED among several, one per choice); or a press that steps to the
/// next or previous choice.
class control_mapper_bmc_enum : public control_mapper_bmc, public ParamWatcher {
public:
    static constexpr int kNext = 1;
    static constexpr int kRange = 3;
    /// Any other mode steps to the previous choice.
    control_mapper_bmc_enum(MappedControl& control, generic_parameter* parameter, int mode, std::string onText);
    void SetValue(float value) override;
    float GetValue() override;
    std::string GetText() override;
    void OnParamChanged() override;

private:
    /// Sets the parameter to the choice after (or before) its current value, wrapping around.
    void Step();

    int mode_;
    std::string onText_;
};

/// What a menu button acts on besides its document object (a sequencer's pattern editing):
/// two actions, run on a release.
class menu_auxiliary {
public:
    virtual ~menu_auxiliary() = default;
    virtual void FirstAction() = 0;
    virtual void SecondAction() = 0;
};

/// A button that acts on a document object when it is released: it runs one of the object's
/// commands, steps its program, runs an action of its auxiliary object, or opens a list (the
/// object's programs, or its bank and instrument files) at the control and carries out the
/// entry chosen from it.
class control_mapper_bmc_menu : public control_mapper_bmc {
public:
    enum Kind {
        kObjectAction = 0,
        kProgramList = 1,
        kPresetFiles = 2,
        kPreviousProgram = 3,
        kNextProgram = 4,
        kFirstAuxiliary = 5,
        kSecondAuxiliary = 6,
        kPanelAction = 7,
    };
    /// `menuObject` is where the lists open and whose commands come back here (the control);
    /// without one no list opens.
    control_mapper_bmc_menu(MappedControl& control, int kind, CDocOb* object, CVisualOb* menuObject = nullptr,
                            menu_auxiliary* auxiliary = nullptr)
        : control_mapper_bmc(control), kind_(kind), object_(object), menuObject_(menuObject), auxiliary_(auxiliary) {}
    /// Acts on a release (0) only.
    void SetValue(float value) override;
    /// An entry chosen from the list this mapper opened.
    void OnCommand(int id) override;

private:
    /// The parameter whose entries the program list shows: "Program Name", else "Program".
    generic_parameter* ProgramListParameter() const;
    void ShowProgramList();
    void ShowPresetFiles();

    int kind_;
    CDocOb* object_;
    CVisualOb* menuObject_;
    menu_auxiliary* auxiliary_;
};
