/*
 * Turns a stored document into a readable source that PatchAssembler can build again. It first
 * walks the containers and writes down what differs from a freshly made object of the same type,
 * keeping in sources_ which entry describes which object. It then has replay_ make a copy from
 * that description and repeats the connections on it one at a time, because the name that picks a
 * plug depends on what is connected already; plugs_ pairs stored plugs with those of the copy.
 * Plug names and directions come next and values last, in the assembler's own order. Whatever
 * cannot be expressed is put in notes_.
 */
#include "tool/PatchDescriber.h"

#include <algorithm>
#include <charconv>
#include <set>

#include <typeinfo>

#include "document/model/CLine2.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/ModuleTypes.h"
#include "document/model/PanelLayoutObjects.h"
#include "document/registry/Module_Info.h"
#include "tool/ModuleDataSource.h"
#include "document/model/StoredRect.h"
#include "tool/SourceText.h"

namespace {

/// True when the type's descriptions cannot make the module's stored plugs (a new module has one
/// plug per description, and spares only add to them): then they are written as stored.
bool NeedsRawPlugs(const CUG& module) {
    // A new module gets plug ids 0 up to the number of descriptions. With three descriptions, ids
    // 0, 1, 2, 2 can be made again (the last is a spare), while two plugs, or an id of 3, mean the
    // plugs are written raw.
    const auto& descriptions = module.moduleType->plugDescriptions;
    if (descriptions.empty()) return !module.plugs.empty();
    if (module.plugs.size() < descriptions.size()) return true;
    return std::any_of(module.plugs.begin(), module.plugs.end(),
                       [&](const auto& plug) { return plug->plugId >= descriptions.size(); });
}

/// A title a connection cannot name on its own: shared, or holding the characters that
/// separate the parts of a connection.
bool NeedsLabel(const CContainer& container, const CUG& module) {
    // A connection is written as "module.plug -> module.plug", so a dot or an arrow in a title
    // would split it in the wrong place.
    if (module.title.find('.') != std::string::npos || module.title.find(" -> ") != std::string::npos ||
        module.title.empty()) {
        return true;
    }
    // The module itself is among the children, so a count of one means that its title is unique.
    return std::count_if(container.children.begin(), container.children.end(), [&](const auto& child) {
               auto* other = dynamic_cast<const CUG*>(child.get());
               return other != nullptr && other->title == module.title;
           }) > 1;
}

/// A label for the module at `index` of a container's source that no title or other label of
/// the container has.
std::string NewLabel(const CContainer& container, const ContainerSource& source, std::size_t index) {
    // The module at index 0 gets "m1". If a title or label "m1" exists already, underscores are
    // added until the name is free: "m1_", then "m1__".
    std::string label = "m" + std::to_string(index + 1);
    const auto taken = [&](const std::string& name) {
        return std::any_of(source.modules.begin(), source.modules.end(), [&](const auto& m) { return m.label == name; }) ||
               std::any_of(container.children.begin(), container.children.end(), [&](const auto& child) {
                   auto* module = dynamic_cast<const CUG*>(child.get());
                   return module != nullptr && module->title == name;
               });
    };
    while (taken(label)) label += "_";
    return label;
}

// Objects of an unknown type have no moduleType, so that is tested before the flags.
bool IsIoModule(const CDocOb& object) {
    return object.moduleType != nullptr && (object.moduleType->flags & MTF_IO_MOD) != 0;
}

/// The link direction an entry for one plug of a pair gives the other.
std::uint16_t Opposite(std::uint16_t direction) { return direction == 0 ? 1 : 0; }

/// True when a plug of an "IO Mod" has a name or link direction that the matching plug of its
/// container does not give it: then the "IO Mod" is listed, to carry its own.
bool HasOwnPinSettings(const CUG& ioModule) {
    for (const auto& plug : ioModule.plugs) {
        auto* nameable = dynamic_cast<const CPlugNameable*>(plug.get());
        if (nameable == nullptr) continue;
        auto* io = dynamic_cast<const CPlugIO2*>(nameable);
        const CPlugIO2* linked = io != nullptr ? io->linkedPlug : nullptr;
        // Without a partner the plug is compared with what a new one has: the name from its
        // description and direction 0. With a partner it is compared with what the partner's entry
        // would hand over: the same name and the opposite direction.
        if (linked == nullptr) {
            if (nameable->userName != nameable->Description().name || (io != nullptr && io->linkedDirection != 0)) return true;
        } else if (io->userName != linked->userName || linked->linkedDirection != Opposite(io->linkedDirection)) {
            return true;
        }
    }
    return false;
}

/// The objects the panel objects among a container's children refer to.
std::set<const CDocOb*> PanelReferences(const CContainer& container) {
    // The set can hold null when a page or link refers to nothing. That does no harm, as it is
    // asked just about real children.
    std::set<const CDocOb*> referenced;
    for (const auto& child : container.children) {
        if (auto* tabs = dynamic_cast<const CTabBox*>(child.get())) {
            for (const auto& page : tabs->pages) referenced.insert(page.object);
        }
        if (auto* free = dynamic_cast<const control_ob*>(child.get())) {
            for (const auto& member : free->members) referenced.insert(member.object);
        }
        if (auto* group = dynamic_cast<const control_group_ob*>(child.get())) {
            referenced.insert(group->groupMembers.begin(), group->groupMembers.end());
        }
    }
    return referenced;
}

/// True for a plug on the inside of a container boundary (on an "IO Mod").
bool IsInside(const CPlug2& plug) { return plug.owner != nullptr && IsIoModule(*plug.owner); }

/// Whether a plug of the stored document needs its own entry for a setting that connections
/// give both plugs of a container link (its name, or its direction). `made` is the plug of the
/// copy, `read` reads the setting of a plug, and `carried` is what an entry for a plug gives its
/// partner. A pair that agrees is written once, on the container's side; a pair that does not
/// is written on both sides.
template <class Read, class Carry>
bool NeedsEntry(const CPlug2& stored, const CPlug2& made, Read read, Carry carried) {
    // Suppose the container's plug is stored with direction 0 and its partner inside with 1.
    // Opposite(0) is 1, so they agree, and if either differs from the copy a single entry goes on
    // the container's side. Were both stored as 0, they would disagree and each would get an
    // entry.
    const CPlug2* storedPartner = stored.LinkedPlug();
    const CPlug2* madePartner = made.LinkedPlug();
    const bool differs = read(stored) != read(made);
    // A plug without a partner in both documents is judged on its own, as no other entry can carry
    // the setting to it.
    if (storedPartner == nullptr || madePartner == nullptr) return differs;
    const bool partnerDiffers = read(*storedPartner) != read(*madePartner);
    if (!differs && !partnerDiffers) return false;
    // Reached when at least one plug of the pair differs. The container's plug therefore gets an
    // entry even if just its partner is different, since that entry carries over to the partner.
    const bool agree = read(*storedPartner) == carried(read(stored));
    return !agree || !IsInside(stored);
}

// Gives nothing when the value equals the fresh one, which leaves the key out of the source, and
// otherwise a copy of the value.
template <class T>
std::optional<T> IfChanged(const T& value, const T& fresh) {
    return value == fresh ? std::nullopt : std::optional<T>(value);
}

}  // namespace

// Describes the document in steps that build on each other: settings, the tree of modules, a copy
// made from that tree, then connections, plug settings and values found by comparing with the
// copy. It may return early with a partial source, and notes_ then says why if the copy could not
// be made.
DocumentSource PatchDescriber::Describe(const CQuorvelDocBase& d) {
    DocumentSource source;
    // The yardstick for the settings below: a setting equal to that of a new document is left out.
    const CQuorvelDocVST fresh;
    source.pluginId = IfChanged(d.pluginId, fresh.pluginId);
    source.productName = IfChanged(d.productName, fresh.productName);
    source.vendorName = IfChanged(d.vendorName, fresh.vendorName);
    source.aboutText = IfChanged(d.aboutText, fresh.aboutText);
    source.pluginText2 = IfChanged(d.pluginText2, fresh.pluginText2);
    source.optionFlags = IfChanged(d.optionFlags, fresh.optionFlags);
    source.programCount = IfChanged(d.programCount, fresh.programCount);
    source.panelSize = IfChanged(ArchivePoint{d.panelWidth, d.panelHeight}, ArchivePoint{});
    source.canMono = IfChanged(d.canMono, fresh.canMono);
    source.editorText1 = IfChanged(d.editorText1, fresh.editorText1);
    source.editorText2 = IfChanged(d.editorText2, fresh.editorText2);
    source.editorFlag1 = IfChanged(d.editorFlag1, fresh.editorFlag1);
    source.editMode = IfChanged(d.editMode, fresh.editMode);
    source.privateCopyOption = IfChanged(d.privateCopyOption, fresh.privateCopyOption);
    // Just the path is listed here; the contents of embedded files are not part of the
    // description.
    for (const auto& file : d.embeddedFiles) source.files.push_back({file->path, {}});
    if (d.root == nullptr) return source;

    // Set beforehand so that Module(), which fills in a type only where none is given, keeps this
    // name for the root.
    source.root.type = "Container";
    Module(*d.root, source.root, false);
    // Make the connections again on a copy, naming each plug as the assembler will find it.
    // (Without the embedded files: they are on no disk here, and no connection needs them.)
    auto files = std::move(source.files);
    source.files.clear();
    // `copy` is not read again but has to live to the end of the function, because replay_ and
    // plugs_ hold plain pointers into it.
    auto copy = replay_.CreateModules(source);
    // Put back before the errors are looked at, so that the early return below still lists the
    // files.
    source.files = std::move(files);
    for (const auto& error : replay_.Errors()) notes_.push_back(error.message);
    // Connections, names and values are all found by comparing with the copy, so without a
    // complete one the source ends with the modules.
    if (!replay_.Errors().empty()) return source;
    // The order matters. Connections can name and direct plugs, so settings are compared after
    // them; values refer to plugs by name, so they wait until the names are final.
    Connections(*d.root, *source.root.container);
    PlugSettings(source.root);
    Values();
    return source;
}

// Null for an object that has no entry: one of an unknown type, a connection, or the "IO Mod" that
// was left out.
ModuleSource* PatchDescriber::SourceOf(const CDocOb& object) const {
    const auto found = sources_.find(&object);
    return found != sources_.end() ? found->second : nullptr;
}

// Fills the entry of one object by making a new object of its type and writing the differences,
// going down into containers through Container(). `ownIo` tells that the object is an "IO Mod",
// whose usual position is different.
void PatchDescriber::Module(const CDocOb& object, ModuleSource& source, bool ownIo) {
    // Noted before the early returns, so that other objects can refer to this one even if it is
    // shown by type only. The map keeps the entry's address, so entries must not move from here
    // on.
    sources_[&object] = &source;
    const Module_Info& type = *object.moduleType;
    if (source.type.empty()) source.type = SourceTypeName(type);
    const auto freshObject = CreateModule(type);
    const CDocOb* made = freshObject.get();
    // The casts of the fresh object to a reference further down depend on this test; with another
    // class they would throw std::bad_cast.
    if (made == nullptr || typeid(*made) != typeid(object)) {
        notes_.push_back("a '" + source.type + "' object of another kind than its type makes is shown by its type only");
        return;
    }
    if (const auto* panel = PanelRectOf(object)) source.panel = IfChanged(*panel, *PanelRectOf(*freshObject));
    auto* module = dynamic_cast<const CUG*>(&object);
    auto* fresh = dynamic_cast<const CUG*>(freshObject.get());
    // What is not a CUG is a panel object, which has none of the fields below.
    if (module == nullptr) {
        PanelObject(object, *freshObject, source);
        return;
    }
    source.title = IfChanged(module->title, fresh->title);
    source.mute = module->mute;
    ArchiveRect position = fresh->structureRect;
    // The "IO Mod" a container makes sits a little right of and below a new module.
    if (ownIo) position = {position.left + 20, position.top + 20, position.right + 20, position.bottom + 20};
    source.position = IfChanged(module->structureRect, position);
    if (NeedsRawPlugs(*module)) {
        // Raw plugs carry their id and value text themselves, so PlugSettings() and Values() pass
        // over such modules.
        auto& raw = source.rawPlugs.emplace();
        for (const auto& plug : module->plugs) raw.push_back({plug->plugId, plug->valueText, {}});
    }
    if (auto* external = dynamic_cast<const CPlugin*>(module)) source.reference = IfChanged(external->reference, {});
    if (auto* control = dynamic_cast<const CControl*>(module)) Control(*control, dynamic_cast<const CControl&>(*fresh), source);
    if (auto* sequencer = dynamic_cast<const CPattSeq*>(module)) {
        source.sequencer = DescribeSequencer(*sequencer, dynamic_cast<const CPattSeq&>(*fresh));
    }
    if (auto* plugin = dynamic_cast<const Ctl_VST_Plugin*>(module)) {
        source.hostedPlugin = DescribeHostedPlugin(*plugin, dynamic_cast<const Ctl_VST_Plugin&>(*fresh));
    }
    if (auto* container = dynamic_cast<const CContainer*>(module)) {
        source.container = std::make_unique<ContainerSource>();
        Container(*container, *source.container);
    }
}

// Writes what a control holds for each program, as one entry for all when they agree and otherwise
// as one entry for each program that differs from a fresh control.
void PatchDescriber::Control(const CControl& control, const CControl& fresh, ModuleSource& source) {
    source.controlNumber = IfChanged(control.controlNumber, fresh.controlNumber);
    source.hint = IfChanged(control.hint, fresh.hint);
    // Number controls are compared as numbers and written through ExactNumber; the others are
    // compared and written as text.
    const bool numbers = control.ValueKind() == CControl::kDoubles;
    const auto text = [&](int program) {
        return numbers ? ExactNumber(control.DoubleValue(program)) : control.ProgramValueText(program);
    };
    const auto same = [&](const CControl& other, int program) {
        return numbers ? control.DoubleValue(program) == other.DoubleValue(program)
                       : control.ProgramValueText(program) == other.ProgramValueText(program);
    };
    // With one program there is nothing to sum up, so it goes to the loop at the end. Four
    // programs all at 0.5 give a single kAll entry if a fresh control has 0; the values 0.5, 0, 0,
    // 0.5 give entries for programs 0 and 3.
    bool uniform = control.PatchCount() > 1;
    for (int program = 1; uniform && program < control.PatchCount(); ++program) uniform = text(program) == text(0);
    if (uniform) {
        if (!same(fresh, 0)) source.programValues.push_back({ProgramValueSource::kAll, text(0), {}});
        return;
    }
    for (int program = 0; program < control.PatchCount(); ++program) {
        if (!same(fresh, program)) source.programValues.push_back({program, text(program), {}});
    }
}

// Takes the fields that belong to the object's own class. The fresh object can be cast without a
// test because Module() has checked that both are of the same class.
void PatchDescriber::PanelObject(const CDocOb& object, const CDocOb& fresh, ModuleSource& source) {
    if (auto* box = dynamic_cast<const CPanelBox2*>(&object)) {
        source.caption = IfChanged(box->caption, dynamic_cast<const CPanelBox2&>(fresh).caption);
    }
    if (auto* tabs = dynamic_cast<const CTabBox*>(&object)) {
        source.caption = IfChanged(tabs->caption, dynamic_cast<const CTabBox&>(fresh).caption);
    }
    if (auto* portal = dynamic_cast<const CPortal*>(&object)) {
        source.caption = IfChanged(portal->caption, dynamic_cast<const CPortal&>(fresh).caption);
        source.scrollBars = IfChanged(portal->style, dynamic_cast<const CPortal&>(fresh).style);
    }
    if (auto* free = dynamic_cast<const control_ob*>(&object)) {
        source.appearance = IfChanged(free->value, dynamic_cast<const control_ob&>(fresh).value);
    }
}

// Gives the name by which a panel object's source can refer to `member`: a label it already has,
// else a title that is clear on its own, else a new label that is stored in the member's entry.
// Nothing is returned for an object outside this container or without an entry.
std::optional<std::string> PatchDescriber::MemberName(const CContainer& container, ContainerSource& source,
                                                      const CDocOb& member) {
    ModuleSource* described = member.parent == &container ? SourceOf(member) : nullptr;
    if (described == nullptr) return std::nullopt;
    if (!described->label.empty()) return described->label;
    auto* module = dynamic_cast<const CUG*>(&member);
    if (module != nullptr && !NeedsLabel(container, *module)) return module->title;
    // The entry's place in the list comes from its address, which works because a described child
    // of this container is an element of source.modules. The third entry has index 2 and gets
    // "m3". Panel objects have no title, so they get here whenever they have no label yet.
    described->label = NewLabel(container, source, static_cast<std::size_t>(described - source.modules.data()));
    return described->label;
}

// Lists what the tab boxes, control_ob and control_group_ob objects of a container refer to. It
// runs after all children have entries, since a reference may point to any of them and may give it
// a label.
void PatchDescriber::PanelMembers(const CContainer& container, ContainerSource& source) {
    const auto add = [&](const CDocOb& object, const CDocOb* member, std::vector<int> numbers,
                         std::vector<MemberSource> ModuleSource::*list) {
        // A missing object and one that cannot be named end the same way: the reference is dropped
        // and a note is left.
        const auto name = member != nullptr ? MemberName(container, source, *member) : std::nullopt;
        if (!name) {
            notes_.push_back("a panel object in '" + container.title + "' refers to an object this form cannot name");
            return;
        }
        (SourceOf(object)->*list).push_back({*name, std::move(numbers), {}});
    };
    for (const auto& child : container.children) {
        // Connections and modules of unknown type have no entry to add references to.
        if (SourceOf(*child) == nullptr) continue;
        if (auto* tabs = dynamic_cast<const CTabBox*>(child.get())) {
            for (const auto& page : tabs->pages) add(*child, page.object, {page.tab}, &ModuleSource::pages);
        }
        if (auto* free = dynamic_cast<const control_ob*>(child.get())) {
            for (const auto& link : free->members) {
                add(*child, link.object, {link.values[0], link.values[1], link.values[2]}, &ModuleSource::links);
            }
        }
        if (auto* group = dynamic_cast<const control_group_ob*>(child.get())) {
            for (const CDocOb* member : group->groupMembers) add(*child, member, {}, &ModuleSource::members);
        }
    }
}

// Describes a container's own fields and then its children in stored order, with their labels and
// panel references. Connections are left to Connections(), which needs the finished tree.
void PatchDescriber::Container(const CContainer& container, ContainerSource& source) {
    const CContainer fresh;
    source.flags = IfChanged(container.containerFlags, fresh.containerFlags);
    source.skin = IfChanged(container.skinName, fresh.skinName);
    source.structureView = IfChanged(container.structureViewRect, fresh.structureViewRect);
    source.panelScroll = IfChanged(container.panelScroll, fresh.panelScroll);
    source.structureScroll = IfChanged(container.structureScroll, fresh.structureScroll);
    source.currentProgram = IfChanged(container.currentProgram, fresh.currentProgram);
    // A list of another length is written whole. With equal lengths just the changed names are
    // kept under their index, so one changed name at index 5 gives one entry, 5.
    if (container.programNames.size() != fresh.programNames.size()) {
        source.programNames = container.programNames;
    } else {
        for (std::size_t i = 0; i < container.programNames.size(); ++i) {
            if (container.programNames[i] != fresh.programNames[i]) {
                source.programNameChanges[static_cast<int>(i)] = container.programNames[i];
            }
        }
    }
    // A document read from a file lists its modules in the reverse of their stored order; the
    // source lists them as stored. The "IO Mod" a new container makes is the last one stored:
    // listed there with nothing to say, it is left out.
    std::vector<const CDocOb*> stored;
    for (auto child = container.children.rbegin(); child != container.children.rend(); ++child) {
        if (dynamic_cast<const CLine2*>(child->get()) == nullptr) stored.push_back(child->get());
    }
    // Needed for correctness and not just for speed: sources_ keeps the addresses of these
    // entries, and growing the vector would move them.
    source.modules.reserve(stored.size());
    // Collected before the loop, which must know whether a panel object refers to the "IO Mod"
    // before leaving it out.
    const std::set<const CDocOb*> referenced = PanelReferences(container);
    for (const CDocOb* child : stored) {
        if (child->moduleType == nullptr) {
            notes_.push_back("a module of a type this program does not know is left out");
            continue;
        }
        const bool ownIo = (child->moduleType->flags & MTF_IO_MOD) != 0;
        ModuleSource& module = source.modules.emplace_back();
        Module(*child, module, ownIo);
        auto* cug = dynamic_cast<const CUG*>(child);
        // The new entry is already in the list, so its index is the size minus one.
        if (cug != nullptr && NeedsLabel(container, *cug)) module.label = NewLabel(container, source, source.modules.size() - 1);
        // True when the entry says nothing beyond its type. A reference from a panel object or pin
        // settings of its own are reasons to keep the "IO Mod" listed.
        const bool plain = !module.title && !module.position && !module.mute && module.label.empty() &&
                           !module.rawPlugs && referenced.count(child) == 0 && cug != nullptr && !HasOwnPinSettings(*cug);
        if (ownIo && child == stored.back() && plain) {
            // The map entry has to go before the list entry, or it would point at a removed
            // element. Replayed() takes the missing entry as the sign to look for the copy's own
            // "IO Mod".
            sources_.erase(child);
            source.modules.pop_back();
        }
    }
    PanelMembers(container, source);
}

// Finds the plug of the copy that stands for a stored plug and remembers it in plugs_. A failure
// returns null and is not remembered, so a later call tries again.
CPlug2* PatchDescriber::Replayed(const CPlug2& plug) {
    if (const auto found = plugs_.find(&plug); found != plugs_.end()) return found->second;
    const ModuleSource* source = plug.owner != nullptr ? SourceOf(*plug.owner) : nullptr;
    CDocOb* made = source != nullptr ? replay_.Made(*source) : nullptr;
    if (made == nullptr && plug.owner != nullptr) {
        // The "IO Mod" left out of the description: the copy's own one.
        const ModuleSource* container = plug.owner->parent != nullptr ? SourceOf(*plug.owner->parent) : nullptr;
        auto* copy = container != nullptr ? dynamic_cast<CContainer*>(replay_.Made(*container)) : nullptr;
        if (copy != nullptr) made = copy->IoModule();
    }
    auto* module = dynamic_cast<CUG*>(made);
    if (module == nullptr) return nullptr;
    CPlug2* match = nullptr;
    // Raw plugs are made one for one in their stored order, so the same index is the same plug.
    if (source != nullptr && source->rawPlugs) {
        const auto at = std::find_if(plug.owner->plugs.begin(), plug.owner->plugs.end(),
                                     [&](const auto& p) { return p.get() == &plug; });
        const auto index = static_cast<std::size_t>(at - plug.owner->plugs.begin());
        match = index < module->plugs.size() ? module->plugs[index].get() : nullptr;
    } else if (const CPlug2* linked = plug.LinkedPlug(); linked != nullptr && plugs_.count(linked) != 0) {
        // The partner across the container boundary has its match already, so this plug's match is
        // whatever that one is linked to in the copy. Searching by id could pick another pin.
        match = plugs_[linked]->LinkedPlug();
    } else {
        // Both ends of a connection are looked up before it is made, so a plug can be spoken for
        // while it still has no line. Leaving out the taken ones stops two stored plugs with the
        // same id from sharing one match.
        std::set<const CPlug2*> taken;
        for (const auto& [original, copy] : plugs_) taken.insert(copy);
        for (const auto& candidate : module->plugs) {
            if (candidate->plugId == plug.plugId && candidate->lines.empty() && candidate->LinkedPlug() == nullptr &&
                taken.count(candidate.get()) == 0) {
                match = candidate.get();
                break;
            }
        }
    }
    if (match != nullptr) plugs_[&plug] = match;
    return match;
}

// Works out how the source should write a plug of the copy, given what is connected at this
// moment. A bare name is preferred, then a name with its occurrence, then a position. `free` has
// to be the same as in the assembler's later lookup.
PlugRef PatchDescriber::Reference(const ModuleSource* module, const CPlug2& plug, bool free) const {
    PlugRef ref;
    const CUG* made = plug.owner;
    ref.module = module != nullptr && !module->label.empty() ? module->label : made->title;
    PlugName name{plug.Name()};
    // A name serves only if parsing it and writing it again gives the same text. An empty name or
    // one that changes on the way goes by position instead.
    if (!name.name.empty() && PlugName::Parse(name.name).Text() == name.name) {
        // Of three plugs named "Input" with the first two connected, the bare name picks the third
        // in a connection. In a value it picks the first, so the third is written with occurrence
        // 3, counted from 1.
        if (PatchAssembler::FindPlug(*made, name, free) == &plug) {
            ref.plug = name;
            return ref;
        }
        int occurrence = 0;
        for (const auto& candidate : made->plugs) {
            if (candidate->Name() != name.name) continue;
            ++occurrence;
            if (candidate.get() == &plug) {
                ref.plug = PlugName{name.name, occurrence};
                return ref;
            }
        }
    }
    const auto at = std::find_if(made->plugs.begin(), made->plugs.end(), [&](const auto& p) { return p.get() == &plug; });
    // Positions count from 0 over all plugs of the module, whatever their names.
    ref.plug.position = static_cast<int>(at - made->plugs.begin());
    return ref;
}

// Describes each connection and at once makes it on the copy, so that the next one is named
// against the state the assembler will have reached by then. Inner containers follow once this
// container is done.
void PatchDescriber::Connections(const CContainer& container, ContainerSource& source) {
    for (const auto& child : container.children) {
        auto* line = dynamic_cast<const CLine2*>(child.get());
        // Skips children that are not connections, and connections that lack an end.
        if (line == nullptr || line->fromPlug == nullptr || line->toPlug == nullptr) continue;
        CPlug2* from = Replayed(*line->fromPlug);
        CPlug2* to = Replayed(*line->toPlug);
        const ModuleSource* fromModule = SourceOf(*line->fromPlug->owner);
        const ModuleSource* toModule = SourceOf(*line->toPlug->owner);
        if (from == nullptr || to == nullptr) {
            notes_.push_back("a connection between '" + line->fromPlug->owner->title + "' and '" +
                             line->toPlug->owner->title + "' could not be made again");
            continue;
        }
        // Both references are worked out before Connect() runs, because connecting changes which
        // plug of a name counts as the first free one.
        ConnectionSource connection{Reference(fromModule, *from, true), Reference(toModule, *to, true), {}};
        source.connections.push_back(connection);
        // replay_ finds its container by the address of `source`, so this has to be the same
        // object that CreateModules() was given.
        CLine2* made = replay_.Connect(source, connection);
        // The entry stays in the source even if the result is different; the note tells the reader
        // that it does not match the stored document.
        if (made == nullptr || made->fromPlug != from || made->toPlug != to) {
            notes_.push_back("the connection " + connection.from.module + "." + connection.from.plug.Text() + " -> " +
                             connection.to.module + "." + connection.to.plug.Text() + " is not made as it was stored");
        }
    }
    // Goes inward after this container's own connections, since the assembler also works from the
    // outside in.
    for (const auto& child : container.children) {
        auto* inner = dynamic_cast<const CContainer*>(child.get());
        ModuleSource* innerSource = inner != nullptr ? SourceOf(*inner) : nullptr;
        if (innerSource != nullptr && innerSource->container != nullptr) Connections(*inner, *innerSource->container);
    }
}

// Compares plug names and link directions with the connected copy and lists those that connections
// alone do not bring about. The entries are applied to the copy at the end, ready for Values().
void PatchDescriber::PlugSettings(const ModuleSource& root) {
    // These readers cast without a test, so the loop below checks the class of both plugs before
    // using them.
    const auto name = [](const CPlug2& plug) { return static_cast<const CPlugNameable&>(plug).userName; };
    const auto direction = [](const CPlug2& plug) { return static_cast<const CPlugIO2&>(plug).linkedDirection; };
    // What an entry hands to the linked plug: a name goes over unchanged, while a direction is
    // turned round by Opposite.
    const auto same = [](const std::string& text) { return text; };
    // Every entry names its plug as the connections left it: the copy is changed only once all
    // are found, as the assembler does.
    for (const auto& [object, source] : sources_) {
        auto* module = dynamic_cast<const CUG*>(object);
        auto* copy = dynamic_cast<const CUG*>(replay_.Made(*source));
        // Plugs are paired by index, which needs equal counts. A mismatch is passed over silently
        // here because Values() leaves the note.
        if (module == nullptr || copy == nullptr || source->rawPlugs || module->plugs.size() != copy->plugs.size()) {
            continue;
        }
        for (std::size_t i = 0; i < module->plugs.size(); ++i) {
            const CPlug2& stored = *module->plugs[i];
            const CPlug2& made = *copy->plugs[i];
            if (dynamic_cast<const CPlugNameable*>(&stored) == nullptr || dynamic_cast<const CPlugNameable*>(&made) == nullptr) {
                continue;
            }
            // `free` is false because settings, like values, do not look for an unconnected plug.
            const PlugName reference = Reference(source, made, false).plug;
            if (NeedsEntry(stored, made, name, same)) source->plugNames.push_back({reference, name(stored), {}});
            if (dynamic_cast<const CPlugIO2*>(&stored) == nullptr || dynamic_cast<const CPlugIO2*>(&made) == nullptr) {
                continue;
            }
            // Only 0 ("in") and 1 ("out") can be written, so any other direction gets a note and
            // no entry.
            if (direction(stored) > 1) {
                notes_.push_back("plug '" + stored.Name() + "' of '" + module->title + "' has the link direction " +
                                 std::to_string(direction(stored)) + ", which is neither in nor out");
            } else if (NeedsEntry(stored, made, direction, Opposite)) {
                source->linkDirections.push_back({reference, direction(stored) == 0 ? "in" : "out", {}});
            }
        }
    }
    // Values() names plugs as they are now, so the new names must be on the copy before it runs.
    replay_.PlugSettings(root);
}

// Lists each plug value that the copy does not have after modules, connections and settings, so
// values a new module starts with are left out. The copy itself is not changed any more.
void PatchDescriber::Values() {
    for (const auto& [object, source] : sources_) {
        auto* module = dynamic_cast<const CUG*>(object);
        auto* copy = dynamic_cast<const CUG*>(replay_.Made(*source));
        if (module == nullptr || copy == nullptr || source->rawPlugs) continue;
        // With different counts an index no longer means the same plug, so no values are listed
        // for the module.
        if (module->plugs.size() != copy->plugs.size()) {
            notes_.push_back("module '" + module->title + "' does not get its stored plugs again");
            continue;
        }
        for (std::size_t i = 0; i < module->plugs.size(); ++i) {
            const CPlug2& stored = *module->plugs[i];
            if (stored.valueText == copy->plugs[i]->valueText) continue;
            // The reference is made from the copy's plug, whose name is the one in force when the
            // assembler sets values, and a bare name there picks the first plug so called.
            source->values.push_back({Reference(source, *copy->plugs[i], false).plug, stored.valueText, {}});
        }
    }
}
