#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/registry/ModuleRegistry.h"
#include "shell/CQuorvelDocVST.h"

/// Builds patches in a few readable lines for tests: modules by type name, connections by plug
/// name, values by plug name, and the stored bytes. It holds the process's module registry for
/// its lifetime; types that have no plug descriptions yet get the ones tests give them.
class PatchBuilder {
public:
    PatchBuilder();
    ~PatchBuilder();
    PatchBuilder(const PatchBuilder&) = delete;
    PatchBuilder& operator=(const PatchBuilder&) = delete;

    /// Gives a registered type plug descriptions, as its engine unit would list them (for as
    /// long as the registry lives, that is while a builder exists).
    void Describe(const std::string& typeName, std::vector<InterfaceObject> descriptions);

    /// A new module of the type in `into` (the patch container when null), optionally retitled.
    CUG& Add(const std::string& typeName, const std::string& title = {}, CContainer* into = nullptr);
    /// Connects two plugs given by name.
    CLine2& Connect(CUG& from, const std::string& fromPlug, CUG& to, const std::string& toPlug);
    /// Sets a plug's value text.
    void Set(CUG& module, const std::string& plug, const std::string& value);
    /// Wires the patch's inputs straight to its outputs: each audio channel through a "Float
    /// Adder" with one source (which copies it), MIDI through a "MIDI Adder2".
    void PassThrough(int audioChannels, bool midi);

    CQuorvelDocVST& Document() { return *document_; }
    /// Hands the document over (to a plug-in under test); the builder keeps the registry held.
    std::unique_ptr<CQuorvelDocVST> TakeDocument() { return std::move(document_); }
    CContainer& Patch() { return *patch_; }

    /// The whole document as a patch file.
    std::vector<std::uint8_t> Store() const;

private:
    std::unique_ptr<CQuorvelDocVST> document_;
    CContainer* patch_ = nullptr;
};

/// The unconnected spare through which a module's next connection goes.
CPlug2& SpareOf(CUG& module);

/// Stores a document as a patch file.
std::vector<std::uint8_t> StoreDocument(CQuorvelDocVST& document);
/// Reads a patch file into a new document (plug-in mode); throws the archive's errors.
std::unique_ptr<CQuorvelDocVST> LoadDocument(const std::vector<std::uint8_t>& bytes);
