// The SoundFont player's channel rows: what each program of the bank holds, and the
// indication that the last note found no sample, and unloading the bank from the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/model/ModuleDocuments.h"
#include "document/soundfont/CSoundfontBank.h"
#include "editor/displays/SamplePlayerDisplay.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "support/SoundfontWriter.h"

namespace {

TEST(SamplePlayerDisplay, ChannelRowsSayWhatTheProgramHolds) {
    SoundfontWriter writer;
    SoundfontWriter::Sample memory("memory");
    memory.data.assign(64, 1000);
    SoundfontWriter::Sample rom("rom");
    rom.data.assign(64, 0);
    rom.type = 0x8001;
    writer.samples = {memory, rom};
    writer.instruments = {{"Memory", {{{53, 0}}}}, {"Rom", {{{53, 1}}}}, {"Hollow", {}}};
    writer.presets = {{"Piano", 0, 0, {{{41, 0}}}}, {"Chip", 1, 0, {{{41, 1}}}}, {"Hollow", 2, 0, {{{41, 2}}}}};
    std::string fault;
    const std::unique_ptr<CSoundfontBank> bank = CSoundfontBank::Load(writer.Bytes(), fault);
    ASSERT_NE(bank, nullptr) << fault;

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
    window.OnCommand(entries[0].id, 0, 0);
    EXPECT_EQ(module.ProgramValueText(0), "");
}

}  // namespace
