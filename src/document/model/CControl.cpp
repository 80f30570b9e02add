/*
 * Holds one value per program in whichever of three vectors matches the value kind, and carries it
 * between text, numbers, the archive and the engine unit. Edits resolve their index and go through
 * Store, which calls PresentedValueChanged when the current program is touched; that tells
 * observers and hands the value to the unit. Refresh runs the other way, with takingEngineValue_
 * raised so that the value does not return to the unit. Loading from version 19 on fills the
 * vectors directly, bypassing Store.
 */
#include "document/model/CControl.h"

#include <algorithm>

#include "document/model/CContainer.h"
#include "document/parameters/NumberText.h"
#include "document/parameters/parameter_cug_xtra2.h"

const ArchiveClass CControl::archiveClass = ArchiveClass::Of<CControl, CUG>("CControl", 1);

CControl::CControl(int valueKind, int patchCount) : valueKind(valueKind), patchCount(patchCount) {
    SetValueKind(valueKind);
    parameters.push_back(std::make_unique<parameter_cug_xtra2_text>(
        "Hint", [this] { return hint; }, [this](const std::string& text) { hint = text; }));
}

int CControl::DataType() const {
    switch (valueKind) {
        case kIntegers: return DT_ENUM;
        case kStrings: return DT_TEXT;
        default: return DT_DOUBLE;
    }
}

int CControl::MidiController() const {
    const CPlug2* plug = FindPlug("MIDI Controller ID");
    return plug != nullptr ? ParseIntText(plug->valueText) : -1;
}

int CControl::MidiNrpn() const {
    const CPlug2* plug = FindPlug("MIDI NRPN");
    return plug != nullptr ? ParseIntText(plug->valueText) : -1;
}

// Without such a plug nothing changes and nobody is told. Otherwise the control's observers get
// `code` even for an unchanged number, while the plug itself reports only a different text.
void CControl::SetPlugNumber(const char* plugName, int number, int code) {
    CPlug2* plug = FindPlug(plugName);
    if (plug == nullptr) return;
    plug->SetValueText(FormatIntText(number));
    Notify(code);
}

void CControl::SetMidiController(int number) { SetPlugNumber("MIDI Controller ID", number, NC_MIDI_CONTROLLER_CHANGED); }

void CControl::SetMidiNrpn(int number) { SetPlugNumber("MIDI NRPN", number, NC_MIDI_NRPN_CHANGED); }

void CControl::ProgramChange() {
    // With one effective program the presented index stays 0 whatever the container selects, so
    // there is nothing to announce.
    if (EffectiveProgramCount() > 1) PresentedValueChanged(true);
}

void CControl::PresentedValueChanged(bool fromEngine) {
    // `fromEngine` only labels the notification. ProgramChange passes true and the unit must still
    // receive the new program's value, so the send below depends on takingEngineValue_ alone.
    ValueChanged(fromEngine || takingEngineValue_);
    if (!takingEngineValue_) SendValueToUnit(1);
}

void CControl::ForgetUnit() {
    CUG::ForgetUnit();
    link = nullptr;
}

void CControl::Refresh() {
    if (link == nullptr) return;
    // Raised before the value is set, because PresentedValueChanged reads it while the change is
    // under way.
    takingEngineValue_ = true;
    SetNormalisedValue(link->MovedPosition());
    takingEngineValue_ = false;
}

double CControl::EngineNumber() const {
    switch (valueKind) {
        // ProgramIndex gives -1 when the container's program lies beyond those held; with 128
        // programs and program 130 current, the value of program 0 is used.
        case kIntegers: return patchCount > 0 ? intValues[std::max(ProgramIndex(-1), 0)] : 0;
        case kDoubles: return DoubleValue(-1);
        default: return 0.0;
    }
}

void CControl::SendValueToUnit(int code) const {
    if (link) link->SendStoredValue(EngineNumber(), valueKind == kStrings ? ProgramValueText(-1) : std::string(), code);
}

void CControl::CopyProgram(int from, int first, int last) {
    if (from < 0 || from >= patchCount) return;
    // With 128 programs, first -3 and last 500 become 0 to 127. The report below is made once
    // after the loop, even if the copied value equals the old one.
    last = std::min(last, patchCount - 1);
    for (int to = std::max(first, 0); to <= last; ++to) CopyValue(from, to);
    const int current = CurrentValueIndex();
    if (current >= first && current <= last) PresentedValueChanged(false);
}

void CControl::SetValueKind(int kind) {
    valueKind = kind;
    // Exactly one vector gets patchCount entries and the others become empty, so code must pick
    // the vector by valueKind before indexing it.
    doubleValues.assign(kind == kDoubles ? patchCount : 0, 0.0);
    intValues.assign(kind == kIntegers ? patchCount : 0, 0);
    stringValues.assign(kind == kStrings ? patchCount : 0, std::string());
}

int CControl::EffectiveProgramCount() const {
    const CPlug2* ignore = FindPlug("Ignore Program Change");
    if (ignore != nullptr && ignore->valueText == "1") return std::min(patchCount, 1);
    return patchCount;
}

int CControl::CurrentValueIndex() const {
    if (EffectiveProgramCount() > 1 && parent != nullptr) return parent->currentProgram;
    return 0;
}

std::string CControl::ProgramValueText(int index) const {
    if (index < 0) index = CurrentValueIndex();
    if (patchCount == 0) return {};
    if (index >= patchCount) index = 0;
    switch (valueKind) {
        case kIntegers: return std::to_string(intValues[index]);
        case kStrings: return stringValues[index];
        default: {
            const double value = static_cast<float>(doubleValues[index]);
            // Fewer decimals as the number grows: 0.5 gives 0.500, 12.5 gives 12.50 and 440 gives
            // 440.0. A negative number is below 1.0 and so gets three.
            return FormatFixedText(value, value < 1.0 ? 3 : value < 100.0 ? 2 : 1);
        }
    }
}

int CControl::ProgramIndex(int index) const {
    if (index < 0) index = CurrentValueIndex();
    // Writers refuse on -1, whereas the readers fall back to program 0.
    return index < patchCount ? index : -1;
}

template <class T>
bool CControl::Store(int index, T& slot, const T& value) {
    // An equal value ends here, without notification. `index` must already be resolved, since a
    // negative one would never match the current index.
    if (slot == value) return false;
    slot = value;
    if (index == CurrentValueIndex()) PresentedValueChanged(false);
    return true;
}

bool CControl::SetProgramValueText(int index, const std::string& text) {
    index = ProgramIndex(index);
    if (index < 0) return false;
    switch (valueKind) {
        case kIntegers: return Store(index, intValues[index], ParseIntText(text));
        case kStrings: return Store(index, stringValues[index], text);
        default: return Store(index, doubleValues[index], ParseDoubleText(text));
    }
}

double CControl::DoubleValue(int index) const {
    index = ProgramIndex(index);
    if (valueKind != kDoubles || patchCount == 0) return 0.0;
    return doubleValues[index < 0 ? 0 : index];
}

bool CControl::SetDoubleValue(int index, double value) {
    index = ProgramIndex(index);
    // The tests must precede the subscript: for other kinds doubleValues is empty.
    return index >= 0 && valueKind == kDoubles && Store(index, doubleValues[index], value);
}

void CControl::CopyValue(int from, int to) {
    switch (valueKind) {
        case kIntegers: intValues[to] = intValues[from]; break;
        case kStrings: stringValues[to] = stringValues[from]; break;
        default: doubleValues[to] = doubleValues[from]; break;
    }
}

void CControl::Serialize(Archive& ar) {
    CUG::Serialize(ar);
    SerializeValues(ar);
}

void CControl::SerializeValues(Archive& ar) {
    const int version = ar.FileVersion();
    if (ar.IsLoading() && version < 19) {
        const auto texts = ar.ReadStringArray();
        // Texts beyond the programs held are dropped, because SetProgramValueText refuses their
        // index.
        for (std::size_t i = 0; i < texts.size(); ++i) SetProgramValueText(static_cast<int>(i), texts[i]);
    } else {
        if (version >= 84) ar.Io(controlNumber);
        int32_t stored = EffectiveProgramCount();
        // Without a patch selector in the container only program 0's value is written; loading
        // spreads it over all programs again.
        if (ar.IsStoring() && stored > 1 && (parent == nullptr || !parent->HasPatchSelect())) {
            stored = 1;
        }
        ar.Io(stored);
        if (stored < 0) throw ArchiveException(ArchiveError::Generic, "negative number of stored programs");
        // Values beyond the programs this control holds are read to stay in step, then dropped.
        const auto io = [&](auto& values) {
            using Value = typename std::decay_t<decltype(values)>::value_type;
            // 128 doubles ask for 1024 bytes. Widening before the multiplication keeps a large
            // count from overflowing, and negative counts were already rejected above.
            if (ar.IsLoading()) ar.RequireBytes(static_cast<uint64_t>(stored) * sizeof(Value));
            for (int32_t i = 0; i < stored; ++i) {
                Value value = i < patchCount ? values[i] : Value{};
                ar.Io(value);
                if (i < patchCount) values[i] = value;
            }
        };
        switch (valueKind) {
            case kIntegers: io(intValues); break;
            case kDoubles: io(doubleValues); break;
            default: {
                std::vector<std::string> texts(stringValues.begin(),
                                               stringValues.begin() + std::min<int32_t>(stored, patchCount));
                ar.Io(texts);
                for (std::size_t i = 0; i < texts.size() && i < stringValues.size(); ++i) stringValues[i] = texts[i];
                break;
            }
        }
        // A single stored value belongs to every program, so programs 1 and up take a copy.
        if (ar.IsLoading() && stored == 1) {
            for (int i = 1; i < patchCount; ++i) CopyValue(0, i);
        }
    }
    ar.Io(panelRect);
    if (ar.IsStoring() || version >= 61) ar.Io(hint);
}
