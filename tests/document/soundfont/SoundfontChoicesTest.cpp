// The "Bank" and "Patch" plugs of the SoundFont modules offer what the module's bank holds, and
// follow the bank when the module names another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CControl.h"
#include "document/model/ModuleTypes.h"
#include "platform/os/Files.h"
#include "support/PatchBuilder.h"
#include "support/SoundfontWriter.h"
#include "support/TempFolder.h"

namespace {

/// A bank of two programs in bank 0 and one in bank 3, written to a file.
std::string WriteBank(const TempFolder& folder, const std::string& name, const std::string& preset) {
    SoundfontWriter bank = OneSampleBank(SoundfontWriter::Sample("wave"));
    bank.samples[0].data.assign(100, 1000);
    bank.presets[0].name = preset;
    bank.presets.push_back({"Second", 7, 0, {{{41, 0}}}});
    bank.presets.push_back({"Elsewhere", 2, 3, {{{41, 0}}}});
    const std::vector<unsigned char> bytes = bank.Bytes();
    const std::string path = folder.File(name);
    EXPECT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    return path;
}

TEST(SoundfontChoices, BankAndPatchPlugsOfferTheNamedBanksContents) {
    TempFolder folder;
    const std::string first = WriteBank(folder, "first.sf2", "Grand");
    const std::string second = WriteBank(folder, "second.sf2", "Upright");
    PatchBuilder patch;
    auto& player = dynamic_cast<CControl&>(patch.Add("Soundfont Player", "Player"));
    auto oscillator = CreateModule(*TypeByNumber(114));
    auto& osc = dynamic_cast<CUG&>(*oscillator);

    // Without a bank the type's own placeholder list stands.
    EXPECT_EQ(player.FindPlug("Patch")->ChoiceListText(), "1,2,3");
    EXPECT_EQ(osc.FindPlug("Bank")->ChoiceListText(), "1,2,3");

    player.SetProgramValueText(-1, first);
    osc.FindPlug("File Name")->SetValueText(first);
    for (const CUG* module : {static_cast<const CUG*>(&player), static_cast<const CUG*>(&osc)}) {
        EXPECT_EQ(module->FindPlug("Bank")->ChoiceListText(), "Bank   0=0,Bank   3=3");
        EXPECT_EQ(module->FindPlug("Patch")->ChoiceListText(), "  1 - Grand=0,  8 - Second=7");
    }
    patch.Set(player, "Bank", "3");
    EXPECT_EQ(player.FindPlug("Patch")->ChoiceListText(), "  3 - Elsewhere=2") << "the programs of the chosen bank";

    player.SetProgramValueText(-1, second);
    patch.Set(player, "Bank", "0");
    EXPECT_EQ(player.FindPlug("Patch")->ChoiceListText(), "  1 - Upright=0,  8 - Second=7");
    EXPECT_EQ(player.FindPlug("MIDI In")->ChoiceListText(), "") << "other plugs keep their own lists";
}

} // namespace
