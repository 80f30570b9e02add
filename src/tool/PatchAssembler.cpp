/*
 * Turns a patch source into a document in passes: modules with their fields first, then
 * connections and panel members, then plug names and link directions, and values last. While
 * making modules it records in made_ and containers_ which object each source node became, and the
 * later passes find the objects there. Those maps are keyed by the address of the source node, so
 * the source must not move or change during a build. Problems are reported with their place in the
 * source and work goes on, so that one build can report several; a build that met one gives null.
 */
#include "tool/PatchAssembler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "document/model/CLine2.h"
#include "document/model/HostedPluginDocument.h"
#include "document/model/SequencerDocuments.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/ModuleTypes.h"
#include "document/model/PanelLayoutObjects.h"
#include "document/parameters/choice_list.h"
#include "document/registry/ModuleRegistry.h"
#include "platform/os/MessageSink.h"
#include "shell/PatchPayload.h"
#include "tool/ModuleDataSource.h"
#include "document/model/StoredRect.h"
#include "tool/SkinFolder.h"
#include "tool/SourceText.h"

namespace {

// The lambda takes an unsigned char because tolower is undefined for the negative values that a
// plain char can have outside ASCII.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Counts the fewest single-character insertions, deletions and replacements that turn one text
// into the other, keeping one row of the usual table. "gate" to "gain" gives 2: t becomes i and e
// becomes n.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Before the inner loop, row still holds the distances for the previous character of a;
        // diagonal saves the entry that the next assignment overwrites.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three candidates are dropping a character of a, inserting one of b, and pairing
            // the two characters, which costs nothing when they are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // The last entry covers both texts in full; when a is empty the loop is skipped and this is
    // the length of b.
    return row[b.size()];
}

/// The registered type names closest to a misspelt one. A type without a display name is
/// compared by its stored name and suggested by its key.
std::string NearestTypeNames(const std::string& name) {
    std::vector<std::pair<std::size_t, std::string>> ranked;
    if (const ModuleRegistry* registry = ModuleRegistry::Current()) {
        for (const auto& type : registry->Types()) {
            const std::string display = type->DisplayName();
            const std::string& compared = display.empty() ? type->name : display;
            // Hidden types take no part in the ranking, nor does a type with neither a display
            // name nor a stored one.
            if ((type->flags & MTF_HIDDEN) != 0 || compared.empty()) continue;
            ranked.emplace_back(EditDistance(Lower(name), Lower(compared)), SourceTypeName(*type));
        }
    }
    // Pairs compare by distance first and by name second, so equally close types come out in
    // alphabetical order.
    std::sort(ranked.begin(), ranked.end());
    std::string text;
    // Each name opens its own quote and closes the one before it, and the return adds the last
    // closing quote. With no candidates the text stays empty, without a stray quote.
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) text += (i > 0 ? "\", \"" : "\"") + ranked[i].second;
    return text.empty() ? text : text + "\"";
}

// The whole text must be a number: "1.5x" fails because parsing ends before the x, and a leading
// space or plus sign is refused. from_chars ignores the locale, so the decimal sign is a point
// everywhere.
bool IsNumber(const std::string& text) {
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    return error == std::errc() && end == last && !text.empty();
}

// Parsing into a wider type lets the 32-bit range be tested afterwards: 2147483647 passes and
// 2147483648 does not. "3.0" fails too, since parsing stops at the point.
bool IsWholeNumber(const std::string& text) {
    long long value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    return error == std::errc() && end == last && !text.empty() && value >= INT32_MIN && value <= INT32_MAX;
}

// An object without a module type counts as not being one, which spares the callers a null test.
bool IsIoMod(const CDocOb& object) {
    return object.moduleType != nullptr && (object.moduleType->flags & MTF_IO_MOD) != 0;
}

std::string PlugNames(const CUG& module) {
    std::string names;
    for (const auto& plug : module.plugs) names += (names.empty() ? "" : ", ") + PlugName{plug->Name()}.Text();
    return names;
}

}  // namespace

// The name is tried before the key, so a text that is one type's name and another's key means the
// named type.
const Module_Info* SourceType(const std::string& text) {
    const Module_Info* type = TypeByName(text);
    return type != nullptr ? type : TypeByKey(text);
}

// The display name is used where looking it up leads back to this very type. When two types share
// a name, the one that the lookup does not find is written by its key instead.
std::string SourceTypeName(const Module_Info& type) {
    const std::string name = type.DisplayName();
    return !name.empty() && TypeByName(name) == &type ? name : type.Key();
}

PatchAssembler::PatchAssembler(std::string sourceFolder) : sourceFolder_(std::move(sourceFolder)) {}

// Null means that no object was made for this node, which was reported when it failed; callers
// need not report it again.
CDocOb* PatchAssembler::Made(const ModuleSource& module) const {
    const auto found = made_.find(&module);
    return found != made_.end() ? found->second : nullptr;
}

// The order of the passes matters. Connections need both ends to exist, the plug settings look
// plugs up by the names the connections left, and values are looked up after the renaming.
std::unique_ptr<CQuorvelDocVST> PatchAssembler::Build(const DocumentSource& source) {
    auto document = CreateModules(source);
    // Stopping here avoids follow-on errors: a connection that names a failed module by its title
    // would be reported as well, although the module is the real problem.
    if (!errors_.empty()) return nullptr;
    if (source.root.container != nullptr) ConnectAll(*source.root.container);
    PlugSettings(source.root);
    ValuesAll(source.root);
    if (!errors_.empty()) return nullptr;
    return document;
}

// Embedded files come before the root's fields because a module library among them registers types
// that the modules inside the root may name.
std::unique_ptr<CQuorvelDocVST> PatchAssembler::CreateModules(const DocumentSource& source) {
    auto document = std::make_unique<CQuorvelDocVST>();
    Settings(source, *document);
    EmbeddedFiles(source, *document);
    Skins(source, *document);
    const Module_Info* containerType = TypeByName("Container");
    // The document returned here has no root; the error just reported makes Build discard it.
    if (containerType == nullptr) {
        Error(source.root.mark, "the module registry has no \"Container\" type");
        return document;
    }
    document->root = std::make_unique<CContainer>();
    document->root->InitNew(*containerType);
    // The root does not pass through NewModule, so it is recorded here; without this entry the
    // later passes would skip the root's own values and plug settings.
    made_[&source.root] = document->root.get();
    ModuleFields(source.root, *document->root);
    return document;
}

// A key the source leaves out keeps what the new document already holds. A key given with an empty
// text or a zero still replaces it, since the test is for presence and not for content.
void PatchAssembler::Settings(const DocumentSource& s, CQuorvelDocVST& d) {
    d.pluginId = s.pluginId.value_or(d.pluginId);
    d.productName = s.productName.value_or(d.productName);
    d.vendorName = s.vendorName.value_or(d.vendorName);
    d.aboutText = s.aboutText.value_or(d.aboutText);
    d.pluginText2 = s.pluginText2.value_or(d.pluginText2);
    d.optionFlags = s.optionFlags.value_or(d.optionFlags);
    d.programCount = s.programCount.value_or(d.programCount);
    if (s.panelSize) {
        d.panelWidth = s.panelSize->x;
        d.panelHeight = s.panelSize->y;
    }
    d.canMono = s.canMono.value_or(d.canMono);
    d.editorText1 = s.editorText1.value_or(d.editorText1);
    d.editorText2 = s.editorText2.value_or(d.editorText2);
    d.editorFlag1 = s.editorFlag1.value_or(d.editorFlag1);
    d.editMode = s.editMode.value_or(d.editMode);
    d.privateCopyOption = s.privateCopyOption.value_or(d.privateCopyOption);
}

// Backslashes become slashes so that paths written in the Windows way also resolve on other
// systems. Paths are relative to the source folder, but joining with an absolute path gives that
// path alone.
std::string PatchAssembler::OnDisk(const std::string& path) const {
    std::string onDisk = PatchTextToUtf8(path);
    std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
    return (std::filesystem::path(sourceFolder_) / onDisk).string();
}

// An entry may name two places: `file` is where the bytes are read and `path` is what the patch
// stores. Without a `file`, the path serves as both.
void PatchAssembler::EmbeddedFiles(const DocumentSource& source, CQuorvelDocVST& document) {
    for (const auto& file : source.files) {
        const std::filesystem::path path = OnDisk(file.file.empty() ? file.path : file.file);
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        std::ifstream in(path, std::ios::binary);
        // The size is tested before anything is read, so an oversized file is not loaded.
        // file_size also reports an error for a missing file or a directory, which some streams
        // would open.
        if (error || !in || size > PatchPayload::kMaxBytes) {
            Error(file.mark, "cannot read the embedded file '" + (file.file.empty() ? file.path : file.file) +
                                 "' (looked for " + path.string() + ")");
            continue;
        }
        auto embedded = std::make_unique<imbedded_file>();
        embedded->path = file.path;
        embedded->contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A module library's types are named by the modules that follow, as in the plug-in.
        if (path.extension() == ".qvp") {
            // The library is registered by the path it was read from, not by the path stored in
            // the patch, which need not exist on this machine.
            if (ModuleRegistry* registry = ModuleRegistry::Current()) registry->AddLibraryType(path.string());
        }
        document.embeddedFiles.push_back(std::move(embedded));
    }
}

// Each skin has its own try block, so a folder that fails is reported at its own mark and the
// remaining ones are still read.
void PatchAssembler::Skins(const DocumentSource& source, CQuorvelDocVST& document) {
    std::uint64_t pixelBytes = 0;
    for (const auto& skin : source.skins) {
        try {
            SkinInfo read = SkinFolder::Read(OnDisk(skin.folder), skin.pictures);
            // The total runs over all skins together. A picture of 1024 by 1024 pixels adds 4 MiB,
            // at four bytes a pixel, however small its file is.
            for (const auto& bitmap : read.bitmaps) pixelBytes += bitmap->pixels.size() * sizeof(std::uint32_t);
            document.skins.push_back(std::move(read));
        } catch (const std::exception& e) {
            Error(skin.mark, "cannot use the skin folder '" + skin.folder + "': " + e.what());
        }
    }
    // A total above zero means that at least one skin was read, so front() has an element. The
    // shift by 20 turns bytes into whole MiB, rounded down.
    if (pixelBytes > PatchPayload::kMaxBytes) {
        Error(source.skins.front().mark, "the skins' pictures hold " + std::to_string(pixelBytes >> 20) +
                                             " MiB, more than a patch can carry");
    }
}

// Returns null after reporting the problem at the type's own mark, so the caller just leaves the
// module out. Ownership goes to the caller, while made_ keeps a plain pointer.
std::unique_ptr<CDocOb> PatchAssembler::NewModule(const ModuleSource& source) {
    const Module_Info* type = SourceType(source.type);
    if (type == nullptr) {
        Error(source.typeMark,
              "unknown module type '" + source.type + "'; the nearest registered names are " + NearestTypeNames(source.type));
        return nullptr;
    }
    auto object = CreateModule(*type);
    if (object == nullptr) {
        Error(source.typeMark, "module type '" + source.type + "' cannot be created");
        return nullptr;
    }
    // The pointer stays good when the caller hands the object to a container, because that moves
    // the owning pointer and not the object.
    made_[&source] = object.get();
    ModuleFields(source, *object);
    return object;
}

// Applies what the source gives to an object that already exists, which may be the root or a
// container's own IO Mod as well as a new one. For a container it leads through ContainerFields
// and Children back to NewModule, so one call fills the whole tree below.
void PatchAssembler::ModuleFields(const ModuleSource& source, CDocOb& object) {
    if (source.panel) {
        if (ArchiveRect* rect = PanelRectOf(object)) {
            *rect = *source.panel;
        } else {
            Error(source.mark, "a '" + source.type + "' has no panel rectangle");
        }
    }
    // This comes before the split into modules and panel objects, so that a module given a key
    // such as `caption` is reported too.
    PanelKeysFit(source, object);
    auto* module = dynamic_cast<CUG*>(&object);
    if (module == nullptr) {
        PanelObjectFields(source, object);
        return;
    }
    if (source.title) module->title = *source.title;
    module->mute = source.mute;
    if (source.position) module->structureRect = *source.position;
    if (source.rawPlugs) {
        // Stored plugs keep their stored order, which the ordering of new plugs need not give.
        module->plugs.clear();
        // The listed plugs replace those the module was created with, so an empty list leaves it
        // without plugs.
        for (const auto& raw : *source.rawPlugs) {
            auto plug = CPlug2::Create(*module, static_cast<std::uint16_t>(raw.id));
            plug->valueText = raw.value;
            module->plugs.push_back(std::move(plug));
        }
    }
    if (source.reference) {
        if (auto* external = dynamic_cast<CPlugin*>(module)) {
            external->reference = *source.reference;
        } else {
            Error(source.mark, "only an external module has a 'reference'");
        }
    }
    // A problem that comes without a line of its own is reported at the module's place.
    const SourceErrorSink error = [this, &source](SourceMark mark, const std::string& message) {
        Error(mark.line ? mark : source.mark, message);
    };
    if (source.sequencer) {
        if (auto* sequencer = dynamic_cast<CPattSeq*>(module)) {
            ApplySequencer(*source.sequencer, *sequencer, error);
        } else {
            Error(source.mark, "only a step or drum sequencer has a tempo, a song or patterns");
        }
    }
    if (source.hostedPlugin) {
        if (auto* plugin = dynamic_cast<Ctl_VST_Plugin*>(module)) {
            ApplyHostedPlugin(*source.hostedPlugin, *plugin, error);
        } else {
            Error(source.mark, "only a hosted plug-in module has a plug-in file, ID or state");
        }
    }
    // Stored plugs must be in place by now, since a MIDI assignment is refused when the control
    // lacks the plug for it.
    ControlFields(source, *module);
    if (source.container != nullptr) {
        if (auto* container = dynamic_cast<CContainer*>(module)) {
            ContainerFields(source, *container);
        } else {
            Error(source.mark, "a '" + source.type + "' is not a container: it holds no modules, connections or programs");
        }
    }
}

// Reports the keys that do not suit the object and sets nothing. PanelObjectFields and
// PanelMembers can therefore skip an object of the wrong type silently; a key added there needs a
// row here, or it would be ignored without a word.
void PatchAssembler::PanelKeysFit(const ModuleSource& source, const CDocOb& object) {
    const struct {
        const char* key;
        bool given;
        bool fits;
    } keys[] = {
        {"caption", source.caption.has_value(),
         dynamic_cast<const CPanelBox2*>(&object) || dynamic_cast<const CTabBox*>(&object) ||
             dynamic_cast<const CPortal*>(&object)},
        {"scroll-bars", source.scrollBars.has_value(), dynamic_cast<const CPortal*>(&object) != nullptr},
        {"appearance", source.appearance.has_value(), dynamic_cast<const control_ob*>(&object) != nullptr},
        {"pages", !source.pages.empty(), dynamic_cast<const CTabBox*>(&object) != nullptr},
        {"links", !source.links.empty(), dynamic_cast<const control_ob*>(&object) != nullptr},
        {"members", !source.members.empty(), dynamic_cast<const control_group_ob*>(&object) != nullptr},
    };
    for (const auto& key : keys) {
        if (key.given && !key.fits) Error(source.mark, "a '" + source.type + "' has no '" + key.key + "'");
    }
}

// One error covers all the module keys given to a panel object, however many there are. A new key
// for modules has to join this condition to be refused here.
void PatchAssembler::PanelObjectFields(const ModuleSource& source, CDocOb& object) {
    if (source.title || source.mute || source.position || !source.values.empty() || source.rawPlugs ||
        source.container != nullptr || source.controlNumber || source.hint || source.midiController ||
        source.midiNrpn || !source.programValues.empty() || source.reference || !source.plugNames.empty() ||
        !source.linkDirections.empty() || source.sequencer || source.hostedPlugin) {
        Error(source.mark, "a '" + source.type +
                               "' is a panel object, not a module: it has no title, plugs, values or programs");
    }
    // The casts are tried one after another, and an object takes the keys of the class it turns
    // out to be. A caption not given keeps the one it has.
    if (auto* box = dynamic_cast<CPanelBox2*>(&object)) box->caption = source.caption.value_or(box->caption);
    if (auto* tabs = dynamic_cast<CTabBox*>(&object)) tabs->caption = source.caption.value_or(tabs->caption);
    if (auto* portal = dynamic_cast<CPortal*>(&object)) {
        portal->caption = source.caption.value_or(portal->caption);
        portal->style = source.scrollBars.value_or(portal->style);
    }
    if (auto* free = dynamic_cast<control_ob*>(&object)) free->value = source.appearance.value_or(free->value);
}

// An object that is not a control passes silently unless the source gives it one of the control
// keys.
void PatchAssembler::ControlFields(const ModuleSource& source, CDocOb& object) {
    const bool any = source.controlNumber || source.hint || source.midiController || source.midiNrpn ||
                     !source.programValues.empty();
    auto* control = dynamic_cast<CControl*>(&object);
    if (control == nullptr) {
        if (any) Error(source.mark, "a '" + source.type + "' is not a control: it has no programs, hint or MIDI assignment");
        return;
    }
    if (source.controlNumber) control->controlNumber = *source.controlNumber;
    if (source.hint) control->hint = *source.hint;
    // Both MIDI assignments follow the same steps, so each number is paired with the setter that
    // stores it, and the setter in turn tells which plug must exist.
    for (const auto& [number, set] : {std::pair{source.midiController, &CControl::SetMidiController},
                                      std::pair{source.midiNrpn, &CControl::SetMidiNrpn}}) {
        if (!number) continue;
        const char* plug = set == &CControl::SetMidiController ? "MIDI Controller ID" : "MIDI NRPN";
        if (control->FindPlug(plug) == nullptr) {
            Error(source.mark, "a '" + source.type + "' has no plug \"" + plug + "\" to hold a MIDI assignment");
            continue;
        }
        (control->*set)(*number);
    }
    for (const auto& value : source.programValues) {
        // kAll is the lowest number accepted here; other entries must name a program from 0 to
        // PatchCount() - 1. Entries are applied in order, so one for all programs followed by one
        // for program 3 leaves 3 as the exception.
        if (value.program < ProgramValueSource::kAll || value.program >= control->PatchCount()) {
            Error(value.mark, "a '" + source.type + "' keeps " + std::to_string(control->PatchCount()) +
                                  " program values, numbered from 0; there is no program " + std::to_string(value.program));
            continue;
        }
        const int kind = control->ValueKind();
        // The text is checked before any program is written, so a bad entry for all programs
        // changes none of them. Controls of other kinds take the text as it is.
        if ((kind == CControl::kDoubles && !IsNumber(value.value)) ||
            (kind == CControl::kIntegers && !IsWholeNumber(value.value))) {
            Error(value.mark, "'" + value.value + "' is not a " +
                                  (kind == CControl::kDoubles ? "number" : "whole number") + " for this control");
            continue;
        }
        // The range excludes its end: program 3 gives 3 to 4 and one write, while kAll with 128
        // programs gives 0 to 128 and writes 0 through 127.
        const int first = value.program == ProgramValueSource::kAll ? 0 : value.program;
        const int last = value.program == ProgramValueSource::kAll ? control->PatchCount() : value.program + 1;
        for (int program = first; program < last; ++program) {
            if (kind == CControl::kDoubles) {
                control->SetDoubleValue(program, std::strtod(value.value.c_str(), nullptr));
            } else {
                control->SetProgramValueText(program, value.value);
            }
        }
    }
}

// Recording the container lets ConnectAll and ObjectNamed find it later; a nested container
// without this entry has its connections passed over.
void PatchAssembler::ContainerFields(const ModuleSource& source, CContainer& container) {
    const ContainerSource& inside = *source.container;
    containers_[&inside] = &container;
    container.containerFlags = inside.flags.value_or(container.containerFlags);
    container.skinName = inside.skin.value_or(container.skinName);
    container.structureViewRect = inside.structureView.value_or(container.structureViewRect);
    container.panelScroll = inside.panelScroll.value_or(container.panelScroll);
    container.structureScroll = inside.structureScroll.value_or(container.structureScroll);
    // A full list replaces the names first, and single changes then apply on top of it.
    if (inside.programNames) container.programNames = *inside.programNames;
    for (const auto& [program, name] : inside.programNameChanges) {
        // The names present at this point set the limit: with two names, programs 0 and 1 can be
        // renamed, and a change does not lengthen the list.
        if (program < 0 || static_cast<std::size_t>(program) >= container.programNames.size()) {
            Error(inside.mark, "there is no program " + std::to_string(program) + " to name");
            continue;
        }
        container.programNames[program] = name;
    }
    container.currentProgram = inside.currentProgram.value_or(container.currentProgram);
    Children(inside, container);
}

// Works in two steps: it creates or adopts the listed modules, then rebuilds the child list in the
// order of the source. A module that fails is left out and the others keep their order.
void PatchAssembler::Children(const ContainerSource& source, CContainer& container) {
    // A new container already has its "IO Mod": a listed one is that one, with the listed fields.
    CDocOb* ownIo = nullptr;
    for (const auto& child : container.children) {
        if (IsIoMod(*child)) ownIo = child.get();
    }
    // Where AddChild puts each module does not affect the result, as the listed order is restored
    // below.
    for (auto module = source.modules.rbegin(); module != source.modules.rend(); ++module) {
        const Module_Info* type = SourceType(module->type);
        if (ownIo != nullptr && type != nullptr && (type->flags & MTF_IO_MOD) != 0) {
            made_[&*module] = ownIo;
            ModuleFields(*module, *ownIo);
            // The own IO Mod can be adopted once. Since the loop runs from the end, the last one
            // listed takes it, and a further one is made as a new module.
            ownIo = nullptr;
            continue;
        }
        if (auto object = NewModule(*module)) container.AddChild(std::move(object));
    }
    // Children are stored in the listed order; what the container made itself and the source
    // does not list goes last, where a new container keeps it.
    std::vector<std::unique_ptr<CDocOb>> ordered;
    for (const auto& module : source.modules) {
        CDocOb* wanted = Made(module);
        // A module that could not be made is looked up as null, which matches no child, so it is
        // passed over.
        auto at = std::find_if(container.children.begin(), container.children.end(),
                               [wanted](const auto& child) { return child.get() == wanted; });
        if (at != container.children.end()) {
            ordered.push_back(std::move(*at));
            // Moving the pointer out leaves a null in the list; if it stayed, the loop over the
            // rest would append it as an empty child.
            container.children.erase(at);
        }
    }
    for (auto& rest : container.children) ordered.push_back(std::move(rest));
    container.children = std::move(ordered);
}

// Joins one level completely before going into the containers inside it. Names are resolved within
// the container that lists them, so a connection cannot reach into a nested one.
void PatchAssembler::ConnectAll(const ContainerSource& source) {
    for (const auto& connection : source.connections) Connect(source, connection);
    for (const auto& module : source.modules) PanelMembers(source, module);
    for (const auto& module : source.modules) {
        // ObjectNamed uses at() on containers_, which throws for a container that was not
        // recorded, so such a container is not entered.
        if (module.container != nullptr && containers_.count(module.container.get()) != 0) {
            ConnectAll(*module.container);
        }
    }
}

// Runs after all modules exist, because a tab page, link or group may name an object listed
// further down. A name that is not found has been reported by ObjectNamed and is skipped here.
void PatchAssembler::PanelMembers(const ContainerSource& container, const ModuleSource& source) {
    CDocOb* object = Made(source);
    for (const auto& page : source.pages) {
        CDocOb* member = ObjectNamed(container, page.name, page.mark);
        auto* tabs = dynamic_cast<CTabBox*>(object);
        if (member != nullptr && tabs != nullptr) tabs->pages.push_back({member, page.numbers.at(0)});
    }
    for (const auto& link : source.links) {
        CDocOb* member = ObjectNamed(container, link.name, link.mark);
        auto* free = dynamic_cast<control_ob*>(object);
        if (member != nullptr && free != nullptr) {
            // A link needs three numbers and a page one; at() throws if the source holds fewer.
            free->members.push_back({member, {link.numbers.at(0), link.numbers.at(1), link.numbers.at(2)}});
        }
    }
    for (const auto& entry : source.members) {
        CDocOb* member = ObjectNamed(container, entry.name, entry.mark);
        auto* group = dynamic_cast<control_group_ob*>(object);
        if (member != nullptr && group != nullptr) group->groupMembers.push_back(member);
    }
}

// The second error is for an object that was found but has no plugs; one that was not found has
// already been reported.
CUG* PatchAssembler::ModuleNamed(const ContainerSource& source, const std::string& name, SourceMark mark) {
    CDocOb* object = ObjectNamed(source, name, mark);
    auto* module = dynamic_cast<CUG*>(object);
    if (object != nullptr && module == nullptr) Error(mark, "'" + name + "' is a panel object: it has no plugs to connect");
    return module;
}

// Labels win over titles. Titles are searched among the container's actual children, so a module
// the source does not list, such as an unlisted IO Mod, can still be named by its title.
CDocOb* PatchAssembler::ObjectNamed(const ContainerSource& source, const std::string& name, SourceMark mark) {
    for (const auto& module : source.modules) {
        // A label whose module failed gives null without a further error, and the search does not
        // go on to titles.
        if (module.label == name) return Made(module);
    }
    CContainer& container = *containers_.at(&source);
    std::vector<CUG*> titled;
    for (const auto& child : container.children) {
        auto* module = dynamic_cast<CUG*>(child.get());
        if (module != nullptr && module->title == name) titled.push_back(module);
    }
    if (titled.size() == 1) return titled.front();
    if (titled.empty()) {
        Error(mark, "no module in this container is labelled or titled '" + name + "'");
    } else {
        Error(mark, std::to_string(titled.size()) + " modules in this container are titled '" + name +
                        "': titles must be unique within a container to be connected by title (or give each a 'label')");
    }
    return nullptr;
}

// A plug is named by position, by name and occurrence, or by name alone, tried in that order.
// Positions count from 0 and occurrences from 1: with plugs In, In and Out, position 2 is Out and
// occurrence 2 of In is the second plug. Reports nothing when it finds none.
CPlug2* PatchAssembler::FindPlug(const CUG& module, const PlugName& name, bool free) {
    if (name.position >= 0) {
        return static_cast<std::size_t>(name.position) < module.plugs.size() ? module.plugs[name.position].get()
                                                                            : nullptr;
    }
    std::vector<CPlug2*> named;
    for (const auto& plug : module.plugs) {
        if (plug->Name() == name.name) named.push_back(plug.get());
    }
    if (name.occurrence > 0) {
        return static_cast<std::size_t>(name.occurrence) <= named.size() ? named[name.occurrence - 1] : nullptr;
    }
    // Connections ask for a free plug so that repeated ones spread over plugs of the same name:
    // the first takes the first In, the next takes the second. When none is free, the first is
    // used again.
    if (free) {
        for (CPlug2* plug : named) {
            if (plug->lines.empty()) return plug;
        }
    }
    return named.empty() ? nullptr : named.front();
}

CPlug2* PatchAssembler::PlugNamed(const CUG& module, const PlugName& name, bool free, SourceMark mark) {
    if (CPlug2* plug = FindPlug(module, name, free)) return plug;
    const std::string what = "module '" + module.title + "'";
    // A module without plugs gets its own wording, as a list of its plugs would be empty.
    if (module.plugs.empty()) {
        Error(mark, what + " has no plug '" + name.Text() +
                        "': it has no plugs at all (its type does not describe its plugs in this build)");
    } else {
        Error(mark, what + " has no plug '" + name.Text() + "'; its plugs are: " + PlugNames(module));
    }
    return nullptr;
}

// Both modules are looked up before either is tested, and likewise both plugs, so a connection
// wrong at both ends gives an error for each.
CLine2* PatchAssembler::Connect(const ContainerSource& source, const ConnectionSource& connection) {
    CUG* fromModule = ModuleNamed(source, connection.from.module, connection.mark);
    CUG* toModule = ModuleNamed(source, connection.to.module, connection.mark);
    if (fromModule == nullptr || toModule == nullptr) return nullptr;
    CPlug2* from = PlugNamed(*fromModule, connection.from.plug, true, connection.mark);
    CPlug2* to = PlugNamed(*toModule, connection.to.plug, true, connection.mark);
    if (from == nullptr || to == nullptr) return nullptr;
    // Plugs that no description explains have no direction or type to check: they are joined
    // as they were stored.
    if (from->Description().direction < 0 || to->Description().direction < 0) {
        return &containers_.at(&source)->CreateLine(*from, *to);
    }
    // A refusal becomes an error at the connection's place instead of a message of its own.
    CapturedMessages messages;
    // The capture must be in place before this call, or the reason for a refusal would not reach
    // the error below.
    CLine2* line = from->Connect(*to);
    if (line == nullptr) {
        Error(connection.mark, messages.texts.empty() ? std::string("the two plugs cannot be connected")
                                                      : "connection refused: " + messages.texts.front());
    }
    return line;
}

// Gives the text to store, or nullopt once the problem is reported. Most accepted values come back
// as written; a choice given by name becomes its number, so with Off = 0 and On = 1 the value "On"
// is stored as "1".
std::optional<std::string> PatchAssembler::StoredValue(const CPlug2& plug, const std::string& value, SourceMark mark) {
    std::string wanted;
    switch (plug.DataType()) {
        case DT_ENUM: {
            // A whole number is taken as the choice's number before names are compared, even where
            // a choice's name is itself a number.
            if (IsWholeNumber(value)) return value;
            // A list plug also takes the name of a choice.
            const choice_list choices(plug.ChoiceListText());
            std::string names;
            // The names gathered during the search serve the error message, which lists the
            // choices with their numbers.
            for (const enum_item& item : choices.Items()) {
                if (item.text == value) return std::to_string(item.value);
                names += (names.empty() ? "" : ", ") + item.text + " = " + std::to_string(item.value);
            }
            wanted = names.empty() ? "a choice number" : "a choice name or number (" + names + ")";
            break;
        }
        case DT_DOUBLE:
        case DT_FLOAT: if (IsNumber(value)) return value; wanted = "a number"; break;
        case DT_AUDIO: if (IsNumber(value)) return value; wanted = "a number of volts"; break;
        case DT_BOOL: if (value == "0" || value == "1") return value; wanted = "0 or 1"; break;
        case DT_MIDI: if (value.empty()) return value; wanted = "no value (it carries MIDI)"; break;
        default: return value;
    }
    Error(mark, "'" + value + "' is not a value for plug '" + plug.Name() + "' of '" + plug.owner->title +
                    "': it takes " + wanted);
    return std::nullopt;
}

// Collects the settings of the whole tree first, then applies them. Errors found while collecting
// do not stop the rest, and Build tests for them at the end.
void PatchAssembler::PlugSettings(const ModuleSource& module) {
    // Every plug is found before any is renamed, so that each is named as the connections left it.
    std::map<CPlugNameable*, std::string> names;
    std::map<CPlugIO2*, std::uint16_t> directions;
    CollectPlugSettings(module, names, directions);
    for (const auto& [plug, name] : names) plug->userName = name;
    // The plug linked to a named one takes the same name, unless the source names it as well; its
    // own entry then wins, whichever comes first in the map.
    for (const auto& [plug, name] : names) {
        auto* linked = dynamic_cast<CPlugNameable*>(plug->LinkedPlug());
        if (linked != nullptr && names.count(linked) == 0) linked->userName = name;
    }
    for (const auto& [plug, direction] : directions) plug->linkedDirection = direction;
    // The two ends of a link face opposite ways, so a plug set to 1 gives its partner 0 and the
    // reverse. A partner with its own entry keeps that.
    for (const auto& [plug, direction] : directions) {
        if (plug->linkedPlug != nullptr && directions.count(plug->linkedPlug) == 0) {
            plug->linkedPlug->linkedDirection = direction == 0 ? 1 : 0;
        }
    }
}

// Walks the module and everything inside it, changing no plug. When two entries mean the same
// plug, the later one replaces the earlier in the map.
void PatchAssembler::CollectPlugSettings(const ModuleSource& source, std::map<CPlugNameable*, std::string>& names,
                                         std::map<CPlugIO2*, std::uint16_t>& directions) {
    if (auto* module = dynamic_cast<CUG*>(Made(source))) {
        for (const auto& name : source.plugNames) {
            // No free plug is asked for here: a bare name means the first plug of that name,
            // connected or not, and a later one needs its position or occurrence.
            CPlug2* plug = PlugNamed(*module, name.plug, false, name.mark);
            if (plug == nullptr) continue;
            if (auto* nameable = dynamic_cast<CPlugNameable*>(plug)) {
                names[nameable] = name.value;
            } else {
                Error(name.mark, "plug '" + plug->Name() + "' of '" + module->title +
                                     "' keeps its type's name: only plugs named by their connections can be named");
            }
        }
        for (const auto& direction : source.linkDirections) {
            CPlug2* plug = PlugNamed(*module, direction.plug, false, direction.mark);
            if (plug == nullptr) continue;
            if (auto* io = dynamic_cast<CPlugIO2*>(plug)) {
                // The text "out" is kept as 1 and other text as 0, the same numbers that
                // PlugSettings inverts for the partner.
                directions[io] = direction.value == "out" ? 1 : 0;
            } else {
                Error(direction.mark, "plug '" + plug->Name() + "' of '" + module->title +
                                          "' is not a container plug: it has no link direction");
            }
        }
    }
    if (source.container == nullptr) return;
    for (const auto& child : source.container->modules) CollectPlugSettings(child, names, directions);
}

// Goes through the tree from the outside in, applying values in their listed order, so the last
// one given for a plug stays.
void PatchAssembler::ValuesAll(const ModuleSource& source) {
    if (auto* module = dynamic_cast<CUG*>(Made(source))) {
        for (const auto& value : source.values) {
            CPlug2* plug = PlugNamed(*module, value.plug, false, value.mark);
            if (plug == nullptr) continue;
            // A refused value leaves the plug as it was; its error makes Build return null in the
            // end.
            if (const auto stored = StoredValue(*plug, value.value, value.mark)) plug->SetValueText(*stored);
        }
    }
    if (source.container == nullptr) return;
    for (const auto& module : source.container->modules) ValuesAll(module);
}
