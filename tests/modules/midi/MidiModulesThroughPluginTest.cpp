// The MIDI modules played in the plug-in as a host plays it: MIDI from the host through a
// module and back to the host byte for byte, and the controllers as voltages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

using Sent = PlayedPatch::Sent;

/// A message at a sample time, as the host gives it and as the plug-in sends it back.
Sent At(std::uint32_t time, std::uint8_t status, std::uint8_t d1, std::uint8_t d2) { return {time, {status, d1, d2}}; }

/// The host's MIDI through a module of `type` (in at "MIDI In", out at `output`) back to the
/// host; `values` set the module's plugs.
std::vector<Sent> Through(const std::string& type, const std::vector<std::pair<std::string, std::string>>& values,
                          const std::vector<Sent>& messages, const char* output = "MIDI Out") {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CUG& module = patch.Add(type, "Unit");
    SpareOf(io).Connect(*module.FindPlug("MIDI In"));
    module.FindPlug(output)->Connect(SpareOf(io));
    for (const auto& [plug, value] : values) patch.Set(module, plug, value);
    PlayedPatch played(patch, 64);
    for (const Sent& m : messages) played.Midi(m.time, m.bytes[0], m.bytes[1], m.bytes[2]);
    played.RenderUntil(1024);
    return played.SentMidi();
}

TEST(MidiFilterThroughPlugin, PassesWhatLiesWithinItsRanges) {
    const std::vector<Sent> all = {At(3, 0x90, 60, 100), At(3, 0x80, 60, 0),  At(70, 0x91, 20, 0),
                                   At(70, 0x81, 20, 64), At(71, 0xB2, 7, 100), At(200, 0xE3, 0, 64),
                                   At(300, 0xF8, 0, 0),  At(500, 0x93, 90, 127)};
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<Sent> expected;
    } cases[] = {
        {"default limits pass everything", {}, all},
        {"velocity low 1 drops a note-on of velocity 0 but passes note-offs",
         {{"Velocity Lo", "1"}},
         {At(3, 0x90, 60, 100), At(3, 0x80, 60, 0), At(70, 0x81, 20, 64), At(71, 0xB2, 7, 100), At(200, 0xE3, 0, 64),
          At(300, 0xF8, 0, 0), At(500, 0x93, 90, 127)}},
        {"channels 2 to 3 (1 and 2 inside), system messages always",
         {{"Channel Lo", "2"}, {"Channel Hi", "3"}},
         {At(70, 0x91, 20, 0), At(70, 0x81, 20, 64), At(71, 0xB2, 7, 100), At(300, 0xF8, 0, 0)}},
        {"notes 30 to 80 on notes only",
         {{"Note Lo", "30"}, {"Note Hi", "80"}},
         {At(3, 0x90, 60, 100), At(3, 0x80, 60, 0), At(71, 0xB2, 7, 100), At(200, 0xE3, 0, 64), At(300, 0xF8, 0, 0)}},
        {"velocities up to 99", {{"Velocity Hi", "99"}},
         {At(3, 0x80, 60, 0), At(70, 0x91, 20, 0), At(70, 0x81, 20, 64), At(71, 0xB2, 7, 100), At(200, 0xE3, 0, 64),
          At(300, 0xF8, 0, 0)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Through("MIDI Filter", c.values, all), c.expected) << c.name;
    }
}

/// The "Controllers" outputs rendered through the plug-in: output `output` to the host's first
/// channel, after the messages.
std::vector<float> ControllerVoltage(const char* output, float rate, const std::vector<Sent>& messages,
                                     std::uint32_t frames) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CUG& module = patch.Add("Controllers", "Unit");
    SpareOf(io).Connect(*module.FindPlug("MIDI In"));
    module.FindPlug(output)->Connect(SpareOf(io));
    PlayedPatch played(patch, 64, rate);
    for (const Sent& m : messages) played.Midi(m.time, m.bytes[0], m.bytes[1], m.bytes[2]);
    played.RenderUntil(frames);
    return played.Output(0);
}

TEST(ControllersThroughPlugin, FourteenBitValuesGlideThereInASixtiethOfASecond) {
    for (const float rate : {44100.0f, 48000.0f}) {
        const std::uint32_t ramp = static_cast<std::uint32_t>(rate) / 60; // 735 and 800 samples
        // "Type" 1 (the first "Controller") takes controller 1 and its low partner 33.
        const std::vector<float> out =
            ControllerVoltage("Controller", rate, {At(100, 0xB0, 1, 127), At(2000, 0xB0, 33, 127)}, 4000);
        // The glide's first step is at the message's sample, its last reaches the value.
        EXPECT_EQ(out[99], 0.0f) << rate;
        EXPECT_NEAR(out[100], 1.0f / static_cast<float>(ramp), 1e-6f) << rate;
        EXPECT_LT(out[100 + ramp - 2], 1.0f) << rate;
        EXPECT_EQ(out[100 + ramp - 1], 1.0f) << rate << ": high 127, low 0 is exactly 10 V";
        EXPECT_EQ(out[2000 + ramp - 1], 16383.0f / 16256.0f) << rate;
        EXPECT_EQ(out[3999], 16383.0f / 16256.0f) << rate;
    }
}

TEST(ControllersThroughPlugin, BendAndPressureAreVoltages) {
    const struct {
        const char* output;
        Sent message;
        float expected;
    } cases[] = {
        {"Bender", At(10, 0xE0, 0, 64), 0.0f},
        {"Bender", At(10, 0xE0, 0, 0), -1.0f},
        {"Bender", At(10, 0xE0, 127, 127), 8191.0f / 8192.0f},
        {"Aftertouch", At(10, 0xD0, 127, 0), 127.0f / 127.0f},
        {"Aftertouch", At(10, 0xD0, 64, 0), 64.0f * (1.0f / 127.0f)},
    };
    for (const auto& c : cases) {
        const std::vector<float> out = ControllerVoltage(c.output, 44100.0f, {c.message}, 1024);
        EXPECT_EQ(out[1000], c.expected) << c.output << " " << int(c.message.bytes[1]) << "," << int(c.message.bytes[2]);
    }
}

} // namespace
