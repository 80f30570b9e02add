/*
 * Keeps a patch's children in one list, with connections behind everything else, and keeps the
 * pointers between plugs, connections, panel objects and parents in step as children come and go.
 * Loading runs in stages: Serialize reads the children and swaps old object types for current
 * ones, then ValidateConnections checks the pointers and completes the plugs' lists. The current
 * program and its names live here too, and a change of program is passed on to the controls among
 * the direct children. AddChild, ReadChildren and RemoveChild each update the tally behind
 * HasPatchSelect.
 */
#include "document/model/CContainer.h"

#include <algorithm>
#include <unordered_set>

#include "document/model/CControl.h"
#include "document/model/CLine2.h"
#include "document/model/parameter_cug_xtra.h"
#include "document/parameters/CollectHostParameters.h"
#include "document/parameters/NumberText.h"
#include "document/model/ModuleTypes.h"
#include "document/model/OldStructureObjects.h"
#include "document/model/PanelLayoutObjects.h"
#include "document/registry/Module_Info.h"

const ArchiveClass CContainer::archiveClass =
    ArchiveClass::Of<CContainer, CUG_with_patches>("CContainer", 95, SchemaPolicy::Versionable);

namespace {

std::string DefaultProgramName(int index) { return "Patch " + FormatIntText(index + 1); }

/// The module type whose presence gives a patch more than one program.
const std::string kPatchSelect = "Patch Select";

// An object without a module type matches no name.
bool IsOfType(const CDocOb& object, const std::string& typeName) {
    return object.moduleType != nullptr && object.moduleType->name == typeName;
}

[[noreturn]] void RefuseConnections(const char* why) { throw ArchiveException(ArchiveError::BadIndex, why); }

}  // namespace

// Names are filled up to kProgramCount, so code that has checked a program number can index them
// directly. The settings are appended behind what the base class already put into parameters, and
// ProgramSettingsChanged finds them by position: the order of this loop has to match the values of
// the constants.
CContainer::CContainer() {
    programNames.reserve(kProgramCount);
    for (int i = 0; i < kProgramCount; ++i) programNames.push_back(DefaultProgramName(i));
    for (auto which : {parameter_cug_xtra::kSkin, parameter_cug_xtra::kProgram, parameter_cug_xtra::kProgramName}) {
        parameters.push_back(std::make_unique<parameter_cug_xtra>(*this, which));
    }
}

void CContainer::ProgramSettingsChanged() {
    // Title comes first, then the three container settings.
    parameters[1 + parameter_cug_xtra::kProgram]->ValueChanged();
    parameters[1 + parameter_cug_xtra::kProgramName]->ValueChanged();
}

void CContainer::SetCurrentProgram(int program) {
    if (program == currentProgram || program < 0 || program >= kProgramCount) return;
    // Stored before anyone is told: ProgramChange and the notifications carry no program number,
    // so whoever reads currentProgram in response finds the new one.
    currentProgram = program;
    ProgramSettingsChanged();
    // Only direct children are visited; this loop does not reach controls inside child containers.
    for (const auto& child : children) {
        if (auto* control = dynamic_cast<CControl*>(child.get())) control->ProgramChange();
    }
    Notify(NC_CHOICES_CHANGED);
}

void CContainer::SetProgramName(int program, const std::string& name) {
    // A number out of range is ignored, so callers need not check it. This method does not send
    // NC_CHOICES_CHANGED; SetCurrentProgramName adds that.
    if (program < 0 || program >= kProgramCount) return;
    programNames[program] = name;
    if (program == currentProgram) ProgramSettingsChanged();
}

void CContainer::SetCurrentProgramName(const std::string& name) {
    SetProgramName(currentProgram, name);
    Notify(NC_CHOICES_CHANGED);
}

void CContainer::CopyCurrentProgram(int first, int last) {
    // The range is clamped first, so -5 to 200 becomes 0 to 127, and copies are numbered from the
    // clamped start.
    first = std::max(first, 0);
    last = std::min(last, kProgramCount - 1);
    // This has to be a copy of the string, not a reference: the range may include the current
    // program, whose name the loop then overwrites. With "Lead" current, programs 3 to 5 become
    // "(Copy 1) Lead", "(Copy 2) Lead" and "(Copy 3) Lead".
    const std::string name = programNames[static_cast<std::size_t>(currentProgram)];
    for (int k = first, n = 1; k <= last; ++k, ++n) {
        SetProgramName(k, "(Copy " + std::to_string(n) + ") " + name);
    }
    for (const auto& child : children) {
        // The source is each control's own CurrentValueIndex, not currentProgram.
        if (auto* control = dynamic_cast<CControl*>(child.get())) control->CopyProgram(control->CurrentValueIndex(), first, last);
    }
}

std::vector<generic_parameter*> CContainer::CollectHostParameters() const {
    std::vector<generic_parameter*> controls;
    for (const auto& child : children) {
        if (auto* control = dynamic_cast<CControl*>(child.get())) controls.push_back(control);
    }
    // The leading :: is needed, because the member of the same name hides the free function. The
    // pointers returned are owned by children and last only as long as those controls.
    return ::CollectHostParameters(controls);
}

void CContainer::InitNew(const Module_Info& type) {
    CUG_with_patches::InitNew(type);
    IoModule();
}

CUG* CContainer::IoModule() {
    for (const auto& child : children) {
        auto* module = dynamic_cast<CUG*>(child.get());
        // The search goes by flag but the creation below goes by type name, so the "IO Mod" type
        // must carry MTF_IO_MOD; otherwise each call would add another module.
        if (module != nullptr && module->moduleType != nullptr && (module->moduleType->flags & MTF_IO_MOD) != 0) {
            return module;
        }
    }
    auto created = CreateModule("IO Mod");
    auto* module = dynamic_cast<CUG*>(created.get());
    // This also covers a failed creation, since casting a null pointer gives null. Nothing has
    // been added to the container at this point.
    if (module == nullptr) return nullptr;
    // It sits just right of and below where a new module would go.
    ArchiveRect& rect = module->structureRect;
    // All four edges move by 20, which leaves the size as it was.
    rect = {rect.left + 20, rect.top + 20, rect.right + 20, rect.bottom + 20};
    // AddChild sends no NC_CHILD_ADDED, unlike AddModule. The raw pointer stays good after the
    // move, as only ownership changes hands.
    AddChild(std::move(created));
    return module;
}

void CContainer::AddChild(std::unique_ptr<CDocOb> child) {
    child->parent = this;
    // Must come before the moves below, which leave child empty. With children B, A, line, adding
    // C gives C, B, A, line.
    CountPatchSelect(*child, +1);
    if (dynamic_cast<CLine2*>(child.get()) != nullptr) {
        children.push_back(std::move(child));
    } else {
        children.insert(children.begin(), std::move(child));
    }
}

void CContainer::AddModule(std::unique_ptr<CDocOb> child) {
    // The reference is taken before ownership moves into the list; the object itself stays at the
    // same address.
    CDocOb& added = *child;
    AddChild(std::move(child));
    Notify(NC_CHILD_ADDED, reinterpret_cast<std::intptr_t>(&added));
    // Sent after AddChild has updated the tally, so an observer asking HasPatchSelect gets the new
    // answer.
    if (IsOfType(added, kPatchSelect)) Notify(NC_CHOICES_CHANGED);
}

void CContainer::RemoveChild(CDocOb& child) {
    if (auto* module = dynamic_cast<CUG*>(&child)) {
        // Removing a connection takes it out of the lists of both its ends, so the inner loop
        // shortens plug->lines on each pass and ends when it is empty. That relies on a listed
        // connection naming this plug as an end, which ValidateConnections enforces after a load.
        for (const auto& plug : module->plugs) {
            while (!plug->lines.empty()) RemoveChild(*plug->lines.back());
            if (auto* io = dynamic_cast<CPlugIO2*>(plug.get()); io != nullptr && io->linkedPlug != nullptr) {
                // The partner plug belongs to another module and outlives this one, so its pointer
                // back has to be cleared or it would dangle.
                io->linkedPlug->linkedPlug = nullptr;
            }
        }
    }
    if (auto* line = dynamic_cast<CLine2*>(&child)) {
        for (CPlug2* end : {line->fromPlug, line->toPlug}) {
            if (end != nullptr) std::erase(end->lines, line);
        }
    }
    // Panel objects showing the child let go of it: a reference to a removed object would be
    // written into the patch when it is saved.
    for (const auto& sibling : children) {
        if (auto* tabs = dynamic_cast<CTabBox*>(sibling.get())) {
            std::erase_if(tabs->pages, [&](const CTabBox::Page& page) { return page.object == &child; });
        } else if (auto* control = dynamic_cast<control_ob*>(sibling.get())) {
            std::erase_if(control->members, [&](const control_ob::Member& member) { return member.object == &child; });
            if (auto* group = dynamic_cast<control_group_ob*>(control)) std::erase(group->groupMembers, &child);
        }
    }
    // Observers are told while the child still exists and is still in children, but after its
    // connections and the panel references to it are gone.
    Notify(NC_CHILD_REMOVING, reinterpret_cast<std::intptr_t>(&child));
    // Read now because the erase below destroys the child; from then on the reference must not be
    // used.
    const bool wasPatchSelect = IsOfType(child, kPatchSelect);
    CountPatchSelect(child, -1);
    std::erase_if(children, [&](const auto& owned) { return owned.get() == &child; });
    if (wasPatchSelect) Notify(NC_CHOICES_CHANGED);
}

CContainer* CContainer::FirstContainerChild() const {
    // AddChild puts modules at the front, so among containers added that way the latest is found
    // first.
    for (const auto& child : children) {
        if (auto* container = dynamic_cast<CContainer*>(child.get())) return container;
    }
    return nullptr;
}

bool CContainer::HasPatchSelect() const { return patchSelectModules > 0; }

void CContainer::CountPatchSelect(const CDocOb& child, int change) {
    // The type is compared both on adding and on removing, so moduleType must be set before a
    // child is added and stay the same while it is here, or the tally drifts.
    if (IsOfType(child, kPatchSelect)) patchSelectModules += change;
}

namespace {
/// Which end of a new connection drives it.
bool FirstEndDrives(const CPlug2* a, const CPlug2* b) {
    // An output and an input give the output as driver in either argument order. When neither end
    // is an input or an output, a drives; with two inputs or two outputs, b does.
    return a->Direction() != DR_IN && b->Direction() != DR_OUT;
}
}  // namespace

CLine2& CContainer::CreateLine(CPlug2& a, CPlug2& b) {
    auto line = std::make_unique<CLine2>();
    line->moduleType = TypeByName("Line");
    const bool aDrives = FirstEndDrives(&a, &b);
    line->fromPlug = aDrives ? &a : &b;
    line->toPlug = aDrives ? &b : &a;
    CLine2& added = *line;
    // The type and both ends are set before this call, because it notifies observers. The plugs
    // list the line only afterwards, so an observer of NC_CHILD_ADDED does not find it there yet.
    AddModule(std::move(line));
    added.fromPlug->AddLine(added);
    added.toPlug->AddLine(added);
    return added;
}

std::unique_ptr<CDocOb> CContainer::Converted(std::unique_ptr<PersistentObject> object) {
    if (auto* docOb = dynamic_cast<CDocOb*>(object.get())) {
        // Ownership moves to a pointer of the other type. The cast is tested before the release,
        // so an object that is not a CDocOb stays owned and goes on to the replacement path.
        object.release();
        return std::unique_ptr<CDocOb>(docOb);
    }
    std::unique_ptr<CDocOb> replacement = Replacement(object.get());
    // The old object is kept even when nothing replaces it, so pointers to it from other objects
    // of the file stay valid.
    replacedOnLoad.push_back(std::move(object));
    return replacement;
}

std::unique_ptr<CDocOb> CContainer::Replacement(const PersistentObject* object) {
    if (const auto* old = dynamic_cast<const CLine*>(object)) {
        // The plugs list the new line once the whole container has been read and checked.
        auto line = std::make_unique<CLine2>();
        line->moduleType = TypeByName("Line");
        // With an end missing no direction can be asked for, so the stored order stands;
        // ValidateConnections later refuses such a line.
        const bool firstDrives = old->from == nullptr || old->to == nullptr || FirstEndDrives(old->from, old->to);
        line->fromPlug = firstDrives ? old->from : old->to;
        line->toPlug = firstDrives ? old->to : old->from;
        return line;
    }
    if (const auto* old = dynamic_cast<const CPanelBox*>(object)) {
        auto box = std::make_unique<CPanelBox2>();
        box->moduleType = TypeByName("Panel Group");
        box->caption = old->caption;
        box->rect = old->rect;
        return box;
    }
    // Objects of other types, and null, yield no child; ReadChildren then leaves them out of the
    // list.
    return nullptr;
}

void CContainer::ReadChildren(Archive& ar) {
    // Children arrive modules first; the container lists modules in the reverse of that order and
    // connections in it, which is built here in one pass rather than by inserting at the front.
    std::vector<std::unique_ptr<CDocOb>> modules;
    std::vector<std::unique_ptr<CDocOb>> lines;
    const auto add = [&](std::unique_ptr<PersistentObject> object) {
        auto child = Converted(std::move(object));
        if (child == nullptr) return;
        child->parent = this;
        // Children read here bypass AddChild, so the parent and the tally are set in this lambda
        // instead.
        CountPatchSelect(*child, +1);
        (dynamic_cast<CLine2*>(child.get()) != nullptr ? lines : modules).push_back(std::move(child));
    };
    if (ar.FileVersion() >= 10) {
        const int32_t count = ar.ReadInt();
        if (count < 0) throw ArchiveException(ArchiveError::Generic, "negative number of children");
        // Asks for two bytes per child before the loop starts. Widening to 64 bits first keeps the
        // doubling from overflowing: a count of 2,000,000,000 would not fit in 32 signed bits once
        // doubled.
        ar.RequireBytes(static_cast<uint64_t>(count) * 2);
        for (int32_t i = 0; i < count; ++i) add(ar.ReadOwnedObject());
    } else {
        for (auto& object : ar.ReadOwnedObjectList()) add(std::move(object));
    }
    children.reserve(children.size() + modules.size() + lines.size());
    children.insert(children.begin(), std::make_move_iterator(modules.rbegin()), std::make_move_iterator(modules.rend()));
    for (auto& line : lines) children.push_back(std::move(line));
}

void CContainer::Serialize(Archive& ar) {
    CUG::Serialize(ar);
    const int version = ar.FileVersion();
    if (ar.IsLoading()) {
        ReadChildren(ar);
    } else {
        ar.WriteInt(static_cast<int32_t>(children.size()));
        for (const auto& child : children) ar.WriteObject(child.get());
    }
    ar.Io(panelRect);
    ar.Io(structureViewRect);
    // The version tests follow the order of the fields in the file, not ascending version numbers,
    // so they must not be rearranged. Version 30, for example, has the scroll positions and the
    // flags but neither a skin name nor programs; fields that are absent keep the values they
    // already had.
    if (version >= 28) {
        ar.Io(panelScroll);
        ar.Io(structureScroll);
    }
    if (version >= 9) ar.Io(containerFlags);
    if (version >= 48) ar.Io(skinName);
    if (version >= 50) {
        ar.Io(programNames);
        ar.Io(currentProgram);
    }
    if (ar.IsLoading()) {
        // Every container holds exactly the full set of programs.
        for (int i = static_cast<int>(programNames.size()); i < kProgramCount; ++i) {
            programNames.push_back(DefaultProgramName(i));
        }
        programNames.resize(kProgramCount);
        // CopyCurrentProgram indexes programNames with this value unchecked, so a number out of
        // range falls back to the first program.
        if (currentProgram < 0 || currentProgram >= kProgramCount) currentProgram = 0;
    }
}

void CContainer::ValidateConnections() {
    // Every (plug, connection) pair the plugs list, checked against the connections this
    // container owns; hashed so that a plug with thousands of connections stays linear.
    struct PairHash {
        std::size_t operator()(const std::pair<const CPlug2*, const CLine2*>& pair) const noexcept {
            return std::hash<const void*>()(pair.first) * 31 + std::hash<const void*>()(pair.second);
        }
    };
    // Filled before any plug is looked at, so the next loop can recognise a foreign connection by
    // its address alone.
    std::unordered_set<const CLine2*> ownLines;
    for (const auto& child : children) {
        if (auto* line = dynamic_cast<const CLine2*>(child.get())) ownLines.insert(line);
    }
    std::unordered_set<std::pair<const CPlug2*, const CLine2*>, PairHash> listed;
    for (const auto& child : children) {
        auto* module = dynamic_cast<CUG*>(child.get());
        if (module == nullptr) continue;
        for (const auto& plug : module->plugs) {
            for (const CLine2* line : plug->lines) {
                // The order of the two tests matters: the pointer is looked up first, and only a
                // connection this container owns is dereferenced by OtherEnd.
                if (ownLines.count(line) == 0 || line->OtherEnd(*plug) == nullptr) {
                    RefuseConnections("a plug lists a connection that is not its own");
                }
                listed.insert({plug.get(), line});
            }
            const CPlug2* linked = plug->LinkedPlug();
            // Links must be mutual because RemoveChild clears the partner's pointer through this
            // one; a one-sided link would leave a pointer to a destroyed plug.
            if (linked != nullptr && linked->LinkedPlug() != plug.get()) {
                RefuseConnections("a container plug is linked to a plug that is not linked back");
            }
        }
    }
    for (const auto& child : children) {
        auto* line = dynamic_cast<CLine2*>(child.get());
        if (line == nullptr) continue;
        for (CPlug2* end : {line->fromPlug, line->toPlug}) {
            if (end == nullptr) RefuseConnections("a connection without both ends");
            // This relies on the parent pointers that ReadChildren has set.
            if (end->owner == nullptr || end->owner->parent != this) {
                RefuseConnections("a connection to a plug outside its container");
            }
            // Old files kept no connection lists in plugs.
            if (listed.insert({end, line}).second) end->lines.push_back(line);
        }
    }
    for (const auto& child : children) {
        if (auto* container = dynamic_cast<CContainer*>(child.get())) container->ValidateConnections();
    }
}

void CContainer::AfterLoad() {
    for (auto child = children.rbegin(); child != children.rend(); ++child) (*child)->AfterLoad();
}

void CContainer::ForgetUnits() {
    unit = nullptr;
    for (const auto& child : children) {
        // The container test has to come first: a container is also a CUG, and the second branch
        // would not descend into its children.
        if (auto* container = dynamic_cast<CContainer*>(child.get())) {
            container->ForgetUnits();
        } else if (auto* module = dynamic_cast<CUG*>(child.get())) {
            module->ForgetUnit();
        }
    }
}

void CContainer::HighlightConnections(const CUG& a, const CUG& b) {
    for (const auto& child : children) {
        auto* line = dynamic_cast<CLine2*>(child.get());
        if (!line || !line->fromPlug || !line->toPlug) continue;
        const CUG* from = line->fromPlug->owner;
        const CUG* to = line->toPlug->owner;
        // Either direction counts, and the modules are compared by address. Connections that do
        // not match keep the highlight they had.
        if ((from == &a && to == &b) || (from == &b && to == &a)) {
            line->SetHighlight(CLine2::kHighlightRed);
        }
    }
}
