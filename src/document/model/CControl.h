#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/CUG.h"

/// A module that is also a parameter and keeps one value per program. Its class fixes what
/// kind of value it holds and how many programs, so neither is stored in the file.
class CControl : public CUG {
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
    /// Stores a value given as text; answers whether the stored value changed.
    bool SetProgramValueText(int index, const std::string& text);

    std::string hint;
    ArchiveRect panelRect{0, 0, 10, 10};
    int32_t controlNumber = 0;

protected:
    /// Reads or writes the stored values and what follows them (version-dependent).
    void SerializeValues(Archive& ar);

private:
    /// Copies a stored value between programs exactly, without a round trip through text.
    void CopyValue(int from, int to);

    int valueKind;
    int patchCount;
    std::vector<double> doubleValues;
    std::vector<int32_t> intValues;
    std::vector<std::string> stringValues;
};
