// Patches as readable sources: what dump writes builds the same bytes, and a source with
// mistakes is refused with their places.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/model/CLine2.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/ModuleTypes.h"
#include "document/model/PanelLayoutObjects.h"
#include "platform/os/Files.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"
#include "platform/gfx/BmpPicture.h"
#include "tool/PatchTool.h"

namespace {

/// A test patch's types, with the plugs their engine units would list: a container boundary
/// whose spare duplicates itself and takes names, an adder-like input that duplicates itself,
/// an output that copies the value it drives, and list plugs.
void DescribeTypes(PatchBuilder& patch) {
    // The order matters: a plug's place in this list is its place in the module, and the error
    // messages tested below list the names in this order. Choices count from 0, so Sine is 0, Saw
    // 1 and Square 2. MIDI In is there to give the tests a plug that an audio output cannot drive.
    patch.Describe("Oscillator", {{DT_AUDIO, DR_IN, "", "Pitch", "5", "", 0},
                                  {DT_ENUM, DR_IN, "", "Waveform", "0", "Sine,Saw,Square", 0},
                                  {DT_AUDIO, DR_OUT, "", "Audio Out", "", "", 0},
                                  {DT_MIDI, DR_IN, "", "MIDI In", "", "", 0}});
    // Each connection to the spare input leaves a new spare behind it. After one connection
    // plugs[0] is taken and plugs[1] is the next to use, which RichPatch relies on.
    patch.Describe("Float Adder", {{DT_AUDIO, DR_IN, "", "Input", "0", "", IO_AUTODUPLICATE},
                                   {DT_AUDIO, DR_OUT, "", "Output", "", "", 0}});
    patch.Describe("List Entry", {{DT_ENUM, DR_OUT, "", "Choice", "0", "A,B", IO_COPIES_DRIVEN_VALUE}});
    patch.Describe("Slider", {{DT_AUDIO, DR_OUT, "", "Signal Out", "", "", 0},
                              {DT_DOUBLE, DR_PARAMETER, "", "MIDI Controller ID", "-1", "", 0}});
    // The container and its IO Mod share one description, because a signal that crosses the
    // boundary has a plug on each side and the two are linked.
    const InterfaceObject spare{DT_AUDIO, DR_CONTAINER_IO, "", "Spare", "0", "", IO_NAMEABLE | IO_AUTODUPLICATE};
    patch.Describe("Container", {spare});
    patch.Describe("IO Mod", {spare});
    // A type whose plugs are not described here, whatever its unit lists.
    patch.Describe("VCA", {});
}

// Makes an object of the named type, gives it to the container and returns a reference to it. The
// reference is taken before ownership moves, and stays good because the object itself does not
// move. A name that does not make a T throws std::bad_cast.
template <class T>
T& AddPanelObject(CContainer& container, const char* type) {
    auto object = CreateModule(type);
    auto& made = dynamic_cast<T&>(*object);
    container.AddChild(std::move(object));
    return made;
}

/// Two skins as a patch carries them: "metal" with a picture that has transparency, one that
/// has none (stored out of name order) and two font categories; "wood" with nothing in it.
std::vector<SkinInfo> Skins() {
    // Both skins are made at once, so the reference to the first one is not invalidated by the
    // vector growing later.
    std::vector<SkinInfo> skins(2);
    SkinInfo& metal = skins[0];
    metal.name = "metal";
    auto knob = std::make_unique<CAnimBitmap>();
    knob->name = "knob";
    knob->width = 2;
    knob->height = 3;
    knob->hasTransparency = 1;
    // Colours weighted by their opacity, as a picture with a mask gives them.
    const std::uint32_t colours[] = {0xFF8001, 0x123456, 0xFFFFFF, 0x7F7F7F, 0xABCDEF, 0x010203};
    const std::uint32_t transparency[] = {0, 1, 128, 200, 255, 17};
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t t = transparency[i];
        // The lowest byte of a pixel is its transparency, with 0 for opaque, and each colour
        // channel is scaled by (256 - t) / 256. With t = 0 a channel is unchanged; with t = 128 a
        // channel of 255 becomes 255 * 128 / 256 = 127.
        const auto weighted = [&](int shift) { return ((colours[i] >> shift) & 0xFF) * (256 - t) / 256; };
        // The channels are stored in reverse order above the transparency byte. The first colour,
        // 0xFF8001 with t = 0, becomes 0x0180FF00; the third, 0xFFFFFF with t = 128, becomes
        // 0x7F7F7F80.
        knob->pixels.push_back(weighted(0) << 24 | weighted(8) << 16 | weighted(16) << 8 | t);
    }
    // Frames of 2 x 1 in a 2 x 3 picture make three, so the last frame number is 2. The values
    // below differ from one another, so that fields swapped on the way through the source would
    // change the stored bytes.
    knob->frameSize = {2, 1};
    knob->maxFrame = 2;
    knob->responseMode = 3;
    knob->handleRect = {1, 2, 3, 4};
    knob->rangeStart = 5;
    knob->rangeEnd = 60;
    knob->segmentCount = 7;
    auto background = std::make_unique<CAnimBitmap>();
    background->name = "background";
    background->width = background->height = 1;
    background->pixels = {0x10203000};
    background->type = 0;
    background->responseMode = 1;
    background->frameSize = {1, 1};
    background->maxFrame = 0;
    // Storing knob ahead of background goes against name order, so the dump has to record the
    // order under its pictures key for the rebuilt bytes to match.
    metal.bitmaps.push_back(std::move(knob));
    metal.bitmaps.push_back(std::move(background));
    // The two tuples must deduce to the same type to share one braced list, here two strings and
    // two ints. The second font has a negative size and colour, so signs have to come through as
    // well.
    for (const auto& [category, face, size, colour] : {std::tuple{"control_label", "Times New Roman", 14, 0x0000FF},
                                                       std::tuple{"panel_group", "Arial", -11, -1}}) {
        auto font = std::make_unique<SkinFontInfo>();
        font->category = category;
        font->face = face;
        font->size = size;
        font->colour = colour;
        metal.fonts.push_back(std::move(font));
    }
    skins[1].name = "wood";
    return skins;
}

/// A patch that uses every part of the source form, made in code as the tests make patches.
std::vector<std::uint8_t> RichPatch(PatchBuilder& patch) {
    CQuorvelDocVST& document = patch.Document();
    document.pluginId = "QvRt";
    // 0xE9 is é in Latin-1, but standing alone it is not valid UTF-8. The source has to carry it
    // in a form that gives the same single byte back. The line break and the quotes in the next
    // text need the same care.
    document.productName = "Round \xE9t\xE9";
    document.aboutText = "Two lines\nof \"about\"";
    document.optionFlags = 3;
    document.programCount = 4;
    document.panelWidth = 640;
    document.panelHeight = 480;
    document.canMono = false;
    auto file = std::make_unique<imbedded_file>();
    // The stored path has a backslash, while the test that builds this patch again puts the file
    // at samples/kick.wav. The build must find it there and still store the path as it is written
    // here.
    file->path = "samples\\kick.wav";
    file->contents = {1, 2, 3};
    document.embeddedFiles.push_back(std::move(file));
    document.skins = Skins();

    // Two modules share a title; one title holds a dot.
    auto& osc1 = patch.Add("Oscillator", "Osc");
    auto& osc2 = patch.Add("Oscillator", "Osc");
    // A plain "Title.Plug" cannot tell the two modules called Osc apart, and a build refuses such
    // a reference. In this title the dot makes it unclear where the title ends and the plug name
    // begins. The dump has to write its connections so that both cases read back correctly.
    auto& mixer = patch.Add("Float Adder", "Mix 1.5");
    auto& list = patch.Add("List Entry", "Wave");
    patch.Set(osc2, "Waveform", "2");
    patch.Connect(osc1, "Audio Out", mixer, "Input");
    // The second input is reached by its position. EXPECT is used because ASSERT returns without a
    // value and does not compile in a function that returns one.
    EXPECT_NE(osc2.FindPlug("Audio Out")->Connect(*mixer.plugs[1]), nullptr);  // the spare
    patch.Connect(list, "Choice", osc1, "Waveform");
    patch.Set(osc1, "Pitch", "-2.25");
    osc1.mute = true;
    osc1.structureRect = {40, 60, 100, 120};

    patch.Add("Patch Select");
    auto& slider = static_cast<CControl&>(patch.Add("Slider", "Cutoff"));
    // 0.1 has no exact binary form, so the number written in the source must have enough digits to
    // read back as the very same double.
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
    // This has to follow the connection above: that one turns the container's spare into a linked
    // pair of plugs named after the mixer's Output, and only then does the IO Mod have an Output
    // to connect from.
    patch.Connect(*inner.IoModule(), "Output", innerOsc, "Pitch");
    inner.programNames[1] = "Bright";
    inner.containerFlags = 5;
    patch.Patch().programNames[3] = "Dark";
    patch.Patch().currentProgram = 1;
    patch.Patch().skinName = "metal";
    // The plug that carries the mix into the voice is renamed on each side, and its signal is
    // marked as leaving the container.
    auto& voiceIn = dynamic_cast<CPlugIO2&>(*inner.FindPlug("Output"));
    // A name given on one side only would be carried over to the other, as a test below shows. Two
    // different names force the dump to write both. The plug is looked up as Output before it is
    // renamed.
    voiceIn.userName = "Voice In";
    voiceIn.linkedPlug->userName = "Pitch Feed";
    voiceIn.linkedDirection = 1;
    voiceIn.linkedPlug->linkedDirection = 0;

    // Panel objects, some referring to modules and to each other.
    auto& box = AddPanelObject<CPanelBox2>(patch.Patch(), "Panel Group");
    box.caption = "Filter";
    box.rect = {5, 5, 205, 155};
    auto& tabs = AddPanelObject<CTabBox>(patch.Patch(), "Tabbed Box");
    tabs.caption = "Osc,Filter";
    tabs.rect = {0, 200, 300, 400};
    // The pages, like the members of the group below, point at modules and panel objects that the
    // patch owns, so those must be added first. In the source they can only be written as
    // references, under the pages and members keys.
    tabs.pages = {{&osc2, 0}, {&box, 1}};
    auto& group = AddPanelObject<control_group_ob>(patch.Patch(), "Control Group");
    group.panelRect = {1, 2, 3, 4};
    group.value = 2;
    group.members = {{&osc1, {1, 2, 1}}};
    group.groupMembers = {&slider, &tabs};
    auto& portal = AddPanelObject<CPortal>(patch.Patch(), "Sub Panel");
    portal.caption = "Voice";
    portal.style = 1;

    // A type without a display name of its own, named by its key.
    patch.Patch().AddChild(CreateModule(*TypeByNumber(114)));

    // A module of a type that does not describe its plugs, as an old file has it.
    auto& old = patch.Add("VCA", "Old Amp");
    // The type is described without plugs, so they are added by hand. Number 1 is left out on
    // purpose of the test: the second plug has position 1 but number 2, and the source must keep
    // such numbers apart from positions.
    old.AddPlug(CPlug2::Create(old, 0)).valueText = "7.5";
    old.AddPlug(CPlug2::Create(old, 2));
    return patch.Store();
}

// GoogleTest makes a new fixture for each test, so the patch, the folder and the errors start
// fresh, with the plug descriptions already in place.
class PatchSource : public ::testing::Test {
protected:
    PatchSource() { DescribeTypes(patch); }

    // Relative paths in the text are looked up in the fixture's folder. The errors are cleared
    // first, so after a refused build errors[0] belongs to that build and not to an earlier one.
    std::optional<std::vector<std::uint8_t>> Build(const std::string& text) {
        errors.clear();
        return BuildPatch(text, folder.Path(), errors);
    }

    PatchBuilder patch;
    TempFolder folder;
    std::vector<SourceError> errors;
};

TEST_F(PatchSource, DumpOfAPatchMadeInCodeBuildsTheSameBytesAndSoDoesItsOwnDump) {
    // The comparison runs both ways: stored bytes to source to bytes, then the built bytes to a
    // second source that must match the first.
    const std::vector<std::uint8_t> stored = RichPatch(patch);
    const std::string source = DumpPatch(stored, folder.File("skins"));
    EXPECT_EQ(source.find("NOTE"), std::string::npos) << source;
    // Finding each of these forms proves that RichPatch really makes the dump use it; otherwise
    // equal bytes would say nothing about how that part is written and read.
    for (const char* form : {"type: BI114", "skins:", "pictures:", "plug-names:", "link-directions:", "pages:", "members:", "links:"}) {
        EXPECT_NE(source.find(form), std::string::npos) << form << "\n" << source;
    }
    // This dump is given no folder for carried files, so the source reads the contents from disk
    // when it is built. They must be the same three bytes that RichPatch embeds.
    std::filesystem::create_directories(folder.File("samples"));
    ASSERT_TRUE(WriteFileBytes(folder.File("samples/kick.wav"), {1, 2, 3}));

    const auto built = Build(source);
    ASSERT_TRUE(built) << (errors.empty() ? "" : errors[0].message) << "\n" << source;
    EXPECT_EQ(*built, stored) << source;
    // Dumped again into other folders, it names those and is otherwise the same.
    std::string again = DumpPatch(*built, folder.File("again"));
    // The search starts again from the front after each replacement. It ends because the text put
    // in does not contain the text searched for.
    for (std::size_t at; (at = again.find(folder.File("again/"))) != std::string::npos;) {
        again.replace(at, folder.File("again/").size(), folder.File("skins/"));
    }
    EXPECT_EQ(again, source);
    // Without a folder for them, the skins are left out, and the source says so.
    EXPECT_NE(DumpPatch(stored).find("# NOTE: the patch carries skins"), std::string::npos);
}

/// Carried files are written out beside the source, under their file names, for the source to
/// read them from there whatever path the patch stores.
TEST_F(PatchSource, DumpWritesCarriedFilesForTheSourceToReadBack) {
    // The stored paths use both kinds of separator. Only the last part becomes the file name on
    // disk, so the first one is expected as Osc.qvp whatever the platform's own separator is.
    const std::pair<const char*, std::vector<std::uint8_t>> carried[] = {
        {"C:\\Modules\\Osc.qvp", {'Q', 'V', 'P'}},
        {"samples/kick.wav", {1, 2, 3}},
        {"", {4}},
    };
    for (const auto& [path, contents] : carried) {
        auto file = std::make_unique<imbedded_file>();
        file->path = path;
        file->contents = contents;
        patch.Document().embeddedFiles.push_back(std::move(file));
    }
    patch.Add("Oscillator");
    // The nameless file cannot be written: the dump says so and the rest still reads back.
    const std::string files = folder.File("out/files");
    const std::string source = DumpPatch(patch.Store(), "", files);
    EXPECT_NE(source.find("# NOTE: the carried file '' is not written: its name cannot be a file's"), std::string::npos) << source;
    EXPECT_EQ(ReadFileRange(files + "/Osc.qvp", 0, 3), (std::vector<std::uint8_t>{'Q', 'V', 'P'}));
    EXPECT_EQ(ReadFileRange(files + "/kick.wav", 0, 3), (std::vector<std::uint8_t>{1, 2, 3}));
    // Two files for three carried ones: nothing is written under a made-up name for the nameless
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files), {}), 2);
    EXPECT_NE(source.find("  - path: "), std::string::npos) << source;
    // The path key keeps what the patch stores, and the file key says where the contents are now.
    // That lets the rebuilt patch hold the original path although the file lies elsewhere.
    EXPECT_NE(source.find("\n    file: " + files + "/Osc.qvp\n"), std::string::npos) << source;

    // The nameless file was added last, so this removes it. The patch has to be stored again
    // afterwards, as the earlier bytes still hold it, and dumped into another folder, because the
    // first one now has files in it.
    patch.Document().embeddedFiles.pop_back();
    const std::vector<std::uint8_t> stored = patch.Store();
    const std::string clean = DumpPatch(stored, "", folder.File("again"));
    EXPECT_EQ(clean.find("NOTE"), std::string::npos) << clean;
    const auto built = Build(clean);
    ASSERT_TRUE(built) << (errors.empty() ? "" : errors[0].message) << "\n" << clean;
    EXPECT_EQ(*built, stored);
    // Files are written only into a new or empty folder.
    EXPECT_THROW(DumpPatch(stored, "", folder.File("again")), std::runtime_error);
}

/// A source has no keys for sequencer patterns or a hosted plug-in's state: as new they need
/// none, and once changed the dump says at its head what a build would not give back.
TEST_F(PatchSource, SequencerAndHostedPluginDataTravelThroughTheSourceReadably) {
    // The casts to references double as checks: if a type name made another class, they would
    // throw and fail the test.
    auto& drums = dynamic_cast<CDrumSeq&>(patch.Add("Drum Sequencer", "Drums"));
    auto& steps = dynamic_cast<CStepSeq2&>(patch.Add("Step Sequencer", "Bass"));
    auto& host = dynamic_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Synth"));
    // Stores, dumps and builds the patch as it stands at the time of the call, and returns the
    // source for closer checks. The lambda returns a string, which rules ASSERT out, so the result
    // is tested again before it is read.
    const auto roundTrip = [&](const char* what) {
        const std::vector<std::uint8_t> stored = patch.Store();
        const std::string source = DumpPatch(stored);
        EXPECT_EQ(source.find("NOTE"), std::string::npos) << what << "\n" << source;
        const auto built = Build(source);
        EXPECT_TRUE(built) << what << ": " << (errors.empty() ? "" : errors[0].message) << "\n" << source;
        if (built) {
            EXPECT_EQ(*built, stored) << what << "\n" << source;
        }
        return source;
    };
    roundTrip("new modules");

    drums.tempo = 133.25f;
    drums.songMode = true;
    // Entry 0 is not set here, yet the source is expected to read song: [1, 2, 2, 0], so its 1 is
    // what a new module holds.
    drums.songList[1] = 2;
    drums.songList[2] = 2;
    drums.songList[3] = 0;
    drums.currentPattern = 0;
    drums.stepCounts[2] = 8;
    // Each number is one step and each bit in it one row. Bit 11 is set in steps 2 and 6 counted
    // from 0, which gives "CH: ..x...x."; bit 16 in step 7 gives "CL: .......x"; and the first
    // step alone sounds BD.
    drums.drumSteps[2] = {1 | 1 << 1, 0, 1 << 11, 0, 1 << 2, 0, 1 << 11, 1 << 16};
    drums.stepCounts[5] = 12;
    // 1 << 20 is 1048576, the fourth number in the expected "words: 2 0 4096 1048576". The three
    // before it are left as the new module has them.
    drums.drumSteps[5][3] = 1 << 20; // more than rows: written as words
    steps.stepCounts[0] = 4;
    // A step's fields are the note, velocity, reserved value, modulation and a flag written as '~'
    // after the note. The four steps thus read "36~ 36 . 43~", where a note of -1 becomes '.', and
    // each of the other fields gets a line of its own.
    steps.steps[0][0] = {36, 127, 1, 0, true};
    steps.steps[0][1] = {36, 90, 1, 64, false};
    steps.steps[0][2] = {-1, 100, 1, 0, false};
    steps.steps[0][3] = {43, 100, 7, 0, true};
    // Patterns are numbered from 0 to 31, so this is the last one, and it has no steps at all.
    steps.stepCounts[31] = 0;
    host.pluginFileName = "Strings.so";
    // The source writes this number in decimal, 1366704450.
    host.pluginUniqueId = 0x51764142;
    host.state.chunkFlag = 1;
    // The chunk holds a zero and bytes above 127, so it cannot be handled as text; the source
    // carries the plug-in state in base64.
    host.state.bankChunk = {0, 1, 2, 250, 255};
    host.state.programs = {{"Init", {}}, {"Pad", {}}};
    host.state.parameterAssignments = {7 << 16, 0, 74 << 16 | 3};
    const std::string source = roundTrip("changed modules");
    for (const char* readable : {"tempo: 133.25", "song: [1, 2, 2, 0]", "BD: x.......", "CH: ..x...x.",
                                 "CL: .......x", "words: 2 0 4096 1048576", "notes: 36~ 36 . 43~",
                                 "velocities: 127 90 100 100", "modulation: 0 64 0 0", "reserved: 1 1 1 7",
                                 "plugin-file: Strings.so", "plugin-id: 1366704450"}) {
        EXPECT_NE(source.find(readable), std::string::npos) << readable << "\n" << source;
    }
}

TEST_F(PatchSource, APlugNameGoesAcrossTheBoundaryUnlessTheOtherSideIsNamedToo) {
    // Builds a patch whose oscillator feeds the given container and returns the names of the
    // linked plug, outside first and inside second. The names are joined into a new string because
    // the loaded document is gone once the lambda returns.
    const auto names = [&](const std::string& voice) {
        const auto built = Build("modules:\n  - {type: Oscillator, title: Osc}\n" + voice +
                                 "connections:\n  - Osc.Audio Out -> Voice.Spare\n");
        EXPECT_TRUE(built) << errors[0].message;
        const auto document = LoadDocument(*built);
        const CContainer& inner = *document->root->FirstContainerChild();
        for (const auto& plug : inner.plugs) {
            // Plugs without a partner across the boundary, such as an unused spare, are passed
            // over.
            if (const auto* outside = dynamic_cast<const CPlugIO2*>(plug.get()); outside && outside->linkedPlug) {
                return outside->userName + " / " + outside->linkedPlug->userName;
            }
        }
        return std::string("no linked plug");
    };
    // With no names given, both sides take the name of the plug that drives them. In the last case
    // the IO Mod is listed with a name of its own, which stops Left from crossing over.
    EXPECT_EQ(names("  - {type: Container, title: Voice}\n"), "Audio Out / Audio Out");
    EXPECT_EQ(names("  - {type: Container, title: Voice, plug-names: {Audio Out: Left}}\n"), "Left / Left");
    EXPECT_EQ(names("  - type: Container\n    title: Voice\n    plug-names: {Audio Out: Left}\n"
                    "    modules: [{type: IO Mod, plug-names: {Audio Out: Inside}}]\n"),
              "Left / Inside");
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
    // The instrument option on its own is stored as the number 1.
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
    // The two connections name the same Mixer.Input, but each takes the spare of its moment. The
    // third plug is the spare left over, and it stays hidden.
    EXPECT_EQ(mixer->plugs[0]->lines.size(), 1u);
    EXPECT_EQ(mixer->plugs[1]->lines.size(), 1u);
    EXPECT_TRUE(mixer->plugs[2]->IsHidden());
    // The source connects the mixer to the IO Mod's Spare on the inside; the plug checked here is
    // its counterpart on the outside.
    ASSERT_NE(synth.FindPlug("Output"), nullptr);
    // A list plug takes a choice's name and stores its number.
    for (const auto& child : synth.children) {
        if (auto* module = dynamic_cast<const CUG*>(child.get()); module != nullptr && module->title == "Osc 2") {
            EXPECT_EQ(module->FindPlug("Waveform")->valueText, "2");
        }
    }
}

TEST_F(PatchSource, EveryMistakeIsReportedAtItsPlaceAndNothingIsBuilt) {
    // Lines and columns count from 1. In the case with Pich, the brace after "- " is column 5 and
    // the plug name is column 43. A wrong value, such as high for Pitch, is reported at the plug's
    // name as well, not at the value. A connection is reported where its list item starts, so
    // column 5.
    const struct {
        const char* source;
        int line;
        int column;
        const char* message;
    } cases[] = {
        {"modules:\n  - type: Oscilator\n", 2, 11, "unknown module type 'Oscilator'; the nearest registered names are \"Oscillator\""},
        {"modules:\n  - type: 8 Stage Env\n", 2, 11, "the nearest registered names are \"BI50\""},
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
        {"modules:\n  - {type: Oscillator, tempo: 100}\n", 2, 5,
         "only a step or drum sequencer has a tempo, a song or patterns"},
        {"modules:\n  - {type: Step Sequencer, patterns: {40: {steps: 2}}}\n", 2, 39,
         "patterns are numbered from 0 to 31"},
        {"modules:\n  - {type: Step Sequencer, patterns: {1: {notes: 60 x~}}}\n", 2, 43,
         "'x~' is not a step of 'notes'"},
        {"modules:\n  - {type: Drum Sequencer, patterns: {1: {steps: 2, BD: x.x}}}\n", 2, 39,
         "its lines no more steps than it has"},
        {"modules:\n  - {type: Drum Sequencer, patterns: {1: {notes: 60}}}\n", 2, 43,
         "'notes' is not a line of a drum sequencer's pattern"},
        {"modules:\n  - {type: Drum Sequencer, patterns: {1: {SD: x-x}}}\n", 2, 43,
         "a drum row is a line of 'x' (sounds) and '.' (silent), not '-'"},
        {"modules:\n  - {type: Step Sequencer, current-pattern: 32}\n", 2, 5,
         "the current pattern is a number from 0 to 31"},
        {"modules:\n  - {type: VST Plugin, plugin-state: \"!!\"}\n", 2, 38,
         "a plug-in state is its stored bytes in base64"},
        {"modules:\n  - {type: VST Plugin, plugin-state: AAAA}\n", 2, 38,
         "the plug-in state is damaged"},
        {"modules: [\n", 2, 1, ""},
        {"files:\n  - {path: a.qvp}\n", 2, 5, "a carried file is its path, or {path: STORED, file: PATH}"},
        {"files:\n  - {path: a.qvp, file: libs/a.qvp}\n", 2, 5, "cannot read the embedded file 'libs/a.qvp'"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Build(c.source)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        // Only the first error is compared, so a source may give further ones. The message needs
        // to contain the expected text, not equal it.
        EXPECT_EQ(errors[0].mark.line, c.line) << c.source;
        EXPECT_EQ(errors[0].mark.column, c.column) << c.source;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.source << errors[0].message;
    }
    EXPECT_EQ(FormatSourceError("x.yaml", {{3, 7}, "what"}), "x.yaml:3:7: what");
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Picture(int width, int height) {
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    // The width is widened before it is multiplied, so the pixel count is worked out in size_t and
    // not in int.
    picture.pixels.assign(static_cast<std::size_t>(width) * height, 0x336699);
    return picture.Encode();
}

/// A BMP file with one byte changed.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    // The offsets used below are those of the BMP header. Byte 28 is the low byte of the bits per
    // pixel. Byte 20 is the third byte of the little-endian width, so 0x7F there turns a width of
    // 2 into 0x7F0002, which is 8323074.
    bytes[at] = value;
    return bytes;
}

TEST_F(PatchSource, ABadSkinFolderIsReportedWithTheFileAtFaultAndNothingIsBuilt) {
    const auto cut = [](std::vector<std::uint8_t> bytes) {
        bytes.pop_back();
        return bytes;
    };
    // Each case gives the files of the skin folder, the entry under skins and part of the message.
    // The frame sizes are tried on a 2 x 3 picture: zero, negative, too tall with 2 x 4 and too
    // wide with 3 x 1. Pixel 2, 0 is outside because columns run from 0 to 1. A line number after
    // a file name counts the lines of that settings file.
    const struct {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
        const char* skin;
        const char* message;
    } cases[] = {
        {{}, "skin", "skin: is not a folder"},
        {{{"knob.bmp", Bytes("not a picture")}}, "skin", "skin/knob.bmp: not a BMP picture"},
        {{{"knob.bmp", Patched(Picture(2, 3), 28, 8)}}, "skin", "skin/knob.bmp: a BMP picture of 8 bits per pixel"},
        {{{"knob.bmp", cut(Picture(2, 3))}}, "skin", "skin/knob.bmp: the BMP picture is cut short"},
        {{{"knob.bmp", Patched(Picture(2, 3), 20, 0x7F)}}, "skin",
         "skin/knob.bmp: a BMP picture of 8323074 x 3 pixels; pictures are from 1 x 1 to 16384 x 16384"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob_mask.bmp", Picture(2, 2)}}, "skin",
         "skin/knob_mask.bmp: the mask is 2 x 2 pixels, its picture 2 x 3"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob.txt", Bytes("type knob\nframe_size 2 x\n")}}, "skin",
         "skin/knob.txt:2: 'x' after \"frame_size\" is not a whole number"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob.txt", Bytes("frame_size 2 0")}}, "skin",
         "skin/knob.txt:1: frames of 2 x 0 pixels do not fit its picture of 2 x 3 pixels"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob.txt", Bytes("type knob\nframe_size 2 -1")}}, "skin",
         "skin/knob.txt:2: frames of 2 x -1 pixels do not fit its picture of 2 x 3 pixels"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob.txt", Bytes("frame_size 0 1")}}, "skin",
         "skin/knob.txt:1: frames of 0 x 1 pixels do not fit"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob.txt", Bytes("frame_size 2 4")}}, "skin",
         "skin/knob.txt:1: frames of 2 x 4 pixels do not fit"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob.txt", Bytes("frame_size 3 1")}}, "skin",
         "skin/knob.txt:1: frames of 3 x 1 pixels do not fit"},
        {{{"knob.bmp", Picture(2, 3)}, {"knob.txt", Bytes("transparent_pixel 2 0")}}, "skin",
         "skin/knob.txt:1: the transparent pixel 2, 0 is outside the picture"},
        {{{"global.txt", Bytes("FONT_CATEGORY a\r\nfont-color #zz\r\n")}}, "skin",
         "skin/global.txt:2: '#zz' is not a colour"},
        {{{"knob.bmp", Picture(2, 3)}}, "{folder: skin, pictures: [knob, nope]}",
         "skin: has no picture 'nope.bmp' to store first"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the files of one out of the next. Since the fixture's
        // folder is not used, BuildPatch is called directly and the errors have to be cleared by
        // hand.
        TempFolder source;
        // The case without files needs the folder to be missing, as that is what it reports.
        if (!c.files.empty()) std::filesystem::create_directory(source.File("skin"));
        for (const auto& [name, bytes] : c.files) ASSERT_TRUE(WriteFileBytes(source.File("skin/" + name), bytes));
        errors.clear();
        EXPECT_FALSE(BuildPatch(std::string("skins:\n  - ") + c.skin + "\n", source.Path(), errors)) << c.message;
        ASSERT_EQ(errors.size(), 1u) << c.message;
        EXPECT_EQ(errors[0].mark.line, 2);
        EXPECT_EQ(errors[0].mark.column, 5);
        EXPECT_NE(errors[0].message.find("cannot use the skin folder"), std::string::npos) << errors[0].message;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

TEST_F(PatchSource, PlugsOfATypeWithoutDescriptionsAreNamedByPositionAndJoinedAsStored) {
    // The number after '#' is a position in the module's list, not the plug's own number. Source
    // has a single plug, numbered 2, so Source.#0 means that one, while Amp.#0 is the plug
    // numbered 0 that holds 2.5.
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
    // Two optionals are compared, so a refused second build fails here as well: an empty result
    // does not equal the patch built before.
    EXPECT_EQ(Build(source), built);
}

TEST_F(PatchSource, ASoundfontPlayersBankAndPatchAreChosenByTheirNamesInTheBank) {
    constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    ASSERT_TRUE(FileReadable(kBank)) << kBank << " is missing: scripts/setup.sh installs timgm6mb-soundfont";
    // The bank file is set for all programs in the part shared by both builds, because the names
    // that Patch accepts are read from it.
    const std::string head = std::string("modules:\n  - type: Soundfont Player\n    title: Player\n    programs: {all: ") +
                             kBank + "}\n";
    const auto built = Build(head + "    values: {Bank: 'Bank   0', Patch: 20 - Church Organ}\n");
    ASSERT_TRUE(built) << errors[0].message;
    const auto document = LoadDocument(*built);
    const CUG* player = nullptr;
    for (const auto& child : document->root->children) {
        if (const auto* module = dynamic_cast<const CUG*>(child.get()); module && module->title == "Player") player = module;
    }
    ASSERT_NE(player, nullptr);
    // The names in the bank count from 1 and the stored values from 0, so "20 - Church Organ" is
    // kept as 19.
    EXPECT_EQ(player->FindPlug("Patch")->valueText, "19");
    EXPECT_EQ(player->FindPlug("Bank")->valueText, "0");

    EXPECT_FALSE(Build(head + "    values: {Patch: No Such Organ}\n"));
    ASSERT_FALSE(errors.empty());
    // A name that the bank does not have is refused, and the message lists the choices with the
    // numbers they stand for.
    EXPECT_NE(errors[0].message.find("20 - Church Organ = 19"), std::string::npos) << errors[0].message;
}

}  // namespace
