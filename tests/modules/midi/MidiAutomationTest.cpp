// MIDI automation of panel controls through the plug-in: controllers and NRPNs move the controls
// they are assigned to at their own sample, the host reads the new values, and a control the
// host moves goes out again as controller messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/model/CControl.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

using Sent = PlayedPatch::Sent;

Sent At(std::uint32_t time, std::uint8_t status, std::uint8_t d1, std::uint8_t d2) { return {time, {status, d1, d2}}; }

/// The index of the host parameter with this name.
int ParameterNamed(AEffect* effect, const std::string& name) {
    for (int i = 0; i < effect->numParams; ++i) {
        char text[64] = {};
        effect->dispatcher(effect, effGetParamName, i, 0, text, 0);
        if (name == text) return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

/// Two sliders (0 to 10 V) on the plug-in's two outputs: "Volume" on controller 7, "Custom" on
/// NRPN 300; the host's MIDI reaches the automator, whose output goes back to the host.
class MidiAutomation : public ::testing::Test {
protected:
    MidiAutomation() {
        CUG& io = *patch.Patch().IoModule();
        patch.Set(patch.Patch(), "MIDI Automation", "1");
        CUG& automator = patch.Add("MIDI Automator", "Automator");
        CUG& volume = patch.Add("Slider", "Volume");
        CUG& custom = patch.Add("Slider", "Custom");
        patch.Set(volume, "MIDI Controller ID", "7");
        patch.Set(custom, "MIDI Controller ID", "99");
        patch.Set(custom, "MIDI NRPN", "300");
        SpareOf(io).Connect(*automator.FindPlug("MIDI In"));
        automator.FindPlug("MIDI Out")->Connect(SpareOf(io));
        volume.FindPlug("Signal Out")->Connect(SpareOf(io));
        custom.FindPlug("Signal Out")->Connect(SpareOf(io));
    }

    PatchBuilder patch;
};

TEST_F(MidiAutomation, ControllersAndNrpnsMoveTheirControlsAtTheirSample) {
    PlayedPatch played(patch, 64);
    played.Midi(100, 0xB0, 7, 64);
    // Controller 9 before the NRPN is selected moves nothing; after 99 = 2, 98 = 44 (NRPN 300)
    // it moves the control on NRPN 300.
    played.Midi(200, 0xB0, 9, 20);
    played.Midi(300, 0xB0, 99, 2);
    played.Midi(301, 0xB0, 98, 44);
    played.Midi(400, 0xB0, 9, 127);
    played.RenderUntil(2000);
    const std::vector<float>& volume = played.Output(0);
    const std::vector<float>& custom = played.Output(1);
    EXPECT_EQ(played.NextChange(0, 0), 100u) << "the volume starts moving at the controller's sample";
    EXPECT_NEAR(volume[1999], 8192.0f / 16256.0f, 1e-4f);
    EXPECT_EQ(played.NextChange(1, 0), 400u) << "only the value after the NRPN moves it";
    EXPECT_NEAR(custom[1999], 1.0f, 1e-4f);

    // The host reads the new positions once the plug-in had its idle time.
    AEffect* effect = played.Effect();
    effect->dispatcher(effect, effIdle, 0, 0, nullptr, 0);
    EXPECT_NEAR(effect->getParameter(effect, ParameterNamed(effect, "Volume")), 8192.0f / 16256.0f, 1e-4f);
    EXPECT_NEAR(effect->getParameter(effect, ParameterNamed(effect, "Custom")), 1.0f, 1e-4f);
}

TEST_F(MidiAutomation, AControlTheHostMovesLeavesAsItsControllerMessages) {
    PlayedPatch played(patch, 64);
    played.RenderUntil(128);
    AEffect* effect = played.Effect();
    effect->setParameter(effect, ParameterNamed(effect, "Volume"), 0.5f);
    effect->setParameter(effect, ParameterNamed(effect, "Custom"), 1.0f);
    played.RenderUntil(256);
    // 0.5 is 8128: 63 and 64; the NRPN control sends its number (2, 44) before its value on 9.
    EXPECT_EQ(played.SentMidi(), (std::vector<Sent>{At(128, 0xB0, 7, 63), At(128, 0xB0, 39, 64),
                                                    At(128, 0xB0, 99, 2), At(128, 0xB0, 98, 44),
                                                    At(128, 0xB0, 9, 127), At(128, 0xB0, 41, 0)}));
}

TEST_F(MidiAutomation, NothingMovesOrLeavesWithAutomationOff) {
    patch.Set(patch.Patch(), "MIDI Automation", "0");
    PlayedPatch played(patch, 64);
    played.Midi(100, 0xB0, 7, 64);
    played.RenderUntil(256);
    played.Effect()->setParameter(played.Effect(), ParameterNamed(played.Effect(), "Volume"), 0.5f);
    played.RenderUntil(512);
    EXPECT_EQ(played.NextChange(0, 0), 256u) << "only the host's own change moves it";
    EXPECT_TRUE(played.SentMidi().empty());
}

} // namespace
