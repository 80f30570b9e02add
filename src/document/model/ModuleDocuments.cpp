/*
 * Registers the document classes of the module types with the archive and implements what some of
 * them do beyond their base: reading and storing, and translating stored values for the engine,
 * the host and choice lists. Serialize methods handle the base's part before their own fields, so
 * the order of calls is the file layout; older layouts are read as they were and converted. Slider
 * ends and choice lists are worked out from plugs looked up by name at each call, and a missing
 * plug counts as 0 or empty text.
 */
#include "document/model/ModuleDocuments.h"

#include <algorithm>

#include "document/model/MenuCommands.h"
#include "document/model/ModuleTypes.h"
#include "document/parameters/NumberText.h"
#include "document/parameters/choice_list.h"
#include "document/registry/Module_Info.h"
#include "platform/os/MessageSink.h"

const ArchiveClass CControlPlugs::archiveClass = ArchiveClass::Of<CControlPlugs, CUG>("CControlPlugs", 1);
const ArchiveClass CMidiAutomator::archiveClass = ArchiveClass::Of<CMidiAutomator, CUG>("CMidiAutomator", 1);
const ArchiveClass CSwitch::archiveClass = ArchiveClass::Of<CSwitch, CUG>("CSwitch", 1);
const ArchiveClass Cosc_sf::archiveClass = ArchiveClass::Of<Cosc_sf, CUG>("Cosc_sf", 1);
const ArchiveClass CLED::archiveClass = ArchiveClass::Of<CLED, CUG>("CLED", 1);
const ArchiveClass CPlugin::archiveClass = ArchiveClass::Of<CPlugin, CUG>("CPlugin", 1);
const ArchiveClass Ctl_Keyboard2::archiveClass = ArchiveClass::Of<Ctl_Keyboard2, CUG>("Ctl_Keyboard2", 1);
const ArchiveClass Ctl_PatchSel::archiveClass = ArchiveClass::Of<Ctl_PatchSel, CUG>("Ctl_PatchSel", 1);
const ArchiveClass Ctl_Combo::archiveClass = ArchiveClass::Of<Ctl_Combo, CControl>("Ctl_Combo", 1);
const ArchiveClass Ctl_Keyboard::archiveClass = ArchiveClass::Of<Ctl_Keyboard, CControl>("Ctl_Keyboard", 1);
// Ctl_LED and Ctl_PeakMeter derive from CLevelControl, which declares no archive class, so both
// name CControl as their archive base.
const ArchiveClass Ctl_LED::archiveClass = ArchiveClass::Of<Ctl_LED, CControl>("Ctl_LED", 1);
const ArchiveClass Ctl_PeakMeter::archiveClass = ArchiveClass::Of<Ctl_PeakMeter, CControl>("Ctl_PeakMeter", 1);
const ArchiveClass Ctl_PushButton::archiveClass = ArchiveClass::Of<Ctl_PushButton, CControl>("Ctl_PushButton", 1);
const ArchiveClass Ctl_Slider::archiveClass = ArchiveClass::Of<Ctl_Slider, CControl>("Ctl_Slider", 1);
const ArchiveClass Ctl_Text::archiveClass = ArchiveClass::Of<Ctl_Text, CControl>("Ctl_Text", 1);
const ArchiveClass Ctl_VoltMeter::archiveClass = ArchiveClass::Of<Ctl_VoltMeter, CControl>("Ctl_VoltMeter", 1);
const ArchiveClass Ctl_SelfDrawing::archiveClass = ArchiveClass::Of<Ctl_SelfDrawing, CControl>("Ctl_SelfDrawing", 1);
const ArchiveClass Ctl_Env_Edit::archiveClass = ArchiveClass::Of<Ctl_Env_Edit, Ctl_SelfDrawing>("Ctl_Env_Edit", 1);
const ArchiveClass Ctl_FreqAn::archiveClass = ArchiveClass::Of<Ctl_FreqAn, Ctl_SelfDrawing>("Ctl_FreqAn", 1);
const ArchiveClass Ctl_FreqResp::archiveClass = ArchiveClass::Of<Ctl_FreqResp, Ctl_SelfDrawing>("Ctl_FreqResp", 1);
const ArchiveClass Ctl_GenProg::archiveClass = ArchiveClass::Of<Ctl_GenProg, Ctl_SelfDrawing>("Ctl_GenProg", 1);
const ArchiveClass Ctl_Scope::archiveClass = ArchiveClass::Of<Ctl_Scope, Ctl_SelfDrawing>("Ctl_Scope", 1);
const ArchiveClass Ctl_WaveShape::archiveClass = ArchiveClass::Of<Ctl_WaveShape, Ctl_SelfDrawing>("Ctl_WaveShape", 1);
const ArchiveClass Ctl_tty::archiveClass = ArchiveClass::Of<Ctl_tty, Ctl_SelfDrawing>("Ctl_tty", 1);
const ArchiveClass Ctl_WaveShape2::archiveClass = ArchiveClass::Of<Ctl_WaveShape2, Ctl_WaveShape>("Ctl_WaveShape2", 1);
const ArchiveClass Ctl_SamplePlay2::archiveClass = ArchiveClass::Of<Ctl_SamplePlay2, Ctl_SelfDrawing>("Ctl_SamplePlay2", 1);

// The first end may lie above the second, and both are 0 when the plugs are missing, so callers
// must cope with reversed and with equal ends.
std::pair<float, float> Ctl_Slider::Range() const {
    const auto end = [this](const char* name) {
        const CPlug2* plug = FindPlug(name);
        return plug != nullptr ? static_cast<float>(ParseDoubleText(plug->valueText)) : 0.0f;
    };
    return {end("Lo Value"), end("Hi Value")};
}

// In a range the position is added to the minimum: position 3 in a range from 5 gives 8, with no
// check against the upper end. For items valued 10, 20 and 40, position 1 gives 20; a position
// outside the items is passed on unchanged.
double Ctl_Combo::EngineNumber() const {
    const int index = static_cast<int>(CControl::EngineNumber());
    const CPlug2* choice = FindPlug("Choice");
    const choice_list list(choice != nullptr ? choice->ConnectedChoiceListText() : std::string());
    if (list.IsRange()) return list.Min() + index;
    const std::vector<enum_item>& items = list.Items();
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)].value
                                                                       : index;
}

std::string Ctl_Combo::ChoiceListText() const {
    const CPlug2* choice = FindPlug("Choice");
    const choice_list list(choice != nullptr ? choice->ConnectedChoiceListText() : std::string());
    // As many choices as a list on the panel can offer.
    constexpr std::size_t kLimit = MC_LIST_LAST - MC_LIST_FIRST + 1;
    std::string text;
    int position = 0;
    for (const enum_item& item : list.Choices(kLimit)) {
        if (position > 0) text += ',';
        // The item's own value gives way to its position: items Sine and Saw with values 4 and 9
        // become "Sine=0,Saw=1". EngineNumber turns the position back into the value.
        text += item.text + '=' + std::to_string(position++);
    }
    return text;
}

float CLevelControl::NormalisedValue() const { return std::clamp(static_cast<float>(DoubleValue(-1)), 0.0f, 1.0f); }

// Passes x on unclamped; the limit to 0 ... 1 is applied when NormalisedValue reads it.
void CLevelControl::SetNormalisedValue(float x) { SetDoubleValue(-1, x); }

float Ctl_Slider::NormalisedValue() const {
    const auto [lo, hi] = Range();
    // A slider whose ends coincide has no position along its range; it reads as the bottom.
    if (hi == lo) return 0.0f;
    // Between -10 and 10 a value of 5 gives 15 / 20 = 0.75. Reversed ends work too, since both
    // differences change sign.
    const float position = (static_cast<float>(DoubleValue(-1)) - lo) / (hi - lo);
    return std::clamp(position, 0.0f, 1.0f);
}

void Ctl_Slider::SetNormalisedValue(float x) {
    const auto [lo, hi] = Range();
    // The inverse of NormalisedValue: 0.75 between -10 and 10 gives 5. When the ends coincide, a
    // finite x gives that one value.
    SetDoubleValue(-1, lo + (hi - lo) * x);
}

void CLED::Serialize(Archive& ar) {
    CUG::Serialize(ar);
    ar.Io(panelRect);
}

void CPlugin::Serialize(Archive& ar) {
    CUG::Serialize(ar);
    ar.Io(reference);
    // The lookup needs the reference just read, so it comes last; a type it finds replaces the one
    // the object had.
    if (ar.IsLoading()) FindType();
}

void CPlugin::InitNew(const Module_Info& type) {
    CUG::InitNew(type);
    if (!type.externalKey.empty()) reference = type.externalKey;
}

// An empty reference keeps a type that is already set and shows no message; only a reference that
// finds no type is reported.
void CPlugin::FindType() {
    if (reference.empty()) {
        if (moduleType == nullptr) moduleType = TypeByKey(kMissingLibraryTypeKey);
        return;
    }
    if (const Module_Info* type = TypeByKey(reference)) {
        moduleType = type;
        return;
    }
    // The reference itself stays as read, so storing the patch again keeps it and a later load can
    // look for the type anew.
    moduleType = TypeByKey(kMissingLibraryTypeKey);
    MessageSink::Current().Show("Can't load QV Plugin. >" + reference, MessageIcon::Warning);
}

void Ctl_Keyboard2::Serialize(Archive& ar) {
    CUG::Serialize(ar);
    ar.Io(panelRect);
}

// Leaves holdMode as it is; only what was being played is reset.
void Ctl_Keyboard2::ForgetUnit() {
    CUG::ForgetUnit();
    noteStates.fill(0);
    currentNote = -1;
}

void Ctl_PatchSel::Serialize(Archive& ar) {
    if (ar.IsStoring() || ar.FileVersion() >= 50) {
        CUG::Serialize(ar);
        return;
    }
    // The old form is a whole one-program control; it becomes this module.
    CControl old(CControl::kIntegers, 1);
    // Reads the old layout through a temporary control, because its fields differ from those
    // CUG::Serialize expects here.
    old.Serialize(ar);
    plugs = std::move(old.plugs);
    // The plugs still name the temporary control as owner, and it is destroyed when this method
    // returns.
    for (auto& plug : plugs) plug->owner = this;
    title = old.title;
    mute = old.mute;
    structureRect = old.structureRect;
    moduleType = TypeByName("Patch Select");
    // Version 18 counted programs from 0; the value is checked against the program range later.
    oldSelectedProgram = ParseIntText(old.ProgramValueText(0));
    // In version 18 a stored 4 becomes 5. A value outside the program range is not moved, and
    // AfterLoad then ignores it.
    if (ar.FileVersion() == 18 && oldSelectedProgram >= 0 && oldSelectedProgram < CContainer::kProgramCount) {
        ++oldSelectedProgram;
    }
}

// oldSelectedProgram is still -1 unless the old form was read, so for newer files the container
// keeps its own current program.
void Ctl_PatchSel::AfterLoad() {
    if (parent != nullptr && oldSelectedProgram >= 0 && oldSelectedProgram < CContainer::kProgramCount) {
        parent->currentProgram = oldSelectedProgram;
    }
}

void Ctl_PatchSel::Refresh() {
    if (link != nullptr && parent != nullptr) parent->SetCurrentProgram(link->SelectedProgram());
}

// Refresh reads through link, so the pointer must not outlive the unit; once it is null, a late
// refresh does nothing.
void Ctl_PatchSel::ForgetUnit() {
    CUG::ForgetUnit();
    link = nullptr;
}

void Ctl_SelfDrawing::Serialize(Archive& ar) {
    CControl::Serialize(ar);
    const int version = ar.FileVersion();
    // Files of these versions hold two further integers here. Their values are dropped, but they
    // must be read or whatever follows would start at the wrong place.
    if (ar.IsLoading() && version >= 46 && version <= 52) {
        ar.ReadInt();
        ar.ReadInt();
    }
}

void Ctl_SamplePlay2::Serialize(Archive& ar) {
    const bool oldForm = ar.IsLoading() && ar.FileVersion() < 76;
    // The value kind must be switched before the base reads, since the old form holds a number
    // there. The name follows the base's part and is stored only after the kind is back to
    // strings.
    if (oldForm) SetValueKind(kIntegers);
    Ctl_SelfDrawing::Serialize(ar);
    if (oldForm) {
        SetValueKind(kStrings);
        SetProgramValueText(0, ar.ReadString());
    }
}

namespace {

/// The number a module's "Bank" plug stands at.
int BankOf(const CUG& module) {
    // The fraction is cut off, so 2.9 selects bank 2.
    const CPlug2* bank = module.FindPlug("Bank");
    return bank != nullptr ? static_cast<int>(ParseDoubleText(bank->valueText)) : 0;
}

} // namespace

std::string Cosc_sf::PlugChoiceList(const CPlug2& plug) const {
    const CPlug2* file = FindPlug("File Name");
    return choices_.For(file != nullptr ? file->valueText : std::string(), plug.Name(), BankOf(*this));
}

std::string Ctl_SamplePlay2::PlugChoiceList(const CPlug2& plug) const {
    // Here the file name is the control's own value, where Cosc_sf takes it from its "File Name"
    // plug.
    return choices_.For(ProgramValueText(-1), plug.Name(), BankOf(*this));
}
