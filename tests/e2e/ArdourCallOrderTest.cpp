// The demo instrument driven in the order Ardour 7 drives it when a session gets a MIDI track
// with the instrument, a region is made by bouncing the track's MIDI, two notes play, the
// session is exported, saved and closed (recorded from Ardour 7.3 on its dummy backend with a
// 1024-sample buffer): block size changes to 8192 and back while suspended, suspend and resume
// from the audio thread between blocks, 48 controller resets in the last sample of a block, the
// state taken between blocks. Under the sanitizers this catches any buffer that such a life
// overruns; here it checks that the notes sound and that the state reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "e2e/ProcessRun.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/vst2/Vst2.h"
#include "support/TempFolder.h"

namespace {

const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;
const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// MIDI for one block, laid out as a host lays it out: the list has room for every event.
class HostEvents {
public:
    void Add(int delta, unsigned char status, unsigned char data1, unsigned char data2) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = 24;
        event.deltaFrames = delta;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        events_.push_back(event);
    }
    VstEvents* List() {
        block_.assign(sizeof(VstEvents) / sizeof(VstIntPtr) + events_.size() + 2, 0);
        auto* list = reinterpret_cast<VstEvents*>(block_.data());
        list->numEvents = static_cast<VstInt32>(events_.size());
        VstEvent** slots = list->events; // the record declares two; the block holds them all
        for (std::size_t i = 0; i < events_.size(); ++i) slots[i] = reinterpret_cast<VstEvent*>(&events_[i]);
        return list;
    }

private:
    std::vector<VstMidiEvent> events_;
    std::vector<VstIntPtr> block_;
};

class ArdourCallOrder : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string patch = folder.File("Demo.dat"), plugin = folder.File("Demo.so");
        const std::string tool = Quoted(kTool) + " ";
        ASSERT_EQ(RunCommand(tool + "build " + Quoted(kExamples + "subtractive.yaml") + " -o " + Quoted(patch)).exitCode, 0);
        ASSERT_EQ(RunCommand(tool + "bundle " + Quoted(kPlugin) + " " + Quoted(patch) + " -o " + Quoted(plugin)).exitCode, 0);
        library = std::make_unique<DynamicLibrary>(plugin);
        ASSERT_TRUE(library->IsLoaded()) << library->Error();
        auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(library->Symbol("VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        effect = entry(&QuietHost);
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->numOutputs, 2);
    }
    void TearDown() override {
        if (effect) Dispatch(effClose);
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    /// One host block; answers the block's peak.
    float Block(int frames, HostEvents* events = nullptr) {
        if (events) Dispatch(effProcessEvents, 0, 0, events->List());
        left.assign(static_cast<std::size_t>(frames), 1.0f); // what the plug-in must replace
        right.assign(static_cast<std::size_t>(frames), 1.0f);
        float* outputs[2] = {left.data(), right.data()};
        effect->processReplacing(effect, nullptr, outputs, frames);
        float peak = 0;
        for (int i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return peak;
    }
    std::vector<std::uint8_t> Chunk() {
        void* data = nullptr;
        const auto size = Dispatch(effGetChunk, 0, 0, &data);
        if (data == nullptr || size <= 0) return {};
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        return {bytes, bytes + size};
    }

    TempFolder folder;
    std::unique_ptr<DynamicLibrary> library;
    AEffect* effect = nullptr;
    std::vector<float> left, right;
};

TEST_F(ArdourCallOrder, ASessionWithTwoNotesExportedSavedAndClosed) {
    // The track is added.
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, 1024);
    Dispatch(effMainsChanged, 0, 1);
    // The region is made by a bounce of the MIDI before the instrument: block size 8192 while
    // suspended, no audio, and back.
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetBlockSize, 0, 8192);
    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetBlockSize, 0, 1024);
    Dispatch(effMainsChanged, 0, 1);

    // The export: a note at the start of the range, the second a beat (24 000 samples at 120
    // beats a minute) later as the first is released, released a beat after; empty event lists
    // in between.
    const struct {
        int block, delta;
        unsigned char status, note, velocity;
    } notes[] = {{0, 0, 0x91, 60, 100}, {23, 448, 0x81, 60, 64}, {23, 448, 0x91, 67, 100}, {46, 896, 0x81, 67, 64}};
    float loudest = 0;
    for (int block = 0; block < 94; ++block) {
        HostEvents events;
        for (const auto& n : notes) {
            if (n.block == block) events.Add(n.delta, n.status, n.note, n.velocity);
        }
        loudest = std::max(loudest, Block(1024, &events));
    }
    EXPECT_GT(loudest, 0.01f) << "the notes sound";
    EXPECT_LT(loudest, 1.0f) << "and every sample was replaced";

    // Export done: suspend and resume from the audio thread, then the state is saved between
    // blocks, and the transport's reset arrives in the last sample of a block.
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effMainsChanged, 0, 1);
    const std::vector<std::uint8_t> saved = Chunk();
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(Dispatch(effGetProgram), 0);
    HostEvents reset;
    for (unsigned char channel = 0; channel < 16; ++channel) {
        for (unsigned char controller : {0x40, 0x7B, 0x79}) reset.Add(1023, 0xB0 | channel, controller, 0);
    }
    Block(1024, &reset);
    for (int block = 0; block < 4; ++block) Block(1024);
    EXPECT_EQ(Chunk(), saved) << "playing does not change the state";

    // The session closes.
    Dispatch(effMainsChanged, 0, 0);
}

}  // namespace
