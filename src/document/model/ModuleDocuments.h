#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "document/model/CContainer.h"
#include "document/model/CControl.h"
#include "document/model/EnvelopePoints.h"
#include "document/model/HostedPluginDocument.h"
#include "document/model/PatchSelectLink.h"
#include "document/model/Refreshable.h"
#include "document/model/SequencerDocuments.h"
#include "document/model/TerminalText.h"
#include "document/soundfont/SampleIndication.h"
#include "document/soundfont/SoundfontChoices.h"

// The document classes of the module types. Most add nothing to their base but their name in
// the patch file; a control class also fixes the kind of value it keeps and for how many
// programs.

#define QV_PERSISTENT_CLASS                                                     \
    static const ArchiveClass archiveClass;                                     \
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }

class CControlPlugs : public CUG {
public:
    QV_PERSISTENT_CLASS
};

class CMidiAutomator : public CUG {
public:
    QV_PERSISTENT_CLASS
};

class CSwitch : public CUG {
public:
    QV_PERSISTENT_CLASS
};

/// The SoundFont oscillator: its "Bank" and "Patch" plugs offer what its bank holds.
class Cosc_sf : public CUG, public SampleIndication {
public:
    QV_PERSISTENT_CLASS
    std::string PlugChoiceList(const CPlug2& plug) const override;

private:
    SoundfontChoices choices_;
};

/// The obsolete LED module: a module with a panel rectangle.
class CLED : public CUG {
public:
    QV_PERSISTENT_CLASS
    void Serialize(Archive& ar) override;
    ArchiveRect panelRect;
};

/// A module of an external module library. It stores its type's identifier, by which it finds
/// the type again when it is read; a module whose library is missing takes the built-in
/// "Plugin" type, which keeps its plugs and connections but builds no unit.
class CPlugin : public CUG {
public:
    QV_PERSISTENT_CLASS
    void Serialize(Archive& ar) override;
    void InitNew(const Module_Info& type) override;
    /// "Reload DLL": loads the type's library again, with the engine stopped meanwhile.
    void OnCommand(int id, int viewMode) override;
    void AddMenuItems(std::vector<MenuEntry>& entries) const override;
    /// The identifier of the module's external type.
    std::string reference;

private:
    void FindType();
    void ReloadLibrary();
};

/// The on-screen keyboard, with its panel rectangle. What it is playing is kept here but not
/// stored: whether a click latches a note (hold mode), the note the mouse plays, and which
/// notes sound.
class Ctl_Keyboard2 : public CUG {
public:
    QV_PERSISTENT_CLASS
    void Serialize(Archive& ar) override;
    /// The engine and the notes it was playing are gone: nothing sounds any more.
    void ForgetUnit() override;

    ArchiveRect panelRect;
    bool holdMode = false;
    /// The note under the pressed mouse, or -1.
    int currentNote = -1;
    /// 1 for each note sounding.
    std::array<std::uint8_t, 128> noteStates{};
};

/// The patch selector. Files before version 50 stored it as a control whose value was the
/// selected program; that program becomes its container's current one. While an engine runs,
/// a program change its unit took from MIDI becomes the container's current program when the
/// user-interface thread refreshes it.
class Ctl_PatchSel : public CUG, public Refreshable {
public:
    QV_PERSISTENT_CLASS
    void Serialize(Archive& ar) override;
    void AfterLoad() override;
    void Refresh() override;
    void ForgetUnit() override;

    /// Its unit's side, while an engine runs.
    PatchSelectLink* link = nullptr;

private:
    int oldSelectedProgram = -1;
};

/// The list entry: a list choice per program, offered to the host for automation.
class Ctl_Combo : public CControl {
public:
    QV_PERSISTENT_CLASS
    Ctl_Combo() : CControl(kIntegers, 128) {}
    bool IsAutomatable() const override { return true; }
    /// The choices of what "Choice" is connected to, numbered by their position in that list,
    /// since the stored value is a position.
    std::string ChoiceListText() const override;

protected:
    /// The stored choice is a position in the list of what "Choice" is connected to; the
    /// engine takes that choice's value.
    double EngineNumber() const override;
};

class Ctl_Keyboard : public CControl {
public:
    QV_PERSISTENT_CLASS
    Ctl_Keyboard() : CControl(kIntegers, 128) {}
};

/// A light or bar graph on the panel. Its value is the level its engine unit shows (0 ... 100)
/// times 0.01, taken when the unit asks for a refresh; the value is also its panel position.
class CLevelControl : public CControl {
public:
    CLevelControl() : CControl(kDoubles, 1) {}
    float NormalisedValue() const override;
    void SetNormalisedValue(float x) override;
};

class Ctl_LED : public CLevelControl {
public:
    QV_PERSISTENT_CLASS
};

class Ctl_PeakMeter : public CLevelControl {
public:
    QV_PERSISTENT_CLASS
};

class Ctl_PushButton : public CControl {
public:
    QV_PERSISTENT_CLASS
    Ctl_PushButton() : CControl(kDoubles, 128) {}
};

/// The slider: a number per program, offered to the host for automation, whose host position
/// runs linearly between its "Lo Value" and "Hi Value".
class Ctl_Slider : public CControl {
public:
    QV_PERSISTENT_CLASS
    Ctl_Slider() : CControl(kDoubles, 128) {}
    bool IsAutomatable() const override { return true; }
    float NormalisedValue() const override;
    void SetNormalisedValue(float x) override;
    /// The two ends of the slider's range ("Lo Value", "Hi Value"), in single precision as the
    /// panel has them.
    std::pair<float, float> Range() const;
};

class Ctl_Text : public CControl {
public:
    QV_PERSISTENT_CLASS
    Ctl_Text() : CControl(kStrings, 128) {}
};

class Ctl_VoltMeter : public CControl {
public:
    QV_PERSISTENT_CLASS
    Ctl_VoltMeter() : CControl(kDoubles, 1) {}
};

/// A control that draws its own panel picture (scopes, editors, displays).
class Ctl_SelfDrawing : public CControl {
public:
    QV_PERSISTENT_CLASS
    using CControl::CControl;
    Ctl_SelfDrawing() : CControl(kIntegers, 128) {}
    void Serialize(Archive& ar) override;
};

/// The multistage envelope: its value is the text of the envelope's points.
class Ctl_Env_Edit : public Ctl_SelfDrawing {
public:
    QV_PERSISTENT_CLASS
    Ctl_Env_Edit() : Ctl_SelfDrawing(kStrings, 128) {}
    /// The points as the panel edits them, following the value the control presents (a
    /// program change or an undo moves them too).
    EnvelopePoints& Points() {
        points_.Follow(ValueText());
        return points_;
    }
    /// Stores the edited points as the control's value, which hands them to the engine.
    void StorePoints() { SetValueText(points_.Text()); }

private:
    EnvelopePoints points_;
};

class Ctl_FreqAn : public Ctl_SelfDrawing {
public:
    QV_PERSISTENT_CLASS
    Ctl_FreqAn() : Ctl_SelfDrawing(kIntegers, 128) {}
};

class Ctl_FreqResp : public Ctl_SelfDrawing {
public:
    QV_PERSISTENT_CLASS
    Ctl_FreqResp() : Ctl_SelfDrawing(kIntegers, 128) {}
};

class Ctl_GenProg : public Ctl_SelfDrawing {
public:
    QV_PERSISTENT_CLASS
    Ctl_GenProg() : Ctl_SelfDrawing(kIntegers, 128) {}
};

class Ctl_Scope : public Ctl_SelfDrawing {
public:
    QV_PERSISTENT_CLASS
    Ctl_Scope() : Ctl_SelfDrawing(kIntegers, 128) {}
};

class Ctl_WaveShape : public Ctl_SelfDrawing {
public:
    QV_PERSISTENT_CLASS
    Ctl_WaveShape() : Ctl_SelfDrawing(kStrings, 128) {}
};

/// The text display of the monitor modules; it keeps the lines they printed.
class Ctl_tty : public Ctl_SelfDrawing, public TerminalText {
public:
    QV_PERSISTENT_CLASS
    Ctl_tty() : Ctl_SelfDrawing(kIntegers, 128) {}
};

class Ctl_WaveShape2 : public Ctl_WaveShape {
public:
    QV_PERSISTENT_CLASS
};

/// The sample player's display; files before version 76 kept its file name as a number-valued
/// control followed by the name.
class Ctl_SamplePlay2 : public Ctl_SelfDrawing, public SampleIndication {
public:
    QV_PERSISTENT_CLASS
    Ctl_SamplePlay2() : Ctl_SelfDrawing(kStrings, 1) {}
    void Serialize(Archive& ar) override;
    /// The "Bank" and "Patch" plugs offer what the bank named by the module's value holds.
    std::string PlugChoiceList(const CPlug2& plug) const override;

private:
    SoundfontChoices choices_;
};

#undef QV_PERSISTENT_CLASS
