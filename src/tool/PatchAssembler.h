#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/CQuorvelDocVST.h"
#include "tool/PatchSource.h"

class CContainer;
class CDocOb;
class CLine2;
class CPlug2;
class CPlugIO2;
class CPlugNameable;
class CUG;

struct Module_Info;

/// The type a source's `type` names: a display name, else a key ("BI50"); null for neither.
const Module_Info* SourceType(const std::string& text);
/// What a source names a type by: its display name when that finds it again, else its key
/// (types without a display name of their own, such as "8 Stage Env", go by their key).
std::string SourceTypeName(const Module_Info& type);

/// Makes a document from a readable patch through the document model's own operations: modules
/// are created from the registry, connected by the connection rules (so a refused connection
/// gives the rule's own message) and given their values. It works in four passes, in this
/// order: the skins and every module and panel object of every container; the connections and
/// the objects panel objects refer to, container by container from the outside in, each
/// container's connections in their listed order; the plug names and link directions; then the
/// plug values. The module registry must be held while it works.
class PatchAssembler {
public:
    /// `sourceFolder` is where embedded files named by a relative path are read from.
    explicit PatchAssembler(std::string sourceFolder);

    /// The whole document, or null when anything was wrong (see Errors()).
    std::unique_ptr<CQuorvelDocVST> Build(const DocumentSource& source);
    const std::vector<SourceError>& Errors() const { return errors_; }

    /// The first pass alone: document settings, embedded files, skins and every module,
    /// unconnected.
    std::unique_ptr<CQuorvelDocVST> CreateModules(const DocumentSource& source);
    /// The module made for a module of the source (after CreateModules).
    CDocOb* Made(const ModuleSource& module) const;
    /// Makes one connection of `container`'s source; answers it, or null after noting why not.
    CLine2* Connect(const ContainerSource& container, const ConnectionSource& connection);
    /// Gives the plugs of `module` and of everything inside it their listed names and link
    /// directions (after the connections, which name and direct plugs too). A name or direction
    /// also goes to the linked plug across the container boundary unless that one has its own.
    void PlugSettings(const ModuleSource& module);

    /// The plug a name picks on a module. In a connection (`free` true) a bare name picks the
    /// first plug of that name that has no connection yet, else the first of that name; in a
    /// value it picks the first. Null when there is none.
    static CPlug2* FindPlug(const CUG& module, const PlugName& name, bool free);

private:
    void Error(SourceMark mark, const std::string& message) { errors_.push_back({mark, message}); }
    void Settings(const DocumentSource& source, CQuorvelDocVST& document);
    void EmbeddedFiles(const DocumentSource& source, CQuorvelDocVST& document);
    void Skins(const DocumentSource& source, CQuorvelDocVST& document);
    /// The path on disk of a path a source gives, relative to the source's folder.
    std::string OnDisk(const std::string& path) const;
    /// Creates the module (or reuses the container's own "IO Mod") and sets its fields.
    std::unique_ptr<CDocOb> NewModule(const ModuleSource& source);
    void ModuleFields(const ModuleSource& source, CDocOb& object);
    void ControlFields(const ModuleSource& source, CDocOb& object);
    void PanelObjectFields(const ModuleSource& source, CDocOb& object);
    /// Notes every key of a panel object that `object` does not have.
    void PanelKeysFit(const ModuleSource& source, const CDocOb& object);
    void ContainerFields(const ModuleSource& source, CContainer& container);
    void Children(const ContainerSource& source, CContainer& container);
    /// The connections and the panel objects' references of a container and those inside it.
    void ConnectAll(const ContainerSource& source);
    /// Finds the objects a panel object of `container` refers to.
    void PanelMembers(const ContainerSource& container, const ModuleSource& source);
    void CollectPlugSettings(const ModuleSource& source, std::map<CPlugNameable*, std::string>& names,
                             std::map<CPlugIO2*, std::uint16_t>& directions);
    void ValuesAll(const ModuleSource& source);
    /// The module or panel object that a label or title names in a container, or null after
    /// noting why.
    CDocOb* ObjectNamed(const ContainerSource& container, const std::string& name, SourceMark mark);
    /// The module a connection end names, or null after noting why.
    CUG* ModuleNamed(const ContainerSource& container, const std::string& name, SourceMark mark);
    CPlug2* PlugNamed(const CUG& module, const PlugName& name, bool free, SourceMark mark);
    /// The value text to store for a source value, or nothing (with an error at `mark`) when the
    /// plug cannot take it; a list plug takes a choice's name as well as its number.
    std::optional<std::string> StoredValue(const CPlug2& plug, const std::string& value, SourceMark mark);

    std::string sourceFolder_;
    std::vector<SourceError> errors_;
    std::map<const ModuleSource*, CDocOb*> made_;
    std::map<const ContainerSource*, CContainer*> containers_;
};
