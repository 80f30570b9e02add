#pragma once
#include <string>
#include <vector>

#include "editor/controls/FilePicker.h"
#include "editor/visual/hasOwnerDrawn.h"

class Ctl_SamplePlay2;
class CSoundfontBank;

/// The SoundFont player's panel: its bank file, or "NOT LOADED" while no bank plays, beside
/// its "[LOAD]" field (a click on it picks a bank file), and a row per MIDI channel with the
/// bank and program every channel starts from (the module's "Bank" and "Patch") and what that
/// program holds. Whether the last note found no sample to play is marked beside the file
/// name. "Unload Soundfont" in its menu clears the bank file.
class SamplePlayerDisplay : public hasOwnerDrawn {
public:
    /// The menu command of "Unload Soundfont", beside the bank and instrument commands.
    static constexpr int kUnloadCommand = 34913;
    static constexpr int kChannels = 16;

    /// `pickerProgram` picks bank files; tests give another one.
    explicit SamplePlayerDisplay(Ctl_SamplePlay2& module, std::string pickerProgram = "zenity")
        : module_(module), picker_(std::move(pickerProgram)) {}

    /// The row of one channel: "CH %2d", "[ON ]", "BNK %3d" and its program's state.
    static std::string ChannelRow(const CSoundfontBank& bank, int channel, int bankNumber, int program, bool noSample);

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {260, 4 + (kChannels + 1) * 13}; }
    void OnOpen(CMyOwnerDrawn& window) override { Poll(); }
    /// A press on "[LOAD]" starts picking a bank file.
    void OnLButtonDown(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    /// Takes a picked file as the module's bank file, then what the engine published.
    bool Poll() override;
    void AddMenuItems(std::vector<MenuEntry>& entries) override;
    void OnCommand(CMyOwnerDrawn& window, int id, int x, int y) override;

private:
    Ctl_SamplePlay2& module_;
    FilePicker picker_;
    /// What the last idle turn found, to tell when to repaint (never read through).
    const CSoundfontBank* bank_ = nullptr;
    bool noSample_ = false;
};
