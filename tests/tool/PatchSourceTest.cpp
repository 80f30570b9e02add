// Patches as readable sources: what dump writes builds the same bytes, and a source with
// mistakes is refused with their places.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/model/CLine2.h"
#include "document/model/ModuleDocuments.h"
#include "platform/os/Files.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"
#include "tool/PatchTool.h"

namespace {

/// A test patch's types, with the plugs their engine units would list: a container boundary
/// whose spare duplicates itself and takes names, an adder-like input that duplicates itself,
/// an output that copies the value it drives, and list plugs.
void DescribeTypes(PatchBuilder& patch) {
    patch.Describe("Oscillator", {{DT_AUDIO, DR_IN, "", "Pitch", "5", "", 0},
                                  {DT_ENUM, DR_IN, "", "Waveform", "0", "Sine,Saw,Square", 0},
                                  {DT_AUDIO, DR_OUT, "", "Audio Out", "", "", 0},
                                  {DT_MIDI, DR_IN, "", "MIDI In", "", "", 0}});
    patch.Describe("Float Adder", {{DT_AUDIO, DR_IN, "", "Input", "0", "", IO_AUTODUPLICATE},
                                   {DT_AUDIO, DR_OUT, "", "Output", "", "", 0}});
    patch.Describe("List Entry", {{DT_ENUM, DR_OUT, "", "Choice", "0", "A,B", IO_COPIES_DRIVEN_VALUE}});
    patch.Describe("Slider", {{DT_AUDIO, DR_OUT, "", "Signal Out", "", "", 0},
                              {DT_DOUBLE, DR_PARAMETER, "", "MIDI Controller ID", "-1", "", 0}});
    const InterfaceObject spare{DT_AUDIO, DR_CONTAINER_IO, "", "Spare", "0", "", IO_NAMEABLE | IO_AUTODUPLICATE};
    patch.Describe("Container", {spare});
    patch.Describe("IO Mod", {spare});
    // A type whose plugs are not described here, whatever its unit lists.
    patch.Describe("VCA", {});
}

/// A patch that uses every part of the source form, made in code as the tests make patches.
std::vector<std::uint8_t> RichPatch(PatchBuilder& patch) {
    CQuorvelDocVST& document = patch.Document();
    document.pluginId = "QvRt";
    document.productName = "Round \xE9t\xE9";
    document.aboutText = "Two lines\nof \"about\"";
    document.optionFlags = 3;
    document.programCount = 4;
    document.panelWidth = 640;
    document.panelHeight = 480;
    document.canMono = false;
    auto file = std::make_unique<imbedded_file>();
    file->path = "samples\\kick.wav";
    file->contents = {1, 2, 3};
    document.embeddedFiles.push_back(std::move(file));

    // Two modules share a title; one title holds a dot.
    auto& osc1 = patch.Add("Oscillator", "Osc");
    auto& osc2 = patch.Add("Oscillator", "Osc");
    auto& mixer = patch.Add("Float Adder", "Mix 1.5");
    auto& list = patch.Add("List Entry", "Wave");
    patch.Set(osc2, "Waveform", "2");
    patch.Connect(osc1, "Audio Out", mixer, "Input");
    EXPECT_NE(osc2.FindPlug("Audio Out")->Connect(*mixer.plugs[1]), nullptr);  // the spare
    patch.Connect(list, "Choice", osc1, "Waveform");
    patch.Set(osc1, "Pitch", "-2.25");
    osc1.mute = true;
    osc1.structureRect = {40, 60, 100, 120};

    patch.Add("Patch Select");
    auto& slider = static_cast<CControl&>(patch.Add("Slider", "Cutoff"));
    slider.SetDoubleValue(0, 0.1);
    slider.SetDoubleValue(5, -2.25);
    slider.controlNumber = 3;
    slider.hint = "Filter cutoff";
    slider.panelRect = {10, 20, 60, 140};
    slider.SetMidiController(7);

    // A signal into a nested container and on inside it.
    auto& inner = static_cast<CContainer&>(patch.Add("Container", "Voice"));
    patch.Connect(mixer, "Output", inner, "Spare");
    auto& innerOsc = patch.Add("Oscillator", "Inner", &inner);
    patch.Connect(*inner.IoModule(), "Output", innerOsc, "Pitch");
    inner.programNames[1] = "Bright";
    inner.containerFlags = 5;
    patch.Patch().programNames[3] = "Dark";
    patch.Patch().currentProgram = 1;
    patch.Patch().skinName = "metal";

    // A module of a type that does not describe its plugs, as an old file has it.
    auto& old = patch.Add("VCA", "Old Amp");
    old.AddPlug(CPlug2::Create(old, 0)).valueText = "7.5";
    old.AddPlug(CPlug2::Create(old, 2));
    return patch.Store();
}

class PatchSource : public ::testing::Test {
protected:
    PatchSource() { DescribeTypes(patch); }

    std::optional<std::vector<std::uint8_t>> Build(const std::string& text) {
        errors.clear();
        return BuildPatch(text, folder.Path(), errors);
    }

    PatchBuilder patch;
    TempFolder folder;
    std::vector<SourceError> errors;
};

TEST_F(PatchSource, DumpOfAPatchMadeInCodeBuildsTheSameBytesAndSoDoesItsOwnDump) {
    const std::vector<std::uint8_t> stored = RichPatch(patch);
    const std::string source = DumpPatch(stored);
    EXPECT_EQ(source.find("NOTE"), std::string::npos) << source;
    std::filesystem::create_directories(folder.File("samples"));
    ASSERT_TRUE(WriteFileBytes(folder.File("samples/kick.wav"), {1, 2, 3}));

    const auto built = Build(source);
    ASSERT_TRUE(built) << (errors.empty() ? "" : errors[0].message) << "\n" << source;
    EXPECT_EQ(*built, stored) << source;
    EXPECT_EQ(DumpPatch(*built), source);
}

TEST_F(PatchSource, AShortSourceMakesAFullPatchWithNamedPlugsAndContainerLinks) {
    const auto built = Build(R"(
plugin: {id: QvTw, product: Two Oscillators, options: [instrument]}
modules:
  - type: Container
    title: Synth
    modules:
      - {type: Oscillator, title: Osc 1, values: {Waveform: 1}}
      - {type: Oscillator, title: Osc 2, values: {Pitch: 5.1, Waveform: Square}}
      - {type: Float Adder, title: Mixer}
    connections:
      - Osc 1.Audio Out -> Mixer.Input
      - Osc 2.Audio Out -> Mixer.Input
      - Mixer.Output -> IO Mod.Spare
)");
    ASSERT_TRUE(built) << errors[0].message;
    const auto document = LoadDocument(*built);
    EXPECT_EQ(document->pluginId, "QvTw");
    EXPECT_EQ(document->optionFlags, 1);
    CContainer& synth = *document->root->FirstContainerChild();
    EXPECT_EQ(synth.title, "Synth");
    // Each oscillator has an input of its own on the mixer, and the mixer leaves the container
    // through a plug named after it.
    const CUG* mixer = nullptr;
    for (const auto& child : synth.children) {
        if (auto* module = dynamic_cast<const CUG*>(child.get()); module != nullptr && module->title == "Mixer") mixer = module;
    }
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->plugs[0]->lines.size(), 1u);
    EXPECT_EQ(mixer->plugs[1]->lines.size(), 1u);
    EXPECT_TRUE(mixer->plugs[2]->IsHidden());
    ASSERT_NE(synth.FindPlug("Output"), nullptr);
    // A list plug takes a choice's name and stores its number.
    for (const auto& child : synth.children) {
        if (auto* module = dynamic_cast<const CUG*>(child.get()); module != nullptr && module->title == "Osc 2") {
            EXPECT_EQ(module->FindPlug("Waveform")->valueText, "2");
        }
    }
}

TEST_F(PatchSource, EveryMistakeIsReportedAtItsPlaceAndNothingIsBuilt) {
    const struct {
        const char* source;
        int line;
        int column;
        const char* message;
    } cases[] = {
        {"modules:\n  - type: Oscilator\n", 2, 11, "unknown module type 'Oscilator'; the nearest registered names are \"Oscillator\""},
        {"modules:\n  - {type: Oscillator, title: A, values: {Pich: 1}}\n", 2, 43,
         "module 'A' has no plug 'Pich'; its plugs are: Pitch, Waveform, Audio Out, MIDI In"},
        {"modules:\n  - {type: Oscillator, title: A}\n  - {type: Oscillator, title: B}\nconnections:\n  - A.Pitch -> B.Pitch\n",
         5, 5, "connection refused: Can't connect same direction plugs (plugs on the left = Inputs, right = Outputs"},
        {"modules:\n  - {type: Oscillator, title: A}\n  - {type: Oscillator, title: B}\nconnections:\n  - A.Audio Out -> B.MIDI In\n",
         5, 5, "connection refused: Can't connect different plug types (eg you can't connect a voltage p_to a filename)"},
        {"modules:\n  - {type: Oscillator, title: A}\n  - {type: List Entry, title: L}\nconnections:\n"
         "  - L.Choice -> A.Waveform\n  - L.Choice -> A.Waveform\n",
         6, 5, "connection refused: This type of plug only accepts only one input"},
        {"modules:\n  - {type: Oscillator, title: A, values: {Pitch: high}}\n", 2, 43,
         "'high' is not a value for plug 'Pitch' of 'A': it takes a number of volts"},
        {"modules:\n  - {type: Oscillator, title: A, values: {Waveform: 1.5}}\n", 2, 43,
         "'1.5' is not a value for plug 'Waveform' of 'A': it takes a choice name or number (Sine = 0, "
         "Saw = 1, Square = 2)"},
        {"modules:\n  - {type: Oscillator}\n  - {type: Oscillator}\n  - {type: Float Adder, title: M}\n"
         "connections:\n  - Oscillator.Audio Out -> M.Input\n",
         6, 5, "2 modules in this container are titled 'Oscillator'"},
        {"modules:\n  - {type: Slider, programs: {200: 1}}\n", 2, 31, "there is no program 200"},
        {"modules:\n  - {type: Oscillator, colour: red}\n", 2, 24, "unknown key 'colour' in a module"},
        {"connections:\n  - A.Out to B.In\n", 2, 5, "a connection is written \"Module.Plug -> Module.Plug\""},
        {"modules: [\n", 2, 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Build(c.source)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        EXPECT_EQ(errors[0].mark.line, c.line) << c.source;
        EXPECT_EQ(errors[0].mark.column, c.column) << c.source;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.source << errors[0].message;
    }
    EXPECT_EQ(FormatSourceError("x.yaml", {{3, 7}, "what"}), "x.yaml:3:7: what");
}

TEST_F(PatchSource, PlugsOfATypeWithoutDescriptionsAreNamedByPositionAndJoinedAsStored) {
    const auto built = Build(R"(
modules:
  - {type: VCA, title: Amp, plugs: [[0, "2.5"], [2, ""]]}
  - {type: VCA, title: Source, plugs: [[2, ""]]}
connections:
  - Source.#0 -> Amp.#0
)");
    ASSERT_TRUE(built) << errors[0].message;
    const std::string source = DumpPatch(*built);
    EXPECT_NE(source.find("- [0, 2.5]"), std::string::npos) << source;
    EXPECT_NE(source.find("Source.#0 -> Amp.#0"), std::string::npos) << source;
    EXPECT_EQ(Build(source), built);
}

}  // namespace
