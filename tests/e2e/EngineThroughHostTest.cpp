// A patch running in the built plug-in as a host drives it: audio and MIDI from the host go
// through the patch and come back unchanged, at every host block size and rate.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/os/DynamicLibrary.h"
#include "platform/os/Files.h"
#include "platform/vst2/Vst2.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"

namespace {

// Plays the part of a VST 2 host for the built plug-in, running a patch that passes audio and MIDI
// through. The fixture puts a copy of the library and the stored patch side by side under one base
// name, and Host loads that copy, opens the effect and closes it at the end. Each test sets rate
// and block size, resumes the effect, then feeds it block by block. Audio returns in the output
// buffers, MIDI through the static callback, which finds its Host through Host::current and stamps
// each event with the block number that the test keeps up to date.
std::vector<std::uint8_t> PassThroughPatch() {
    PatchBuilder patch;
    patch.PassThrough(2, true);
    return patch.Store();
}

/// A host of one plug-in library: the loader, the entry point, and a callback that keeps the
/// MIDI the plug-in sends.
class Host {
public:
    explicit Host(const std::string& library) : library_(library) {
        auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(library_.Symbol("VSTPluginMain"));
        // Set before the entry point runs, because a plug-in may already call its host from there.
        current = this;
        // Stays null when the library has no such symbol, so tests must check effect before they
        // call Dispatch.
        effect = entry ? entry(&Host::Callback) : nullptr;
        if (effect) Dispatch(effOpen);
    }
    // The destructor's body runs before the members are destroyed, so library_ still exists while
    // the plug-in handles effClose.
    ~Host() {
        if (effect) Dispatch(effClose);
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0) {
        return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
    }

    struct Sent {
        int block;
        int offset;
        unsigned char bytes[3];
        bool operator==(const Sent& o) const {
            return block == o.block && offset == o.offset && std::memcmp(bytes, o.bytes, 3) == 0;
        }
    };
    // The callback is a plain function without a Host to work on, so it goes through this pointer;
    // the Host constructed last receives the events.
    static inline Host* current = nullptr;
    AEffect* effect = nullptr;
    int block = 0;
    std::vector<Sent> sent;

private:
    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode == audioMasterProcessEvents && current) {
            const auto* events = static_cast<const VstEvents*>(ptr);
            // VstEvents declares room for two pointers, but the list may hold numEvents of them,
            // so it is walked through a pointer.
            VstEvent* const* list = events->events;
            for (int i = 0; i < events->numEvents; ++i) {
                const auto* midi = reinterpret_cast<const VstMidiEvent*>(list[i]);
                current->sent.push_back({current->block, midi->deltaFrames,
                                         {midi->midiData[0], midi->midiData[1], midi->midiData[2]}});
            }
            return 1;
        }
        return 0;
    }

    DynamicLibrary library_;
};

class EngineThroughHost : public ::testing::Test {
protected:
    // The checks are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    EngineThroughHost() {
        library = folder.File("PassThrough.so");
        EXPECT_TRUE(CopyFile(QV_PLUGIN_PATH, library));
        EXPECT_TRUE(WriteFileBytes(folder.File("PassThrough.dat"), PassThroughPatch()));
    }
    TempFolder folder;
    std::string library;
};

TEST_F(EngineThroughHost, AudioPassesBitExactlyAtEveryBlockSizeAndRate) {
    Host host(library);
    ASSERT_NE(host.effect, nullptr);
    ASSERT_EQ(host.effect->numInputs, 2);
    ASSERT_EQ(host.effect->numOutputs, 2);
    const int total = 5000;
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(total);
        // The values lie from -0.5 to just below 0.5. 7919 and 20011 share no factor, so no value
        // repeats within a channel's 5000 frames and a shifted frame shows. The right channel
        // starts elsewhere in the cycle, so swapped channels show too.
        for (int i = 0; i < total; ++i) in[c][i] = static_cast<float>((i * 7919 + c * 104729) % 20011) / 20011.0f - 0.5f;
    }
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        std::vector<int> wrongSizes;
        for (int blockSize = 1; blockSize <= 4096; ++blockSize) {
            // Rate and block size are set while the effect is suspended; the loop's end suspends
            // it again for the next size.
            host.Dispatch(effSetSampleRate, 0, 0, rate);
            host.Dispatch(effSetBlockSize, 0, blockSize);
            host.Dispatch(effMainsChanged, 0, 1);
            // 99 is outside the signal's range, so a sample the plug-in leaves unwritten counts as
            // a difference.
            for (auto& channel : out) channel.assign(total, 99.0f);
            for (int done = 0; done < total; done += blockSize) {
                // The last block may be shorter than the size announced: 4096 leaves 904 frames.
                const int n = std::min(blockSize, total - done);
                float* inputs[] = {in[0].data() + done, in[1].data() + done};
                float* outputs[] = {out[0].data() + done, out[1].data() + done};
                host.effect->processReplacing(host.effect, inputs, outputs, n);
            }
            host.Dispatch(effMainsChanged, 0, 0);
            if (out[0] != in[0] || out[1] != in[1]) wrongSizes.push_back(blockSize);
        }
        // The message is evaluated only when the expectation fails, so front() is not reached with
        // an empty list.
        EXPECT_TRUE(wrongSizes.empty()) << rate << " Hz: " << wrongSizes.size() << " block sizes differ, the first "
                                        << wrongSizes.front();
    }
}

TEST_F(EngineThroughHost, MidiComesBackWithTheSameBytesAtTheSameOffsets) {
    Host host(library);
    ASSERT_NE(host.effect, nullptr);
    host.Dispatch(effSetSampleRate, 0, 0, 44100.0f);
    host.Dispatch(effSetBlockSize, 0, 100);
    host.Dispatch(effMainsChanged, 0, 1);
    std::vector<Host::Sent> expected;
    std::vector<float> buffer(100);
    for (host.block = 0; host.block < 20; ++host.block) {
        std::vector<VstMidiEvent> midi(3);
        // The first frame, one that moves by 5 per block, and the last frame. In block 0 the first
        // two coincide.
        const int offsets[] = {0, host.block * 5 % 100, 99};
        for (int i = 0; i < 3; ++i) {
            midi[i] = VstMidiEvent{};
            midi[i].type = kVstMidiType;
            midi[i].byteSize = 24;
            midi[i].deltaFrames = offsets[i];
            midi[i].midiData[0] = static_cast<unsigned char>(0x90 + i);
            midi[i].midiData[1] = static_cast<unsigned char>(host.block);
            midi[i].midiData[2] = 100;
            expected.push_back({host.block, offsets[i], {midi[i].midiData[0], midi[i].midiData[1], 100}});
        }
        // A program change comes back with the third byte a host expects for it.
        std::vector<VstEvent*> pointers;
        for (auto& m : midi) pointers.push_back(reinterpret_cast<VstEvent*>(&m));
        VstMidiEvent program{};
        program.type = kVstMidiType;
        program.byteSize = 24;
        program.deltaFrames = -5; // late: played at the block's start
        program.midiData[0] = 0xC3;
        program.midiData[1] = 7;
        pointers.insert(pointers.begin(), reinterpret_cast<VstEvent*>(&program));
        // The program change heads the list sent, so it belongs before the three notes just added
        // to expected. Its offset of -5 comes back as 0.
        expected.insert(expected.end() - 3, {host.block, 0, {0xC3, 7, 0xFF}});
        // Two slots hold the count and the reserved field, and one follows for each pointer.
        // VstIntPtr elements also give the block the alignment that pointers need.
        std::vector<VstIntPtr> storage(2 + pointers.size());
        auto* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = static_cast<VstInt32>(pointers.size());
        std::copy(pointers.begin(), pointers.end(), events->events);
        // Called directly because Dispatch passes a null pointer. The events go in before the
        // block they belong to, and their storage lives until that block has been processed.
        host.effect->dispatcher(host.effect, effProcessEvents, 0, 0, events, 0);
        float* channels[] = {buffer.data(), buffer.data()};
        host.effect->processReplacing(host.effect, channels, channels, 100);
        EXPECT_EQ(program.deltaFrames, 0) << "the host's record is corrected in place";
    }
    // Within a block the plug-in sends in time order; equal times keep their order.
    auto byBlockAndOffset = [](const Host::Sent& a, const Host::Sent& b) {
        return a.block != b.block ? a.block < b.block : a.offset < b.offset;
    };
    // Stability matters in block 0, where the program change and the notes 0x90 and 0x91 all fall
    // on offset 0 and must stay in the order sent.
    std::stable_sort(expected.begin(), expected.end(), byBlockAndOffset);
    EXPECT_EQ(host.sent, expected);
}

} // namespace
