// Writes valid patch files into the folder given on the command line, one file per seed, for the
// document fuzz target to start from. Each seed shows one part of the file (modules and
// connections, controls, sequencers and hosted plug-ins, nested containers, panel objects,
// document settings, embedded files, skins) and the last one holds them all, so mutations start
// from every kind of record; one more seed for each module type the engine builds holds that
// type with its own plugs.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/ModuleTypes.h"
#include "document/model/PanelLayoutObjects.h"
#include "fuzz/SeedFolder.h"
#include "support/PatchBuilder.h"

namespace {

using Seed = std::function<void(PatchBuilder&)>;

const char* const kWaveforms = "Sine,Saw,Square";

/// Plug descriptions for the types the seeds use, as their engine units would list them; the
/// container boundary gets a nameable spare that duplicates itself, so links across it can form.
void DescribeTypes(PatchBuilder& patch) {
    patch.Describe("Oscillator", {{DT_AUDIO, DR_IN, "", "Pitch", "5", "", 0},
                                  {DT_ENUM, DR_IN, "", "Waveform", "0", kWaveforms, 0},
                                  {DT_AUDIO, DR_OUT, "", "Audio Out", "", "", 0},
                                  {DT_AUDIO, DR_IN, "", "Spare In", "0", "", IO_AUTODUPLICATE}});
    patch.Describe("VCA", {{DT_AUDIO, DR_IN, "", "Signal", "0", "", 0},
                           {DT_AUDIO, DR_IN, "", "Gain", "5", "", 0},
                           {DT_AUDIO, DR_OUT, "", "Out", "", "", 0}});
    patch.Describe("MIDI Player", {{DT_TEXT, DR_IN, "", "File Name", "song.mid", "", 0},
                                   {DT_MIDI, DR_OUT, "", "MIDI Out", "", "", 0}});
    patch.Describe("Midi to CV", {{DT_MIDI, DR_IN, "", "MIDI In", "", "", 0},
                                  {DT_AUDIO, DR_OUT, "", "Pitch", "", "", 0},
                                  {DT_AUDIO, DR_OUT, "", "Gate", "", "", 0}});
    patch.Describe("Slider", {{DT_AUDIO, DR_OUT, "", "Signal Out", "", "", 0},
                              {DT_DOUBLE, DR_PARAMETER, "", "Lo Value", "0", "", 0},
                              {DT_DOUBLE, DR_PARAMETER, "", "Hi Value", "10", "", 0},
                              {DT_BOOL, DR_PARAMETER, "", "Ignore Program Change", "0", "", 0}});
    patch.Describe("List Entry", {{DT_ENUM, DR_OUT, "", "Choice", "0", kWaveforms, IO_COPIES_DRIVEN_VALUE},
                                  {DT_TEXT, DR_PARAMETER, "", "Items", kWaveforms, "", IO_LIST_AS_CHOICES}});
    patch.Describe("Text Entry", {{DT_TEXT, DR_OUT, "", "Text Out", "", "", 0}});
    const InterfaceObject spare{DT_AUDIO, DR_CONTAINER_IO, "", "Spare", "0", "", IO_NAMEABLE | IO_AUTODUPLICATE};
    patch.Describe("Container", {spare});
    patch.Describe("IO Mod", {spare});
}

void AddVoice(PatchBuilder& patch) {
    auto& osc1 = patch.Add("Oscillator", "Osc 1");
    auto& osc2 = patch.Add("Oscillator", "Osc 2");
    auto& amp = patch.Add("VCA", "Amp");
    patch.Set(osc2, "Waveform", "2");
    patch.Set(amp, "Gain", "7.5");
    patch.Connect(osc1, "Audio Out", amp, "Signal");
    patch.Connect(osc2, "Audio Out", amp, "Gain");
    patch.Connect(osc1, "Audio Out", osc2, "Spare In");
    amp.mute = true;
    amp.structureRect = {40, 60, 100, 120};
}

/// Controls of the three value kinds, with several programs held (the patch selector makes the
/// file keep them all), driving module inputs.
void AddControls(PatchBuilder& patch) {
    patch.Add("Patch Select");
    auto& slider = static_cast<CControl&>(patch.Add("Slider", "Cutoff"));
    slider.SetProgramValueText(0, "7.5");
    slider.SetProgramValueText(5, "-2.25");
    slider.controlNumber = 3;
    slider.hint = "Filter cutoff";
    slider.panelRect = {10, 20, 60, 140};
    auto& list = static_cast<CControl&>(patch.Add("List Entry", "Wave"));
    list.SetProgramValueText(1, "2");
    auto& text = static_cast<CControl&>(patch.Add("Text Entry", "Song"));
    text.SetProgramValueText(0, "intro.mid");
    text.SetProgramValueText(127, "outro.mid");
    auto& osc = patch.Add("Oscillator", "Osc");
    auto& player = patch.Add("MIDI Player", "Player");
    patch.Connect(slider, "Signal Out", osc, "Pitch");
    patch.Connect(list, "Choice", osc, "Waveform");
    patch.Connect(text, "Text Out", player, "File Name");
    static_cast<CControl&>(patch.Add("Button")).SetProgramValueText(0, "1");
    static_cast<CControl&>(patch.Add("Volt Meter")).hint = "one program only";
    patch.Add("Scope");
    static_cast<CControl&>(patch.Add("WaveShaper")).SetProgramValueText(0, "(-5,-5)(5,5)");
    static_cast<CControl&>(patch.Add("Soundfont Player")).SetProgramValueText(0, "piano.sf2");
}

/// Modules of the other document classes, some of which store something of their own after the
/// module body. Two are picked by registry number: the old LED shares its name with the new one,
/// and the sound-font oscillator takes its display name from a text the registry does not have.
void AddModuleBodies(PatchBuilder& patch) {
    static_cast<CPlugin&>(patch.Add("Plugin")).reference = "gain.qvp:Gain";
    static_cast<Ctl_Keyboard2&>(patch.Add("KeyBoard")).panelRect = {0, 200, 300, 260};
    for (const char* type :
         {"Switch (1->Many)", "MIDI Automator", "Control Plugs", "Multistage Env", "Freq Analyser", "MIDI Monitor"}) {
        patch.Add(type);
    }
    auto led = CreateModule(*TypeByNumber(45));
    static_cast<CLED&>(*led).panelRect = {5, 5, 15, 15};
    patch.Patch().AddChild(std::move(led));
    const int soundFontOscillator = 114;
    patch.Patch().AddChild(CreateModule(*TypeByNumber(soundFontOscillator)));
}

/// The sequencers and the hosted plug-in module, whose stored data comes after their bodies: short
/// patterns (a few steps, slides, notes without a note), a song, the old step sequencer, and a
/// plug-in's state kept as parameter values and as a bank chunk with MIDI assignments.
void AddSequencersAndHostedPlugins(PatchBuilder& patch) {
    auto& drums = static_cast<CDrumSeq&>(patch.Add("Drum Sequencer", "Drums"));
    drums.stepCounts.fill(1);
    drums.stepCounts[0] = 4;
    drums.drumSteps[0] = {2, 1 << 12, 6 | 1, 1 << 16};
    drums.songMode = true;
    drums.songList[1] = 0;
    drums.songList[2] = 31;
    auto& steps = static_cast<CStepSeq2&>(patch.Add("Step Sequencer", "Bass"));
    steps.stepCounts.fill(0);
    steps.stepCounts[1] = 3;
    steps.steps[1][0] = {36, 127, 1, 64, true};
    steps.steps[1][1] = {-1, 0, 1, 0, false};
    steps.currentPattern = 1;
    steps.tempo = 174.0f;
    auto old = std::make_unique<CStepSeq>();
    old->moduleType = TypeByName("Step Sequencer");
    old->title = "Old Steps";
    old->stepCounts[0] = 2;
    old->songList[1] = 0;
    patch.Patch().AddChild(std::move(old));

    auto& values = static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Synth"));
    values.pluginFileName = "synth.dll";
    values.pluginUniqueId = 0x53796E31;
    values.state.parameterCount = 2;
    values.state.currentProgram = 1;
    values.state.programs = {{"Init", {0.0f, 1.0f}}, {"Lead", {0.5f, 0.25f}}};
    values.state.parameterAssignments = {7 * 65536, -65536, 0, 0};
    auto& chunk = static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Sampler"));
    chunk.pluginFileName = "sampler.dll";
    chunk.state.chunkFlag = 1;
    chunk.state.parameterCount = 8;
    chunk.state.bankChunk = {'C', 'c', 'n', 'K', 0, 1, 2, 3};
    chunk.state.programs = {{"Kit", {}}};
    chunk.state.parameterAssignments = {0, 1 * 65536 + 300};
}

/// Two levels of containers, with signals crossing both boundaries through linked plugs.
void AddNestedContainers(PatchBuilder& patch) {
    auto& source = patch.Add("Oscillator", "Outside");
    auto& inner = static_cast<CContainer&>(patch.Add("Container", "Inner"));
    patch.Connect(source, "Audio Out", inner, "Spare");
    auto& innerAmp = patch.Add("VCA", "Inner Amp", &inner);
    CUG& innerIo = *inner.IoModule();
    patch.Connect(innerIo, "Audio Out", innerAmp, "Signal");
    auto& deepest = static_cast<CContainer&>(patch.Add("Container", "Deepest", &inner));
    patch.Connect(innerAmp, "Out", deepest, "Spare");
    auto& notes = patch.Add("Midi to CV", "Notes", &deepest);
    patch.Add("Oscillator", "Deep Osc", &deepest);
    patch.Connect(notes, "Pitch", *deepest.IoModule(), "Spare");
    deepest.programNames[0] = "Deep Lead";
    deepest.containerFlags = 0x5;
}

/// Every panel object, pointing at modules and at each other.
void AddPanelObjects(PatchBuilder& patch) {
    auto& osc = patch.Add("Oscillator", "Panel Osc");
    auto& slider = patch.Add("Slider", "Panel Slider");
    CContainer& container = patch.Patch();
    auto add = [&container](const char* typeName) -> CDocOb& {
        auto object = CreateModule(typeName);
        CDocOb& added = *object;
        container.AddChild(std::move(object));
        return added;
    };
    auto& box = static_cast<CPanelBox2&>(add("Panel Group"));
    box.caption = "Oscillator";
    box.rect = {0, 0, 200, 100};
    auto& tabs = static_cast<CTabBox&>(add("Tabbed Box"));
    tabs.caption = "Pages";
    tabs.rect = {0, 110, 200, 300};
    tabs.pages = {{&osc, 0}, {&slider, 1}, {&box, 1}};
    auto& portal = static_cast<CPortal&>(add("Sub Panel"));
    portal.caption = "Inside";
    portal.rect = {210, 0, 400, 200};
    portal.style = 1;
    auto& free = static_cast<control_ob&>(add("Free Control"));
    free.panelRect = {20, 20, 80, 80};
    free.value = 2;
    free.members = {{&slider, {1, 2, 3}}, {&osc, {-1, 0, 7}}};
    auto& group = static_cast<control_group_ob&>(add("Control Group"));
    group.members = {{&portal, {0, 0, 0}}};
    group.groupMembers = {&free, &box, &tabs};
}

void SetDocumentSettings(PatchBuilder& patch) {
    CQuorvelDocVST& document = patch.Document();
    document.pluginId = "QvFz";
    document.aboutText = "Fuzz seed\nsecond line";
    document.productName = "Seed Synth";
    document.vendorName = "Seed Vendor";
    document.pluginText2 = "extra";
    document.canMono = false;
    document.optionFlags = 3;
    document.programCount = 4;
    document.panelWidth = 640;
    document.panelHeight = 480;
    CContainer& container = patch.Patch();
    container.programNames.resize(4);
    container.programNames[1] = "Bright \xE9t\xE9";  // a single-byte code page character
    container.programNames[3] = "";
    container.currentProgram = 2;
    container.skinName = "metal";
    container.panelRect = {0, 0, 640, 480};
    container.panelScroll = {10, -20};
    container.structureScroll = {-5, 5};
}

void AddEmbeddedFiles(PatchBuilder& patch) {
    auto library = std::make_unique<imbedded_file>();
    library->path = "C:\\Synths\\gain.qvp";
    library->contents = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
    auto wave = std::make_unique<imbedded_file>();
    wave->path = "samples/kick.wav";
    wave->contents.assign(300, 0x55);
    auto empty = std::make_unique<imbedded_file>();
    empty->path = "empty.sf2";
    auto& files = patch.Document().embeddedFiles;
    files.push_back(std::move(library));
    files.push_back(std::move(wave));
    files.push_back(std::move(empty));
}

void AddSkin(PatchBuilder& patch) {
    SkinInfo skin;
    skin.name = "metal";
    auto knob = std::make_unique<CAnimBitmap>();
    knob->name = "knob";
    knob->width = 2;
    knob->height = 3;
    knob->hasTransparency = 1;
    knob->pixels = {0xFF0000FF, 0x00FF00FF, 0x0000FF80, 0, 0x11223344, 0xFFFFFFFF};
    knob->segmentCount = 3;
    knob->maxFrame = 2;
    knob->frameSize = {2, 1};
    skin.bitmaps.push_back(std::move(knob));
    auto background = std::make_unique<CSkinBitmap>();
    background->name = "background";
    background->width = 1;
    background->height = 1;
    background->pixels = {0x80808000};
    skin.bitmaps.push_back(std::move(background));
    auto font = std::make_unique<SkinFontInfo>();
    font->category = "control_label";
    font->face = "Sans";
    font->size = 12;
    font->colour = 0x00336699;
    skin.fonts.push_back(std::move(font));
    patch.Document().skins.push_back(std::move(skin));
    patch.Document().skins.emplace_back().name = "empty";
}

/// Keeps a few program names per container: a reader fills in the rest, and a smaller seed
/// gives the fuzzer's mutations fewer bytes to spend themselves on.
void TrimProgramNames(CContainer& container) {
    const std::size_t kept = 4;
    if (container.programNames.size() > kept) container.programNames.resize(kept);
    for (const auto& child : container.children) {
        if (auto* inner = dynamic_cast<CContainer*>(child.get())) TrimProgramNames(*inner);
    }
}

void WriteSeed(const std::filesystem::path& file, const Seed& build) {
    PatchBuilder patch;
    DescribeTypes(patch);
    build(patch);
    TrimProgramNames(*patch.Document().root);
    const std::vector<std::uint8_t> bytes = patch.Store();
    WriteSeedBytes(file, bytes);
}

/// The first plug of a module with this direction and data type that a connection can reach.
CPlug2* FirstPlug(const CUG& module, int direction, int dataType) {
    for (const auto& plug : module.plugs) {
        if (plug->Direction() == direction && plug->DataType() == dataType) return plug.get();
    }
    return nullptr;
}

/// One seed a module type that the engine builds, with the type's own plugs: the unit among a
/// note source's voices, its first audio input driven by the gate and its first audio output
/// summed, so that mutations start from every unit the engine can build. "OS Command" is left
/// out: the fuzz target does not run it.
void WriteModuleSeeds(const std::filesystem::path& folder) {
    PatchBuilder holder; // keeps the registry, with its own plug descriptions, for the loop
    std::vector<const Module_Info*> types;
    for (const auto& type : ModuleRegistry::Current()->Types()) {
        if (type->unitFactory != nullptr && type->DisplayName() != "OS Command") types.push_back(type.get());
    }
    for (const Module_Info* type : types) {
        PatchBuilder seed;
        auto object = CreateModule(*type);
        auto* module = dynamic_cast<CUG*>(object.get());
        if (module == nullptr) continue;
        seed.Patch().AddChild(std::move(object));
        CUG& notes = seed.Add("Midi to CV", "Notes");
        CUG& sum = seed.Add("Float Adder", "Sum");
        if (CPlug2* in = FirstPlug(*module, DR_IN, DT_AUDIO)) notes.FindPlug("Gate")->Connect(*in);
        if (CPlug2* out = FirstPlug(*module, DR_OUT, DT_AUDIO)) out->Connect(*sum.FindPlug("In"));
        TrimProgramNames(*seed.Document().root);
        WriteSeedBytes(folder / ("module_" + std::to_string(type->number)), seed.Store());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    const std::filesystem::path& folder = *seedFolder;

    const std::vector<std::pair<const char*, Seed>> parts = {
        {"empty_patch", [](PatchBuilder&) {}},
        {"voice", AddVoice},
        {"controls", AddControls},
        {"module_bodies", AddModuleBodies},
        {"sequencers_and_hosted_plugins", AddSequencersAndHostedPlugins},
        {"nested_containers", AddNestedContainers},
        {"panel_objects", AddPanelObjects},
        {"document_settings", SetDocumentSettings},
        {"embedded_files", AddEmbeddedFiles},
        {"skin", AddSkin},
    };
    for (const auto& [name, build] : parts) WriteSeed(folder / name, build);
    WriteSeed(folder / "everything", [&parts](PatchBuilder& patch) {
        for (const auto& part : parts) part.second(patch);
    });
    WriteModuleSeeds(folder);
    return 0;
}
