/*
 * Ties a player module's stored file name, its running unit and a file chooser to one painted
 * panel. A picked file or the unload command goes into program value 0 of the module; Poll then
 * reports a different bank or no-sample flag as a reason to repaint. Paint looks up the bank anew
 * but takes the no-sample mark from what Poll stored, so Poll has to run for that mark to change.
 */
#include "editor/displays/SamplePlayerDisplay.h"

#include <cstdio>

#include "document/model/ModuleDocuments.h"
#include "document/parameters/NumberText.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"
#include "modules/samples/ug_sample_player2.h"

namespace dd = display_drawing;

namespace {

constexpr const char* kLoad = "[LOAD]";
/// Where the header's texts stand: from the sides, and from the top.
constexpr int kInset = 3;
constexpr int kTop = 2;

/// The number a plug of the module stands at.
int PlugNumber(const CUG& module, const char* name) {
    // A missing plug counts as 0, and the cast drops any fraction, so a parsed 2.9 gives 2.
    const CPlug2* plug = module.FindPlug(name);
    return plug != nullptr ? static_cast<int>(ParseDoubleText(plug->valueText)) : 0;
}

/// The bank the module's unit plays, or null while none does.
const CSoundfontBank* PlayingBank(const CUG& module) {
    // The cast gives null both for a module without a unit and for a unit of another type, so one
    // test covers both.
    const auto* player = dynamic_cast<const ug_sample_player2*>(module.unit);
    return player != nullptr ? player->Bank() : nullptr;
}

/// The file's name without its folders.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Channel and program count from 0 but are written from 1, while the bank number is written as it
// is: channel 0, bank 0 and program 4 named "Organ" give "CH  1 [ON ] BNK   0 5 - Organ". A
// missing preset has to be ruled out first, because the next test reads its zones.
std::string SamplePlayerDisplay::ChannelRow(const CSoundfontBank& bank, int channel, int bankNumber, int program,
                                            bool noSample) {
    char head[32];
    std::snprintf(head, sizeof head, "CH %2d [ON ] BNK %3d ", channel + 1, bankNumber);
    const SoundfontPreset* preset = bank.FindPreset(bankNumber, program);
    if (preset == nullptr) return std::string(head) + "EMPTY";
    if (preset->zones.empty()) return std::string(head) + "EMPTY PATCH";
    if (bank.PresetState(bankNumber, program) == 2) return std::string(head) + (noSample ? "ROM SAMPLE NA" : "ROM SAMPLE");
    char number[16];
    std::snprintf(number, sizeof number, "%d - ", program + 1);
    return std::string(head) + number + preset->name;
}

void SamplePlayerDisplay::OnLButtonDown(CMyOwnerDrawn& window, unsigned, int x, int y) {
    // The hit area is rebuilt from the font, text and inset that Paint uses, so the two must
    // change together. With a client right edge of 260 and a label 36 wide, x from 221 to 256
    // hits.
    const GfxFont font = ControlTextStyle(window, "tty").font;
    const GfxFont::Extent load = font.TextExtent(kLoad);
    const int right = window.GetClientRect().right - kInset;
    if (y < kTop || y >= kTop + load.height || x < right - load.width || x >= right) return;
    if (!picker_.IsPicking()) picker_.Start({"--title=" + module_.title, "--file-filter=*.sf2"});
}

bool SamplePlayerDisplay::Poll() {
    std::string picked;
    // An empty result ends the picking but leaves the current file name alone.
    if (picker_.Poll(picked)) {
        picker_.Stop();
        if (!picked.empty()) module_.SetProgramValueText(0, picked);
    }
    const CSoundfontBank* bank = PlayingBank(module_);
    const bool noSample = module_.NoSample();
    if (bank == bank_ && noSample == noSample_) return false;
    bank_ = bank;
    noSample_ = noSample;
    return true;
}

void SamplePlayerDisplay::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    const GfxRect area = window.GetClientRect();
    dc.FillRect(area, dd::kBackground);
    const GfxFont font = ControlTextStyle(window, "tty").font;
    const int lineHeight = font.TextExtent("M").height;
    // Taken again rather than remembered: the engine, and the bank with it, may have gone.
    const CSoundfontBank* bank = PlayingBank(module_);
    const std::string file = BaseName(module_.ProgramValueText(0));
    dc.Text(font, kInset, kTop, DrawContext::Align::Left, bank != nullptr ? file : "NOT LOADED", dd::kLabel);
    dc.Text(font, area.right - kInset, kTop, DrawContext::Align::Right, kLoad, dd::kTraceA);
    if (noSample_) dc.FillRect({area.right - 60, 4, area.right - 52, 12}, dd::kWarning);
    if (bank == nullptr) return;
    // Every channel plays the module's bank and program until MIDI chooses others.
    const int bankNumber = PlugNumber(module_, "Bank");
    const int program = PlugNumber(module_, "Patch");
    // The rows start one line below the header, so channel 15 stands at 2 + 16 * lineHeight.
    int top = 2 + lineHeight;
    for (int channel = 0; channel < kChannels; ++channel, top += lineHeight) {
        dc.Text(font, 3, top, DrawContext::Align::Left, ChannelRow(*bank, channel, bankNumber, program, noSample_),
                dd::kTraceA);
    }
}

void SamplePlayerDisplay::AddMenuItems(std::vector<MenuEntry>& entries) {
    entries.push_back({kUnloadCommand, "Unload Soundfont"});
}

void SamplePlayerDisplay::OnCommand(CMyOwnerDrawn&, int id, int, int) {
    if (id == kUnloadCommand) module_.SetProgramValueText(0, "");
}
