/*
 * Makes a hosted plug-in's parameters, current program and program name readable and writable as
 * text, and walks the list that holds them. Values and programs pass straight through to the
 * module's wrapper, while the MIDI numbers are packed into the module's assignment array at the
 * entry's slot. Value writes end in ValueChanged; MIDI writes notify with a code of their own.
 */
#include "document/model/parameter_vst.h"

#include <algorithm>

#include "document/model/HostedPluginDocument.h"
#include "document/parameters/NumberText.h"
#include "document/registry/InterfaceObject.h"

// ---- parameter_vst_entry ---------------------------------------------------------------------

std::int32_t parameter_vst_entry::Assignment() const {
    const auto& assignments = module_.state.parameterAssignments;
    // A slot past the end of the stored array reads as 0, which makes both MIDI numbers 0.
    return static_cast<std::size_t>(slot_) < assignments.size() ? assignments[static_cast<std::size_t>(slot_)] : 0;
}

// The controller sits in the upper 16 bits, the NRPN in the lower: 7 and 300 are stored as 7 *
// 65536 + 300 = 459052.
int parameter_vst_entry::MidiController() const { return Assignment() >> 16; }

int parameter_vst_entry::MidiNrpn() const { return Assignment() & 0xFFFF; }

// Both numbers share one word, so each setter passes the other half back in as it stands.
void parameter_vst_entry::SetMidiController(int number) { SetAssignment(number, MidiNrpn(), NC_MIDI_CONTROLLER_CHANGED); }

void parameter_vst_entry::SetMidiNrpn(int number) { SetAssignment(MidiController(), number, NC_MIDI_NRPN_CHANGED); }

void parameter_vst_entry::SetAssignment(int controller, int nrpn, int code) {
    auto& assignments = module_.state.parameterAssignments;
    // The array is not grown here: for a slot it lacks, nothing is stored and nobody is notified.
    if (static_cast<std::size_t>(slot_) >= assignments.size()) return;
    assignments[static_cast<std::size_t>(slot_)] =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(controller) << 16 | (static_cast<std::uint32_t>(nrpn) & 0xFFFF));
    Notify(code);
}

// ---- parameter_vst ---------------------------------------------------------------------------

int parameter_vst::DataType() const { return DT_FLOAT; }

std::string parameter_vst::ValueText() const { return FormatFixedText(NormalisedValue()); }

void parameter_vst::SetValueText(const std::string& text) { SetNormalisedValue(static_cast<float>(ParseDoubleText(text))); }

float parameter_vst::NormalisedValue() const { return module_.wrapper.GetParameter(index_); }

void parameter_vst::SetNormalisedValue(float x) {
    // The plug-in is handed 0 to 1 only; 1.5 arrives as 1.
    module_.wrapper.SetParameter(index_, std::clamp(x, 0.0f, 1.0f));
    ValueChanged();
}

std::string parameter_vst::DisplayText() const { return module_.wrapper.ParameterDisplay(index_); }

std::string parameter_vst::UnitLabel() const { return module_.wrapper.ParameterLabel(index_); }

// ---- parameter_vst_xtra ----------------------------------------------------------------------

int parameter_vst_xtra::DataType() const { return which_ == kProgram ? DT_ENUM : DT_TEXT; }

std::string parameter_vst_xtra::ValueText() const {
    const VST_Wrapper& wrapper = module_.wrapper;
    return which_ == kProgram ? FormatIntText(wrapper.GetProgram()) : wrapper.ProgramName(wrapper.GetProgram());
}

void parameter_vst_xtra::SetValueText(const std::string& text) {
    VST_Wrapper& wrapper = module_.wrapper;
    if (which_ == kProgramName) {
        wrapper.SetProgramName(text);
    } else {
        // Text that is no number parses as 0 and so selects the first program, if there is one. A
        // number out of range changes and announces nothing.
        const int program = ParseIntText(text);
        if (program < 0 || program >= wrapper.NumPrograms()) return;
        wrapper.SetProgram(program);
    }
    ValueChanged();
}

std::string parameter_vst_xtra::ChoiceListText() const {
    const VST_Wrapper& wrapper = module_.wrapper;
    // With no programs the list is "range 0,0" rather than one ending at -1.
    if (which_ == kProgram) return "range 0," + FormatIntText(std::max(wrapper.NumPrograms() - 1, 0));
    std::string list;
    for (int i = 0; i < wrapper.NumPrograms(); ++i) list += (i == 0 ? "" : ",") + wrapper.ProgramName(i) + (i == 0 ? "=0" : "");
    return list;
}

int parameter_vst_xtra::MaxChoiceValue() const {
    return which_ == kProgram ? std::max(module_.wrapper.NumPrograms() - 1, 0) : generic_parameter::MaxChoiceValue();
}

// ---- it_parameter_vst ------------------------------------------------------------------------

void it_parameter_vst::First() {
    index_ = 0;
    // Entry 0 may be null too, so the walk has to skip before its first Current.
    Skip();
}

void it_parameter_vst::Next() {
    if (IsDone()) return;
    ++index_;
    Skip();
}

void it_parameter_vst::Skip() {
    while (!IsDone() && list_[index_] == nullptr) ++index_;
}
