// The SoundFont player's channel rows: what each program of the bank holds, and the
// indication that the last note found no sample, and loading and unloading the bank.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "document/model/ModuleDocuments.h"
#include "document/soundfont/CSoundfontBank.h"
#include "editor/ScriptedPicker.h"
#include "editor/displays/SamplePlayerDisplay.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "support/SoundfontWriter.h"

namespace {

// Builds a bank in memory with one program for each kind of content, then compares the whole row
// text, so spacing and padding count as well as the words.
TEST(SamplePlayerDisplay, ChannelRowsSayWhatTheProgramHolds) {
    SoundfontWriter writer;
    SoundfontWriter::Sample memory("memory");
    memory.data.assign(64, 1000);
    SoundfontWriter::Sample rom("rom");
    rom.data.assign(64, 0);
    rom.type = 0x8001;
    writer.samples = {memory, rom};
    writer.instruments = {{"Memory", {{{53, 0}}}}, {"Rom", {{{53, 1}}}}, {"Hollow", {}}};
    // A preset gives its name, program and bank, then its zones. Generator 41 picks an instrument
    // by index, as 53 above picks a sample: program 1 leads to instrument 1 and so to the ROM
    // sample, while program 2 ends at an instrument without zones.
    writer.presets = {{"Piano", 0, 0, {{{41, 0}}}}, {"Chip", 1, 0, {{{41, 1}}}}, {"Hollow", 2, 0, {{{41, 2}}}}};
    std::string fault;
    const std::unique_ptr<CSoundfontBank> bank = CSoundfontBank::Load(writer.Bytes(), fault);
    ASSERT_NE(bank, nullptr) << fault;

    // Channel and program are passed from zero but shown from one: channel 15 reads "CH 16" and
    // program 0 reads "1 - Piano". The noSample flag adds "NA" to the ROM row and leaves the Piano
    // row as it is. A program with no preset reads "EMPTY", also when another bank has that
    // program, as for bank 128.
    const struct {
        int channel;
        int bank;
        int program;
        bool noSample;
        const char* row;
    } cases[] = {
        {0, 0, 0, false, "CH  1 [ON ] BNK   0 1 - Piano"},
        {15, 0, 0, true, "CH 16 [ON ] BNK   0 1 - Piano"},
        {1, 0, 1, false, "CH  2 [ON ] BNK   0 ROM SAMPLE"},
        {1, 0, 1, true, "CH  2 [ON ] BNK   0 ROM SAMPLE NA"},
        {2, 0, 2, false, "CH  3 [ON ] BNK   0 EMPTY PATCH"},
        {3, 0, 5, false, "CH  4 [ON ] BNK   0 EMPTY"},
        {4, 128, 0, false, "CH  5 [ON ] BNK 128 EMPTY"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SamplePlayerDisplay::ChannelRow(*bank, c.channel, c.bank, c.program, c.noSample), c.row);
    }
}

TEST(SamplePlayerDisplay, UnloadSoundfontInItsMenuClearsTheBankFile) {
    Ctl_SamplePlay2 module;
    module.SetProgramValueText(0, "piano.sf2");
    CMyOwnerDrawn window(std::make_unique<SamplePlayerDisplay>(module), &module);
    std::vector<MenuEntry> entries;
    window.AddMenuItems(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "Unload Soundfont");
    // The command goes back with the id the menu entry itself carried, so the test does not depend
    // on its number.
    window.OnCommand(entries[0].id, 0, 0);
    EXPECT_EQ(module.ProgramValueText(0), "");
}

TEST(SamplePlayerDisplay, APressOnLoadPicksTheBankFile) {
    ScriptedPicker picker;
    picker.Answer("/banks/piano.sf2");
    Ctl_SamplePlay2 module;
    CMyOwnerDrawn window(std::make_unique<SamplePlayerDisplay>(module, "test-picker"), &module);
    const CVisualOb::Extent size = window.GetExtent();
    window.SetRect({0, 0, size.width, size.height});
    // The answer arrives through idle calls, so they must keep running while the picker works.
    // Polling ends early once a file is set; a press that picks nothing uses up the whole wait.
    const auto pollFor = [&](std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (module.ProgramValueText(0).empty() && std::chrono::steady_clock::now() < until) {
            window.OnIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };

    // The file name's side of the header, then the line below it, pick nothing.
    window.OnLButtonDown(kMouseLeft, 5, 5);
    // Same column as the press that works below, but at y 40 instead of 5, so the height alone
    // decides.
    window.OnLButtonDown(kMouseLeft, size.width - 10, 40);
    pollFor(std::chrono::milliseconds(300));
    EXPECT_EQ(module.ProgramValueText(0), "");

    window.OnLButtonDown(kMouseLeft, size.width - 10, 5);
    pollFor(std::chrono::seconds(10));
    EXPECT_EQ(module.ProgramValueText(0), "/banks/piano.sf2");
}

}  // namespace
