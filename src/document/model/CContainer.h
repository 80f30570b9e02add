#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/model/CUG_with_patches.h"

class CLine2;
class DocumentHost;

/// A module that holds a sub-patch: modules, connections and panel objects, plus the patch's
/// program memory (current program and names).
class CContainer : public CUG_with_patches {
public:
    static constexpr int kProgramCount = 128;

    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CContainer();

    /// A new container module also gets its "IO Mod" child, the inside of its boundary.
    void InitNew(const Module_Info& type) override;

    /// Adds a child: connections go to the end, everything else to the front (so a container
    /// read from a file lists its modules in the reverse of their stored order).
    void AddChild(std::unique_ptr<CDocOb> child);
    /// Adds a child and tells observers (a new "Patch Select" also changes the program set).
    void AddModule(std::unique_ptr<CDocOb> child);
    /// Removes and destroys a child after telling observers: a connection leaves its plugs; a
    /// module first loses its connections and its links across container boundaries.
    void RemoveChild(CDocOb& child);

    /// Creates the connection between two plugs of this container's modules, without the checks
    /// of CPlug2::Connect: the end that is not an input drives unless the other end is an output,
    /// and the line is added to the driving plug, then to the driven one.
    CLine2& CreateLine(CPlug2& a, CPlug2& b);
    /// The "IO Mod" child, the inside of the container's boundary; created when missing. Null
    /// only when the registry has no such type.
    CUG* IoModule();
    /// Switches every control of the container to program `program` (0 ... 127); nothing when
    /// it is already current.
    void SetCurrentProgram(int program);
    /// Renames a program; renaming the current one shows in the container's settings.
    void SetProgramName(int program, const std::string& name);
    /// Renames the current program and tells observers that the program set changed, so that
    /// a panel and the host's program list follow.
    void SetCurrentProgramName(const std::string& name);
    /// Programs first ... last take the current program's values and the name
    /// "(Copy n) <current name>", n counting from 1.
    void CopyCurrentProgram(int first, int last);
    /// The controls of the container in the order the host sees them as parameters:
    /// automatable ones first, each group by name.
    std::vector<generic_parameter*> CollectHostParameters() const;

    /// The first child that is itself a container, or null.
    CContainer* FirstContainerChild() const;
    /// True when a direct child is a "Patch Select" module: only then does the patch offer more
    /// than one program.
    bool HasPatchSelect() const;

    /// Checks, after a load, that every connection joins two plugs of modules of this container
    /// and is listed by both (attaching it where old files kept no lists), and that container
    /// plugs are linked in pairs; then does the same inside child containers. A patch that fails
    /// is refused rather than left with pointers that could dangle.
    void ValidateConnections();
    /// Forgets the engine units of this container and of everything inside it (the engine is
    /// going away).
    void ForgetUnits();
    /// Marks in red the connections between two children of this container.
    void HighlightConnections(const CUG& a, const CUG& b);
    /// Runs the after-load operation of every child, last child first.
    void AfterLoad() override;

    int containerFlags = 0;
    ArchiveRect panelRect{30, 30, 530, 330};
    ArchiveRect structureViewRect{0, 0, 500, 400};
    ArchivePoint panelScroll;
    ArchivePoint structureScroll;
    std::string skinName = "default";
    std::vector<std::unique_ptr<CDocOb>> children;
    int currentProgram = 0;
    std::vector<std::string> programNames;
    /// On the root container: the application that runs the document, for its objects; null
    /// where none does. Not stored.
    DocumentHost* documentHost = nullptr;

private:
    void ReadChildren(Archive& ar);
    /// Keeps the count of "Patch Select" children as one comes or goes.
    void CountPatchSelect(const CDocOb& child, int change);
    /// Asked once per control when a patch is stored, so it is kept rather than searched.
    int patchSelectModules = 0;
    /// The container's "Program" and "Program Name" settings changed.
    void ProgramSettingsChanged();
    /// Old objects replaced while reading. Other objects of the file may point at them while it
    /// is read, so they are kept (inert) for the container's life; only old files have any.
    std::vector<std::unique_ptr<PersistentObject>> replacedOnLoad;
    /// The child to keep for an object read from the list of children: itself when it is a
    /// document object, else what replaces it, if anything.
    std::unique_ptr<CDocOb> Converted(std::unique_ptr<PersistentObject> object);
    /// Today's object for an object of the old structure view, or null.
    static std::unique_ptr<CDocOb> Replacement(const PersistentObject* object);
};
