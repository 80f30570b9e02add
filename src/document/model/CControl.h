#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/ControlLink.h"
#include "document/model/CUG.h"
#include "document/model/Refreshable.h"
#include "document/parameters/generic_parameter.h"

/// A module that is also a parameter and keeps one value per program. Its class fixes what
/// kind of value it holds and how many programs, so neither is stored in the file.
class CControl : public CUG, public generic_parameter, public Refreshable {
public:
    enum ValueKind { kIntegers = 0, kStrings = 1, kDoubles = 3 };

    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CControl() : CControl(kDoubles, 128) {}
    CControl(int valueKind, int patchCount);

    /// Changes the kind of value held; the store is emptied.
    void SetValueKind(int kind);
    int ValueKind() const { return valueKind; }
    int PatchCount() const { return patchCount; }

    /// `patchCount`, or at most 1 when the control's "Ignore Program Change" plug is on.
    int EffectiveProgramCount() const;
    /// The program whose value the control presents: its container's current one when it keeps
    /// several, else 0.
    int CurrentValueIndex() const;

    /// The value of program `index` as text (below 0: the current one); beyond the programs
    /// held, program 0's.
    std::string ProgramValueText(int index) const;
    /// Stores a value given as text; answers whether the stored value changed. A change to the
    /// value the control presents tells its observers.
    bool SetProgramValueText(int index, const std::string& text);
    /// The stored number of program `index` (below 0: the current one) of a number-valued
    /// control, without a round trip through text; 0 for other kinds.
    double DoubleValue(int index) const;
    /// Stores a number for program `index` (below 0: the current one) of a number-valued control.
    bool SetDoubleValue(int index, double value);
    /// Programs first ... last (clamped to those held) take program `from`'s value; a change
    /// to the presented value is reported once. A `from` outside the programs does nothing.
    void CopyProgram(int from, int first, int last);
    /// Follows its container to another program: the value it presents changed, from the
    /// engine's side (so a host does not hear it as automation).
    void ProgramChange();
    /// Hands the value the control presents to its engine unit and every voice clone of it,
    /// which take it on the audio thread with notification `code` (1: a change, to be followed
    /// smoothly; 2: the first value after the unit was built).
    void SendValueToUnit(int code) const;
    /// Takes the position its engine unit has moved to (by the host, MIDI or automation): the
    /// change comes from the engine, so it is neither sent back to the unit nor reported to
    /// the host as automation.
    void Refresh() override;
    void ForgetUnit() override;

    // The control seen as a parameter: its value is the current program's.
    std::string Name() const override { return title; }
    int DataType() const override;
    std::string ValueText() const override { return ProgramValueText(-1); }
    void SetValueText(const std::string& text) override { SetProgramValueText(-1, text); }
    /// The MIDI controller and NRPN numbers are the values of the control's own plugs.
    int MidiController() const override;
    int MidiNrpn() const override;
    void SetMidiController(int number) override;
    void SetMidiNrpn(int number) override;
    std::string UnitLabel() const override { return {}; }
    std::uint8_t KindByte() const override { return 0; }
    bool IsShown() const override { return true; }
    bool IsEditable() const override { return true; }
    std::string ChoiceListText() const override { return {}; }
    std::string HintText() const override { return hint; }
    bool ChoicesShownAsList() const override { return DataType() == DT_ENUM; }
    bool HasChoices() const override { return !ChoiceListText().empty(); }

    std::string hint;
    ArchiveRect panelRect{0, 0, 10, 10};
    int32_t controlNumber = 0;
    /// The engine unit built from the control while an engine exists, else null. Not stored.
    ControlLink* link = nullptr;

protected:
    /// The presented value as the engine unit takes it; a list control maps its stored index.
    virtual double EngineNumber() const;
    /// Reads or writes the stored values and what follows them (version-dependent).
    void SerializeValues(Archive& ar);
    /// Sets the number in the named plug and tells observers with `code`.
    void SetPlugNumber(const char* plug, int number, int code);

private:
    /// The presented value changed: observers and the engine unit hear of it.
    void PresentedValueChanged(bool fromEngine);
    /// Set while the control takes its unit's value.
    bool takingEngineValue_ = false;
    /// Copies a stored value between programs exactly, without a round trip through text.
    void CopyValue(int from, int to);
    /// The program an index names (below 0: the current one), or -1 beyond those held.
    int ProgramIndex(int index) const;
    /// Stores into a slot; a change to the presented value tells observers.
    template <class T>
    bool Store(int index, T& slot, const T& value);

    int valueKind;
    int patchCount;
    std::vector<double> doubleValues;
    std::vector<int32_t> intValues;
    std::vector<std::string> stringValues;
};
