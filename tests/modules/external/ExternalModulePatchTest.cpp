// External modules in patches: a patch carries its module library, the plug-in registers it
// before it reads the modules that use it, and plays them; without the library the patch still
// opens, with the modules kept but silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/model/CLine2.h"
#include "document/model/MenuCommands.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/imbedded_file.h"
#include "document/registry/ModuleRegistry.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"
#include "shell/QvVst.h"
#include "support/NoteGateExample.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"
#include "support/TempFolder.h"

namespace {

/// The first module of the patch with this type key, or null.
CUG* ModuleWithKey(CContainer& patch, const std::string& key) {
    for (const auto& child : patch.children) {
        // The cast drops children that are not modules, and the type is tested for null before its
        // key is read. Only direct children are searched, so a module inside a nested container is
        // not found.
        auto* module = dynamic_cast<CUG*>(child.get());
        if (module != nullptr && module->moduleType != nullptr && module->moduleType->Key() == key) return module;
    }
    return nullptr;
}

/// The user's patch: the first container among the root's children.
CContainer& PatchOf(CQuorvelDocVST& document) {
    for (const auto& child : document.root->children) {
        if (auto* container = dynamic_cast<CContainer*>(child.get())) return *container;
    }
    // Throwing lets the helper return a reference, so callers need no null check.
    throw std::logic_error("the document holds no patch");
}

/// A patch whose MIDI input plays the example Note Gate, whose gate is the plug-in's output;
/// `carry` puts the library inside the patch.
std::vector<std::uint8_t> NoteGatePatch(bool carry) {
    PatchBuilder builder;
    // The builder above has to exist first, because it holds the registry this call fills, and the
    // type has to be registered before builder.Add can find it by name.
    ModuleRegistry::Current()->AddLibraryType(QV_NOTE_GATE_MODULE);
    if (carry) {
        auto file = std::make_unique<imbedded_file>();
        // Only the last part of this path matters to the tests: the library turns up as
        // NoteGate.qvp in the reader's data folder, whatever folder is named here.
        file->path = "C:\\Modules\\NoteGate.qvp";
        const auto size = FileSize(QV_NOTE_GATE_MODULE);
        file->contents = ReadFileRange(QV_NOTE_GATE_MODULE, 0, static_cast<std::size_t>(size.value_or(0))).value();
        builder.Document().embeddedFiles.push_back(std::move(file));
    }
    CUG& gate = builder.Add("Note Gate (C++)", "Gate");
    CUG& io = *builder.Patch().IoModule();
    // A spare plug is asked for anew for each connection. A refused connection throws here, so no
    // test can mistake an unwired patch for a silent module.
    if (!SpareOf(io).Connect(*gate.FindPlug("MIDI In")) || !gate.FindPlug("Gate")->Connect(SpareOf(io))) {
        throw std::logic_error("cannot wire the note gate");
    }
    return builder.Store();
}

/// Reads a patch as the plug-in does, in a registry of its own whose data folder is `folder`.
class PatchReader {
public:
    // The member holder_ is constructed before this body runs, so Current() is already the fresh
    // registry and not the one in which NoteGatePatch registered the library. What a load finds
    // therefore depends on what the patch carries.
    explicit PatchReader(const TempFolder& folder) { ModuleRegistry::Current()->SetDataFolder(folder.Path() + "/"); }
    std::unique_ptr<CQuorvelDocVST> Load(const std::vector<std::uint8_t>& bytes) { return LoadDocument(bytes); }

private:
    PatchBuilder holder_; // holds a fresh registry
};

TEST(ExternalModulePatchTest, ACarriedLibraryIsRegisteredBeforeItsModulesAreReadAndPlaysEveryNoteAtItsSample) {
    const std::vector<std::uint8_t> bytes = NoteGatePatch(true);
    const TempFolder folder;
    PatchReader reader(folder);
    // Has to be in place before Load, since the messages of interest come up while the patch is
    // read.
    CapturedMessages messages;
    auto document = reader.Load(bytes);
    // The streamed front() is evaluated only when the expectation fails, that is when there is a
    // first text to show.
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    ASSERT_NE(ModuleWithKey(PatchOf(*document), "QvExampleNoteGate"), nullptr);
    EXPECT_TRUE(FileReadable(folder.File("NoteGate.qvp"))) << "written out beside the plug-in";

    bool failed = false;
    // The document moves into the plug-in and the local pointer is empty afterwards, so everything
    // read through it is checked above.
    auto* plugin = new QvVst(&PlayedPatch::QuietHost, failed, std::move(document));
    ASSERT_FALSE(failed);
    PlayedPatch played(plugin->getAeffect(), 64, 44100.0f);
    // The notes overlap: key 69 is down from 100 to 300 and key 72 from 130 to 420. Releasing 69
    // at 300 still leaves 72 held, so the output changes just twice, at 100 and at 420.
    played.Midi(100, 0x90, 69, 100);
    played.Midi(130, 0x90, 72, 100);
    played.Midi(300, 0x80, 69, 0);
    played.Midi(420, 0x80, 72, 0);
    played.RenderUntil(640);
    EXPECT_EQ(played.Output(0)[99], 0.0f);
    EXPECT_EQ(played.NextChange(0, 0), 100u);
    EXPECT_EQ(played.Output(0)[100], 0.5f);
    EXPECT_EQ(played.NextChange(0, 100), 420u) << "the gate stays up while a note is held";
    EXPECT_EQ(played.Output(0)[420], 0.0f);
}

TEST(ExternalModulePatchTest, APatchWhoseLibraryIsMissingOpensWithItsModulesKeptAndSilent) {
    const std::vector<std::uint8_t> bytes = NoteGatePatch(false);
    const TempFolder folder;
    PatchReader reader(folder);
    CapturedMessages messages;
    auto document = reader.Load(bytes);
    // Comparing the whole list also proves that the missing library is reported once and that
    // nothing else is.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Can't load QV Plugin. >QvExampleNoteGate"});
    // The module now has the key of a substitute type, so a search for its own key would find
    // nothing; that key survives in the reference checked below.
    CUG* gate = ModuleWithKey(PatchOf(*document), "BI113");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->title, "Gate");
    ASSERT_EQ(gate->plugs.size(), 3u) << "MIDI In, Gate and Last Note";
    EXPECT_EQ(gate->plugs[0]->lines.size(), 1u) << "its connections stay";
    EXPECT_EQ(gate->plugs[1]->lines.size(), 1u);
    EXPECT_EQ(static_cast<CPlugin*>(gate)->reference, "QvExampleNoteGate") << "kept for the day the library is back";

    bool failed = false;
    auto* plugin = new QvVst(&PlayedPatch::QuietHost, failed, std::move(document));
    ASSERT_FALSE(failed);
    PlayedPatch played(plugin->getAeffect(), 64, 44100.0f);
    played.Midi(10, 0x90, 69, 100);
    played.RenderUntil(256);
    // With no change, NextChange gives the end of the rendered samples. A playing module would
    // have raised the gate at 10, so 256 means silence throughout.
    EXPECT_EQ(played.NextChange(0, 0), 256u);
}

TEST(ExternalModulePatchTest, TheExamplePatchBuildsWithItsLibrariesAndPlaysItsNotes) {
    const TempFolder folder;
    std::string error;
    const std::string patchPath = BuildNoteGateExample(folder, error);
    ASSERT_FALSE(patchPath.empty()) << error;
    const auto bytes = ReadFileRange(patchPath, 0, static_cast<std::size_t>(FileSize(patchPath).value_or(0)));
    ASSERT_TRUE(bytes.has_value());

    // A second, empty folder: the libraries can't be picked up from the one the example was built
    // in.
    const TempFolder data;
    PatchReader reader(data);
    CapturedMessages messages;
    auto document = reader.Load(*bytes);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    bool failed = false;
    auto* plugin = new QvVst(&PlayedPatch::QuietHost, failed, std::move(document));
    ASSERT_FALSE(failed);
    PlayedPatch played(plugin->getAeffect(), 64, 44100.0f);
    played.Midi(100, 0x90, 60, 100);
    played.Midi(300, 0x80, 60, 0);
    played.RenderUntil(512);
    EXPECT_EQ(played.NextChange(0, 0), 100u);
    // 5 V is 0.5 in sample units, and 0.5 * 0.8 = 0.4. The product is rounded, hence the
    // comparison with float tolerance.
    EXPECT_FLOAT_EQ(played.Output(0)[100], 0.4f) << "the gate's 5 V at the gain of 0.8";
    EXPECT_EQ(played.NextChange(0, 100), 300u);
    EXPECT_EQ(played.Output(0)[300], 0.0f);
}

/// Counts the notifications of one code an object sends.
struct CodeCounter : Notifiable {
    explicit CodeCounter(int watched) : code(watched) {}
    void OnNotify(Notifier*, int sent, std::intptr_t) override { count += sent == code ? 1 : 0; }
    int code;
    int count = 0;
};

TEST(ExternalModulePatchTest, ReloadDllTakesUpTheLibraryFileAsItIsNowWhileTheEngineIsStoppedAndStartedAround) {
    const std::vector<std::uint8_t> bytes = NoteGatePatch(true);
    const TempFolder folder;
    PatchReader reader(folder);
    CapturedMessages messages;
    auto document = reader.Load(bytes);
    CUG* gate = ModuleWithKey(PatchOf(*document), "QvExampleNoteGate");
    ASSERT_NE(gate, nullptr);
    std::vector<MenuEntry> menu;
    gate->AddMenuItems(menu);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "Reload DLL");
    CodeCounter changes(NC_CONTENTS_CHANGED);
    // The module keeps a pointer to this local counter, so the test has to unsubscribe it before
    // it ends.
    gate->Subscribe(&changes);

    bool failed = false;
    auto* plugin = new QvVst(&PlayedPatch::QuietHost, failed, std::move(document));
    ASSERT_FALSE(failed);
    PlayedPatch played(plugin->getAeffect(), 64, 44100.0f);
    played.RenderUntil(128);

    // The library file is replaced (as a build replaces it: a new file under the old name) by
    // one that does not load: the module stays, silent.
    const std::string library = folder.File("NoteGate.qvp");
    // Sixty-four letters have no library header, so the loader refuses the file. A new file is
    // needed because the old one may still be mapped by the running engine, and writing into it
    // could change code in use.
    ASSERT_TRUE(ReplaceFileBytes(library, std::vector<std::uint8_t>(64, 'x')));
    gate->OnCommand(menu[0].id, 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    // The loader's own reason stands between the two checked ends and differs from system to
    // system, so it is not compared.
    EXPECT_TRUE(messages.texts[0].starts_with("Can't load QV Plugin(")) << messages.texts[0];
    EXPECT_TRUE(messages.texts[0].ends_with("). (" + library + ").")) << messages.texts[0];
    EXPECT_FALSE(gate->moduleType->MakesUnits());
    EXPECT_EQ(changes.count, 1);
    // An assertion, because the rendering that follows needs an engine.
    ASSERT_NE(plugin->app.engine, nullptr) << "the running engine is started again";
    played.Midi(200, 0x90, 69, 100);
    played.RenderUntil(384);
    // The note at 200 falls within the rendered stretch, yet nothing changes up to its end at 384.
    EXPECT_EQ(played.NextChange(0, 0), 384u);

    // The library is back: the next reload plays it again.
    const auto size = FileSize(QV_NOTE_GATE_MODULE);
    ASSERT_TRUE(ReplaceFileBytes(library, ReadFileRange(QV_NOTE_GATE_MODULE, 0, static_cast<std::size_t>(size.value_or(0))).value()));
    gate->OnCommand(MC_RELOAD_DLL, 0);
    // Still the one message from the failed reload: a successful one reports nothing.
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(gate->moduleType->MakesUnits());
    EXPECT_EQ(gate->moduleType->Key(), "QvExampleNoteGate");
    EXPECT_EQ(changes.count, 2);
    played.Midi(500, 0x90, 69, 100);
    played.RenderUntil(640);
    // Key 69 was pressed at 200 and never released, but the new instance knows nothing of it: the
    // gate stays down until the note at 500.
    EXPECT_EQ(played.NextChange(0, 384), 500u);
    gate->Unsubscribe(&changes);
}

} // namespace
