#pragma once
// The parameters of a hosted plug-in as the rest of the system reaches them: the plug-in's own
// parameters, its program and its program's name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/parameters/HasParameters.h"
#include "document/parameters/generic_parameter.h"

class Ctl_VST_Plugin;

/// An entry of a hosted plug-in module's parameter list. Its value lives in the plug-in; its
/// MIDI controller and NRPN number live in the module's stored assignments, at the entry's
/// place in the list, which is where the unit reads them to automate the plug-in.
class parameter_vst_entry : public generic_parameter {
public:
    int MidiController() const override;
    int MidiNrpn() const override;
    void SetMidiController(int number) override;
    void SetMidiNrpn(int number) override;

    /// Apart from a module's plugs of the same name.
    std::uint8_t KindByte() const override { return 1; }
    bool IsShown() const override { return true; }
    bool IsEditable() const override { return true; }
    std::string HintText() const override { return {}; }

protected:
    parameter_vst_entry(Ctl_VST_Plugin& module, int slot) : module_(module), slot_(slot) {}
    Ctl_VST_Plugin& module_;

private:
    void SetAssignment(int controller, int nrpn, int code);
    std::int32_t Assignment() const;
    int slot_;
};

/// One parameter of the hosted plug-in: its name as read at load, its value (0 ... 1) and its
/// display and label as the plug-in gives them.
class parameter_vst : public parameter_vst_entry {
public:
    parameter_vst(Ctl_VST_Plugin& module, int index, std::string name)
        : parameter_vst_entry(module, index), index_(index), name_(std::move(name)) {}

    std::string Name() const override { return name_; }
    int DataType() const override;
    std::string ValueText() const override;
    void SetValueText(const std::string& text) override;
    float NormalisedValue() const override;
    void SetNormalisedValue(float x) override;
    std::string DisplayText() const override;
    std::string UnitLabel() const override;
    std::string ChoiceListText() const override { return {}; }
    bool ChoicesShownAsList() const override { return false; }
    bool HasChoices() const override { return false; }

private:
    int index_;
    std::string name_;
};

/// The hosted plug-in's current program ("Program") or its name ("Program Name"), after its
/// parameters in the list.
class parameter_vst_xtra : public parameter_vst_entry {
public:
    enum Which { kProgramName, kProgram };
    parameter_vst_xtra(Ctl_VST_Plugin& module, int slot, Which which)
        : parameter_vst_entry(module, slot), which_(which) {}

    std::string Name() const override { return which_ == kProgram ? "Program" : "Program Name"; }
    int DataType() const override;
    std::string ValueText() const override;
    void SetValueText(const std::string& text) override;
    /// A program has no position for a host.
    float NormalisedValue() const override { return 0.0f; }
    std::string UnitLabel() const override { return {}; }
    std::string ChoiceListText() const override;
    int MaxChoiceValue() const override;
    bool ChoicesShownAsList() const override { return which_ == kProgramName; }
    bool HasChoices() const override { return which_ == kProgramName; }

private:
    Which which_;
};

/// Walks the entries of a hosted plug-in's parameter list that hold a parameter.
class it_parameter_vst : public it_parameter {
public:
    explicit it_parameter_vst(const std::vector<std::unique_ptr<parameter_vst_entry>>& list) : list_(list) {}
    void First() override;
    void Next() override;
    bool IsDone() const override { return index_ >= list_.size(); }
    generic_parameter* Current() const override { return IsDone() ? nullptr : list_[index_].get(); }

private:
    /// Moves on to the first entry from here that holds a parameter.
    void Skip();
    const std::vector<std::unique_ptr<parameter_vst_entry>>& list_;
    std::size_t index_ = 0;
};
