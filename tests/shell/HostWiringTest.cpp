// How a loaded patch is connected to the host: its pins become plugs of the host modules.
#include <gtest/gtest.h>

#include "document/model/CLine2.h"
#include "shell/HostRecorder.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

namespace {

TEST(HostWiring, EachAudioOutputOpensANewChannelAndMidiGoesToTheMidiPlugs) {
    PatchBuilder patch;
    const InterfaceObject spare{DT_AUDIO, DR_CONTAINER_IO, "", "Spare", "0", "", 0x4C};
    patch.Describe("Container", {spare});
    patch.Describe("IO Mod", {spare});
    patch.Describe("VST Output", {{DT_MIDI, DR_IN, "", "MIDI In", "", "", 0},
                                  {DT_AUDIO, DR_IN, "", "Audio", "0", "", 0x248}});
    patch.Describe("VST Input", {{DT_MIDI, DR_OUT, "", "MIDI Out", "", "", 0},
                                 {DT_AUDIO, DR_OUT, "", "Audio", "", "", 0x008}});
    patch.Describe("Oscillator", {{DT_MIDI, DR_IN, "", "MIDI In", "", "", 0},
                                  {DT_AUDIO, DR_OUT, "", "Audio Out", "", "", 0}});
    // The patch container and its "IO Mod" were made before their type had plugs: give them
    // the spare they would have had.
    CUG* ioMod = patch.Patch().IoModule();
    for (CUG* module : {static_cast<CUG*>(&patch.Patch()), ioMod}) module->AddPlug(CPlug2::Create(*module, 0));
    for (const char* title : {"A", "B", "C"}) {
        auto& osc = patch.Add("Oscillator", title);
        ASSERT_NE(osc.FindPlug("Audio Out")->Connect(SpareOf(*ioMod)), nullptr);
    }
    auto& midiUser = patch.Add("Oscillator", "M");
    ASSERT_NE(SpareOf(*ioMod).Connect(*midiUser.FindPlug("MIDI In")), nullptr);

    HostRecorder host;
    bool failed = false;
    auto* vst = new QvVst(&HostRecorder::Callback, failed, patch.TakeDocument());
    ASSERT_FALSE(failed);
    AEffect* effect = vst->getAeffect();
    EXPECT_EQ(effect->numOutputs, 3);
    EXPECT_EQ(effect->dispatcher(effect, effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent"), 0), 1);

    const CContainer& root = *vst->app.document->root;
    const CUG* hostOut = nullptr;
    const CUG* hostIn = nullptr;
    for (const auto& child : root.children) {
        auto* module = dynamic_cast<const CUG*>(child.get());
        if (module != nullptr && module->title == "VST Output") hostOut = module;
        if (module != nullptr && module->title == "VST Input") hostIn = module;
    }
    ASSERT_NE(hostOut, nullptr);
    ASSERT_NE(hostIn, nullptr);
    // "MIDI In", three channels with one connection each, and the spare for a fourth.
    ASSERT_EQ(hostOut->plugs.size(), 5u);
    for (int channel = 1; channel <= 3; ++channel) EXPECT_EQ(hostOut->plugs[channel]->lines.size(), 1u);
    EXPECT_TRUE(hostOut->plugs[4]->IsHidden());
    EXPECT_EQ(hostOut->FindPlug("MIDI In")->lines.size(), 0u);
    EXPECT_EQ(hostIn->FindPlug("MIDI Out")->lines.size(), 1u);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

}  // namespace
