// What the host sees of a patch besides audio: its parameters, programs and state chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/model/CControl.h"
#include "editor/binding/control_mapper.h"
#include "platform/os/MessageSink.h"
#include "shell/HostRecorder.h"
#include "shell/QvVst.h"
#include "shell/StateChunk.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

/// Two sliders ("Cutoff", 0 to 10 V, and "Resonance", 0 to 5 V) wired to the host outputs, and
/// a "Patch Select" so the patch offers the host its programs.
struct TwoSliders {
    // The order of the two Connect calls matters: Cutoff takes the first spare plug and so sounds
    // on output 0, which the audio tests read. Control numbers 1 and 2 are what chunks match by,
    // while the host's parameter indices 0 and 1 follow from the titles.
    TwoSliders() {
        CUG& io = *patch.Patch().IoModule();
        patch.Add("Patch Select", "Programs");
        cutoff = Slider("Cutoff", "10", 1);
        resonance = Slider("Resonance", "5", 2);
        cutoff->FindPlug("Signal Out")->Connect(SpareOf(io));
        resonance->FindPlug("Signal Out")->Connect(SpareOf(io));
    }
    // Range and control number are set before a test builds its PlayedPatch, so the plug-in starts
    // from the finished control. The returned pointer does not own the control.
    CControl* Slider(const char* title, const char* hi, int number) {
        auto* control = dynamic_cast<CControl*>(&patch.Add("Slider", title));
        patch.Set(*control, "Hi Value", hi);
        control->controlNumber = number;
        return control;
    }
    PatchBuilder patch;
    CControl* cutoff = nullptr;
    CControl* resonance = nullptr;
};

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

// The buffer starts zeroed, so an opcode that writes nothing yields an empty string instead of
// stray characters.
std::string Text(AEffect* effect, VstInt32 opcode, VstInt32 index = 0) {
    char text[256] = {};
    Dispatch(effect, opcode, index, 0, text);
    return text;
}

// The plug-in answers with a size and a pointer to memory of its own; copying the bytes out at
// once keeps a chunk usable after later calls. Index 1 asks for the preset, 0 for the bank.
std::vector<std::uint8_t> GetChunk(AEffect* effect, bool preset) {
    void* data = nullptr;
    const auto size = Dispatch(effect, effGetChunk, preset ? 1 : 0, 0, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
}

// The chunk is taken by value because the dispatcher wants a non-const pointer. The copy is gone
// when this returns, so the plug-in has to finish reading within the call.
void SetChunk(AEffect* effect, std::vector<std::uint8_t> chunk, bool preset) {
    Dispatch(effect, effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
}

TEST(HostParameters, AreTheSlidersInNameOrderWithTheirTexts) {
    TwoSliders patch;
    PlayedPatch played(patch.patch);
    AEffect* effect = played.Effect();
    ASSERT_EQ(effect->numParams, 2);
    EXPECT_EQ(Text(effect, effGetParamName, 0), "Cutoff");
    EXPECT_EQ(Text(effect, effGetParamName, 1), "Resonance");
    effect->setParameter(effect, 0, 0.5f);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.5f) << "read back before any block delivered it";
    EXPECT_EQ(Dispatch(effect, effCanBeAutomated, 0), 1);
    // Values outside 0 to 1 are brought to the nearest end; one that is not a number is ignored.
    const struct {
        float set;
        float read;
    } values[] = {{2.0f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.25f},
                  {std::numeric_limits<float>::infinity(), 1.0f}};
    // The rows depend on their order: the not-a-number row expects the 0.25 left by the row before
    // it. Infinity comes last and leaves 1.0, which is the 5.00 read from the 0 to 5 V slider
    // below.
    for (const auto& v : values) {
        effect->setParameter(effect, 1, v.set);
        EXPECT_EQ(effect->getParameter(effect, 1), v.read) << v.set;
    }
    // Two steps bring a host value into the document: a rendered block lets the engine take it,
    // and the idle call then hands it on.
    played.RenderUntil(64);
    Dispatch(effect, effIdle);
    EXPECT_EQ(patch.resonance->ProgramValueText(-1), "5.00") << "the program keeps a value it can hold";
    // Texts are cut to 31 characters.
    TwoSliders longer;
    // The new title sorts after "Resonance", so this slider is now parameter 1 and no longer 0.
    longer.cutoff->title = std::string(40, 'x');
    PlayedPatch other(longer.patch);
    EXPECT_EQ(Text(other.Effect(), effGetParamName, 1), std::string(31, 'x'));
}

TEST(HostParameters, AHostValueMovesTheSoundFromTheStartOfTheNextBlock) {
    TwoSliders patch;
    PlayedPatch played(patch.patch, 64);
    // 640 is ten blocks of 64, so the change made next falls on a block boundary: sample 639 is
    // the last old one and 640 the first that may move.
    played.RenderUntil(640);
    played.Effect()->setParameter(played.Effect(), 0, 0.5f);
    // A slider glides to a new value over 1/32 s, which is 44100 / 32 = 1378 samples; the extra 64
    // make sure the last sample has settled. Half of 10 V is 5 V, and that is 0.5 in the output.
    played.RenderUntil(640 + 44100 / 32 + 64);
    EXPECT_EQ(played.Output(0)[639], 0.0f);
    EXPECT_GT(played.Output(0)[640], 0.0f);
    EXPECT_FLOAT_EQ(played.Output(0).back(), 0.5f);
    // The document catches up on the user-interface thread, as an engine-side change.
    EXPECT_EQ(patch.cutoff->ProgramValueText(-1), "0.000");
    Dispatch(played.Effect(), effIdle);
    EXPECT_EQ(patch.cutoff->ProgramValueText(-1), "5.00");
}

TEST(HostParameters, OnlyChangesMadeOnThePatchSideAreReportedAsAutomation) {
    // Declared before the plug-in so that it is destroyed after it: the callback finds the
    // recorder through a static pointer, and calls made when there is none are dropped.
    HostRecorder host;
    TwoSliders patch;
    PlayedPatch played(patch.patch, 64, 44100.0f, &HostRecorder::Callback);
    played.RenderUntil(64);
    played.Effect()->setParameter(played.Effect(), 1, 0.25f); // the host's own change
    played.RenderUntil(128);
    Dispatch(played.Effect(), effIdle); // the engine's change reaches the document
    EXPECT_EQ(host.Count(audioMasterAutomate), 0);
    // The report is expected within this very call, with no block or idle call in between. Its
    // index is 1, the place in name order, not the control number 2.
    patch.resonance->SetNormalisedValue(0.75f); // moved on the panel
    ASSERT_EQ(host.Count(audioMasterAutomate), 1);
    EXPECT_EQ(host.calls.back().index, 1);
}

TEST(HostParameters, APanelGestureBracketsItsAutomationWithBeginAndEndEdit) {
    // The mapper needs a control to show values on; this one ignores them, so only the traffic to
    // the host is under test.
    struct NoDisplay : MappedControl {
        void ShowValue(float) override {}
    } knob;
    HostRecorder host;
    TwoSliders patch;
    PlayedPatch played(patch.patch, 64, 44100.0f, &HostRecorder::Callback);
    control_mapper_bmc_param mapper(knob, patch.resonance);
    host.calls.clear();
    mapper.BeginEdit();
    mapper.SetValue(0.5f);
    mapper.SetValue(0.75f);
    mapper.EndEdit();
    std::vector<std::pair<VstInt32, VstInt32>> edits;
    // Opcode and index are kept in order of arrival, so the comparison also catches an edit that
    // begins late or ends early. Other calls to the host are left out and may come and go.
    for (const HostCall& call : host.calls) {
        if (call.opcode == audioMasterAutomate || call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit) {
            edits.emplace_back(call.opcode, call.index);
        }
    }
    EXPECT_EQ(edits, (std::vector<std::pair<VstInt32, VstInt32>>{{audioMasterBeginEdit, 1},
                                                                 {audioMasterAutomate, 1},
                                                                 {audioMasterAutomate, 1},
                                                                 {audioMasterEndEdit, 1}}));
}

/// Counts the program-set notifications a container sends.
struct ProgramSetWatcher : Notifiable {
    // The comparison adds 1 or 0, so notifications with other codes leave the count alone.
    void OnNotify(Notifier*, int code, std::intptr_t) override { heard += code == NC_CHOICES_CHANGED; }
    int heard = 0;
};

TEST(HostPrograms, AreSwitchedNamedAndCopied) {
    TwoSliders patch;
    patch.cutoff->SetProgramValueText(3, "7");
    ProgramSetWatcher watcher;
    patch.patch.Patch().Subscribe(&watcher);
    PlayedPatch played(patch.patch);
    AEffect* effect = played.Effect();
    // Setting a program passes its number as the value, while copying and reading a name by number
    // pass it as the index.
    Dispatch(effect, effSetProgram, 0, 3);
    EXPECT_EQ(Dispatch(effect, effGetProgram), 3);
    // Counted only after the program switch, so that whatever the switch announced is not taken
    // for the rename.
    const int heardBefore = watcher.heard;
    char name[] = "Bright";
    Dispatch(effect, effSetProgramName, 0, 0, name);
    EXPECT_EQ(watcher.heard, heardBefore + 1) << "a renamed program is news for the program list";
    EXPECT_EQ(Text(effect, effGetProgramName), "Bright");
    EXPECT_EQ(Text(effect, effGetProgramNameIndexed, 3), "Bright");
    // Copies the current program, 3, onto 5. The name gains a prefix and the slider value 7 goes
    // along, as the check of program 5 further down shows.
    EXPECT_EQ(Dispatch(effect, effCopyProgram, 5), 1);
    EXPECT_EQ(Text(effect, effGetProgramNameIndexed, 5), "(Copy 1) Bright");
    // The last program's name is remembered because an index one past the end, if it were clamped,
    // would overwrite exactly that one.
    const std::string before = Text(effect, effGetProgramNameIndexed, effect->numPrograms - 1);
    EXPECT_EQ(Dispatch(effect, effCopyProgram, effect->numPrograms), 1) << "always answered yes...";
    EXPECT_EQ(Dispatch(effect, effCopyProgram, -1), 1);
    EXPECT_EQ(Text(effect, effGetProgramNameIndexed, effect->numPrograms - 1), before) << "...but nothing copied";
    EXPECT_EQ(patch.cutoff->ProgramValueText(5), "7.00");
    Dispatch(effect, effSetProgram, 0, 200);
    EXPECT_EQ(Dispatch(effect, effGetProgram), 3) << "a program the patch does not have";
}

TEST(StateChunks, ABankKeepsAll128ProgramsAndAPresetOnlyTheCurrentOne) {
    TwoSliders saved;
    // k % 10 keeps the values within the slider's 0 to 10 V. Programs 4 and 14 therefore share the
    // value 4, and the names tell them apart.
    for (int k = 0; k < 128; ++k) {
        saved.cutoff->SetProgramValueText(k, std::to_string(k % 10));
        saved.patch.Patch().SetProgramName(k, "P" + std::to_string(k));
    }
    PlayedPatch source(saved.patch);
    Dispatch(source.Effect(), effSetProgram, 0, 4);
    const std::vector<std::uint8_t> bank = GetChunk(source.Effect(), false);
    const std::vector<std::uint8_t> preset = GetChunk(source.Effect(), true);

    TwoSliders restored;
    PlayedPatch target(restored.patch);
    SetChunk(target.Effect(), bank, false);
    for (int k = 0; k < 128; ++k) {
        EXPECT_EQ(restored.cutoff->ProgramValueText(k), saved.cutoff->ProgramValueText(k)) << k;
        EXPECT_EQ(restored.patch.Patch().programNames[k], "P" + std::to_string(k));
    }
    // A preset saved from program 4 restores into whatever program is current, and only there.
    TwoSliders other;
    PlayedPatch third(other.patch);
    Dispatch(third.Effect(), effSetProgram, 0, 9);
    SetChunk(third.Effect(), preset, true);
    EXPECT_EQ(other.cutoff->ProgramValueText(9), "4.00");
    EXPECT_EQ(other.patch.Patch().programNames[9], "P4");
    EXPECT_EQ(other.cutoff->ProgramValueText(4), "0.000");
}

TEST(StateChunks, AreMatchedByControlNumberWhateverTheOrder) {
    TwoSliders saved;
    // The two values differ so that loading them into the wrong sliders would show.
    saved.cutoff->SetProgramValueText(0, "3");
    saved.resonance->SetProgramValueText(0, "1");
    PlayedPatch source(saved.patch);
    const std::vector<std::uint8_t> chunk = GetChunk(source.Effect(), false);

    // The same controls under new names, which reverses the host order.
    TwoSliders renamed;
    renamed.cutoff->title = "Z cutoff";
    PlayedPatch target(renamed.patch);
    // Has to exist before the chunk is loaded in order to catch what that load says.
    CapturedMessages shown;
    SetChunk(target.Effect(), chunk, false);
    EXPECT_EQ(renamed.cutoff->ProgramValueText(0), "3.00");
    EXPECT_EQ(renamed.resonance->ProgramValueText(0), "1.00");
    EXPECT_TRUE(shown.texts.empty());
    // A control the patch no longer has is skipped and said once.
    renamed.resonance->controlNumber = 77;
    // The number was changed after the plug-in was built, so matching has to read control numbers
    // at load time. The earlier load added no text, so the single message comes from this one.
    SetChunk(target.Effect(), chunk, false);
    EXPECT_EQ(shown.texts, std::vector<std::string>{"Some parameters could not be loaded"});
}

TEST(StateChunks, ThatAreForeignOrDamagedChangeNothing) {
    TwoSliders saved;
    saved.cutoff->SetProgramValueText(0, "3");
    PlayedPatch source(saved.patch);
    const std::vector<std::uint8_t> good = GetChunk(source.Effect(), false);

    // A chunk that is not one of ours is ignored without a word; one of ours that is damaged is
    // said to be.
    const std::vector<std::string> silent, damaged{StateChunk::kDamagedMessage};
    std::vector<std::pair<std::vector<std::uint8_t>, std::vector<std::string>>> bad;
    std::vector<std::uint8_t> magic = good;
    // Spoils the first byte of the mark that tells our chunks from others. The three-byte chunk
    // below is silent for a like reason: it is too short to hold the mark.
    magic[0] ^= 0xFF;
    bad.emplace_back(magic, silent);
    bad.emplace_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 3), silent);
    // These cuts leave the mark whole, so the chunk counts as ours, and then run out of data near
    // the start, in the middle and one byte before the end.
    for (std::size_t cut : {std::size_t{9}, good.size() / 2, good.size() - 1}) {
        bad.emplace_back(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)), damaged);
    }
    std::vector<std::uint8_t> hugeCount = good;
    // Read low byte first, the count becomes at least 0x7F0000FF, over two thousand million. It is
    // still positive as a signed number, so a test for negative counts would not catch it.
    hugeCount[4] = 0xFF; // the parameter count becomes enormous
    hugeCount[7] = 0x7F;
    bad.emplace_back(hugeCount, damaged);
    for (const auto& [chunk, messages] : bad) {
        // A new patch for each chunk keeps a partial load in one round from hiding or causing a
        // failure in the next.
        TwoSliders target;
        const std::string name = target.patch.Patch().programNames[5];
        PlayedPatch played(target.patch);
        CapturedMessages shown;
        SetChunk(played.Effect(), chunk, false);
        EXPECT_EQ(target.cutoff->ProgramValueText(0), "0.000");
        EXPECT_EQ(target.patch.Patch().programNames[5], name) << "no program renamed";
        EXPECT_EQ(shown.texts, messages) << chunk.size() << " bytes";
    }
}

TEST(StateChunks, RestoredInANewInstancePlayTheSameAudio) {
    // Leaves different values in two programs: parameter 0 is changed in program 0, then both
    // parameters in program 2. The last change comes 2048 samples before the end, longer than the
    // 1378 of a slider's glide, so the state is saved with the sound at rest.
    const auto session = [](PlayedPatch& played, std::uint32_t from) {
        AEffect* effect = played.Effect();
        effect->setParameter(effect, 0, 0.25f);
        played.RenderUntil(from + 2048);
        Dispatch(effect, effSetProgram, 0, 2);
        effect->setParameter(effect, 1, 0.5f);
        effect->setParameter(effect, 0, 0.75f);
        played.RenderUntil(from + 4096);
    };
    TwoSliders first;
    PlayedPatch original(first.patch);
    session(original, 0);
    const std::vector<std::uint8_t> bank = GetChunk(original.Effect(), false);
    const std::vector<std::uint8_t> preset = GetChunk(original.Effect(), true);
    // The original plays on after saving and so supplies the audio the restored instance is
    // measured against.
    original.RenderUntil(8192);

    TwoSliders second;
    PlayedPatch restarted(second.patch);
    SetChunk(restarted.Effect(), bank, false);
    // Program 2 is selected explicitly, so the test does not depend on whether a bank brings the
    // current program with it.
    Dispatch(restarted.Effect(), effSetProgram, 0, 2);
    restarted.RenderUntil(4096);
    // The new instance may still glide to its values in its first 2048 samples, so these are left
    // out. Its samples 2048 to 4095 are compared with 4096 to 6143 of the original, and must be
    // equal to the bit pattern's value, with no tolerance.
    for (int c = 0; c < 2; ++c) {
        const std::vector<float> after(original.Output(c).begin() + 4096, original.Output(c).end());
        EXPECT_EQ(std::vector<float>(restarted.Output(c).begin() + 2048, restarted.Output(c).end()),
                  std::vector<float>(after.begin(), after.begin() + 2048))
            << "channel " << c;
    }
    // Saving again gives the same bytes, so nothing was lost or rounded on the way through the
    // bank.
    EXPECT_EQ(GetChunk(restarted.Effect(), true), preset);
}

/// Twelve sliders (0 to 10 V), each on a host output of its own, and programs; program 1 and a
/// saved preset hold other values for each.
struct TwelveSliders {
    static constexpr int kCount = 12;
    TwelveSliders() {
        CUG& io = *patch.Patch().IoModule();
        patch.Add("Patch Select", "Programs");
        for (int i = 0; i < kCount; ++i) {
            // The titles run from "Sa" to "Sl", which makes name order the same as creation order.
            auto* control = dynamic_cast<CControl*>(&patch.Add("Slider", "S" + std::string(1, static_cast<char>('a' + i))));
            control->controlNumber = i + 1;
            // Gives slider i half of i in volts: for i = 5 the text is "2" + ".5". The
            // program-change test builds its expected values by the same rule.
            control->SetProgramValueText(1, std::to_string(i / 2) + (i % 2 ? ".5" : ".0"));
            control->FindPlug("Signal Out")->Connect(SpareOf(io));
            sliders.push_back(control);
        }
    }
    PatchBuilder patch;
    std::vector<CControl*> sliders;
};

/// Whether each output ends at its value (volts), once a slider's transition (1/32 s) is
/// surely over.
void ExpectSettledAt(PlayedPatch& played, const std::vector<float>& volts) {
    // RenderUntil takes a position counted from the start, so the wait is added to what output 0
    // already holds.
    played.RenderUntil(static_cast<std::uint32_t>(played.Output(0).size()) + 44100 / 32 + 128);
    for (std::size_t c = 0; c < volts.size(); ++c) {
        // Ten volts are 1.0 in the output, so 5.5 V should end at 0.55.
        EXPECT_NEAR(played.Output(static_cast<int>(c)).back(), 0.1f * volts[c], 1e-6f) << "output " << c;
    }
}

TEST(HostPrograms, EveryOneOfTwelveControlsSoundsAProgramChangeOrChunkWithNoBlockBetween) {
    TwelveSliders patch;
    PlayedPatch played(patch.patch, 64);
    AEffect* effect = played.Effect();
    ASSERT_EQ(effect->numOutputs, TwelveSliders::kCount);
    played.RenderUntil(640);
    // Program 1 and then a preset of other values, handed over while no block runs.
    Dispatch(effect, effSetProgram, 0, 1);
    std::vector<float> volts;
    for (int i = 0; i < TwelveSliders::kCount; ++i) volts.push_back(0.5f * static_cast<float>(i));
    ExpectSettledAt(played, volts);

    TwelveSliders other;
    // The values run 9 down to 1 and then 9, 8, 7. None is 0, the value program 0 holds in the
    // playing patch, so a slider the chunk missed would stand out.
    for (int i = 0; i < TwelveSliders::kCount; ++i) other.sliders[i]->SetProgramValueText(0, std::to_string(9 - i % 9));
    PlayedPatch source(other.patch, 64);
    Dispatch(effect, effSetProgram, 0, 0);
    // Follows the switch to program 0 with no block between, so each slider gets two new targets
    // in a row and must end on the later one.
    SetChunk(effect, GetChunk(source.Effect(), true), true);
    volts.clear();
    for (int i = 0; i < TwelveSliders::kCount; ++i) volts.push_back(static_cast<float>(9 - i % 9));
    ExpectSettledAt(played, volts);
}

TEST(StateChunks, SavedRightAfterAHostChangeHoldTheChange) {
    TwoSliders patch;
    PlayedPatch played(patch.patch);
    played.RenderUntil(128);
    played.Effect()->setParameter(played.Effect(), 0, 0.3f); // no block, no idle call after it
    // The change has reached neither the engine nor the document by the usual way, so saving has
    // to take it in itself: 0.3 of 10 V is the 3.00 expected below.
    const std::vector<std::uint8_t> preset = GetChunk(played.Effect(), true);

    TwoSliders second;
    PlayedPatch restored(second.patch);
    SetChunk(restored.Effect(), preset, true);
    EXPECT_FLOAT_EQ(restored.Effect()->getParameter(restored.Effect(), 0), 0.3f);
    EXPECT_EQ(second.cutoff->ProgramValueText(-1), "3.00");
}

TEST(HostPrograms, APatchAnnouncingMoreProgramsThanItCanNameOffersTheFirst128) {
    TwoSliders patch;
    // Set before the plug-in is built, since the effect's program count is checked straight after.
    patch.patch.Document().programCount = 200;
    PlayedPatch played(patch.patch);
    AEffect* effect = played.Effect();
    EXPECT_EQ(effect->numPrograms, 128);
    Dispatch(effect, effSetProgram, 0, 127);
    // Covers both edges and the gap between them: 150 is below the announced 200 yet beyond the
    // 128 offered. Each must leave program 127 current and get the answer 0 for its name.
    for (const VstInt32 index : {-1, 128, 150, 200, 100000}) {
        Dispatch(effect, effSetProgram, 0, index);
        EXPECT_EQ(Dispatch(effect, effGetProgram), 127) << index;
        EXPECT_EQ(Dispatch(effect, effGetProgramNameIndexed, index, 0, std::vector<char>(64).data()), 0) << index;
    }
    EXPECT_FALSE(Text(effect, effGetProgramName).empty());
}

/// A document object that wants `turns` idle calls and counts them.
struct IdleCounter : CDocOb {
    // True asks for another turn. With turns at 2 the answers are yes, then no; with 0 the first
    // call already answers no, so it still counts one.
    bool OnIdle() override { return ++calls < turns; }
    int turns = 0;
    int calls = 0;
};

TEST(HostIdle, ObjectsOfTheIdleListTakeTheirTurnsUntilTheyAnswerNoOrGoAway) {
    TwoSliders patch;
    PlayedPatch played(patch.patch);
    // The untyped pointer is taken back as AudioEffect first and only then as QvVst, so that the
    // second cast can adjust the address if the base is not at the start.
    auto& app = static_cast<QvVst*>(static_cast<AudioEffect*>(played.Effect()->object))->app;
    IdleCounter twice, third;
    twice.turns = 2;
    auto leaving = std::make_unique<IdleCounter>();
    leaving->turns = 100;
    app.idleList.Add(twice);
    app.idleList.Add(twice); // listed once only
    app.idleList.Add(*leaving);
    Dispatch(played.Effect(), effIdle);
    // Destruction has to take the object off the list, or the next idle call would reach freed
    // memory.
    leaving.reset(); // goes away while listed
    app.idleList.Add(third);
    // The first round is the second turn of `twice` and the only one of `third`; both answer no
    // and leave, so the other two rounds must not raise their counts.
    for (int i = 0; i < 3; ++i) Dispatch(played.Effect(), effIdle);
    EXPECT_EQ(twice.calls, 2);
    EXPECT_FALSE(app.idleList.Contains(twice));
    EXPECT_EQ(third.calls, 1) << "answers no at once";
    EXPECT_FALSE(app.idleList.Contains(third));
}

} // namespace
