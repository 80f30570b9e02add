/*
 * Builds a document as a root container around one patch container, then fills the patch with
 * modules found by type name and wired by plug name. Names that Describe, Add, Connect or Set
 * cannot resolve throw, so a test stops at the wrong name. Storing and loading both run the
 * document's Serialize, on an archive opened for the one direction or the other.
 */
#include "support/PatchBuilder.h"

#include <stdexcept>

#include "document/archive/Archive.h"
#include "document/model/CLine2.h"
#include "document/model/ModuleTypes.h"

PatchBuilder::PatchBuilder() : document_(std::make_unique<CQuorvelDocVST>()) {
    ModuleRegistry::Acquire();
    document_->root = std::make_unique<CContainer>();
    document_->root->InitNew(*TypeByName("Container"));
    auto patch = CreateModule("Container");
    // Taken before the root receives ownership below; the cast relies on the type "Container"
    // creating a CContainer.
    patch_ = static_cast<CContainer*>(patch.get());
    document_->root->AddChild(std::move(patch));
}

PatchBuilder::~PatchBuilder() {
    // The document goes while the registry is still held. After TakeDocument the pointer is null
    // and this does nothing.
    document_.reset();
    ModuleRegistry::Release();
}

void PatchBuilder::Describe(const std::string& typeName, std::vector<InterfaceObject> descriptions) {
    const Module_Info* type = TypeByName(typeName);
    if (type == nullptr) throw std::invalid_argument("no module type " + typeName);
    // Writes into the entry TypeByName returned, not into a copy of it.
    const_cast<Module_Info*>(type)->plugDescriptions = std::move(descriptions);
}

CUG& PatchBuilder::Add(const std::string& typeName, const std::string& title, CContainer* into) {
    auto object = CreateModule(typeName);
    auto* module = dynamic_cast<CUG*>(object.get());
    // Also reached when CreateModule returned null, since the cast of a null pointer is null.
    if (module == nullptr) throw std::invalid_argument("not a module type: " + typeName);
    if (!title.empty()) module->title = title;
    (into != nullptr ? into : patch_)->AddChild(std::move(object));
    return *module;
}

static CPlug2& PlugNamed(CUG& module, const std::string& name) {
    CPlug2* plug = module.FindPlug(name);
    if (plug == nullptr) throw std::invalid_argument(module.title + " has no plug " + name);
    return *plug;
}

CLine2& PatchBuilder::Connect(CUG& from, const std::string& fromPlug, CUG& to, const std::string& toPlug) {
    CLine2* line = PlugNamed(from, fromPlug).Connect(PlugNamed(to, toPlug));
    if (line == nullptr) throw std::invalid_argument("refused: " + fromPlug + " -> " + toPlug);
    return *line;
}

void PatchBuilder::Set(CUG& module, const std::string& plug, const std::string& value) {
    PlugNamed(module, plug).valueText = value;
}

// Needs the document, so it must come before TakeDocument.
std::vector<std::uint8_t> PatchBuilder::Store() const { return StoreDocument(*document_); }

std::vector<std::uint8_t> StoreDocument(CQuorvelDocVST& document) {
    Archive ar = Archive::OpenForStoring();
    document.Serialize(ar, true);
    return ar.TakeBytes();
}

std::unique_ptr<CQuorvelDocVST> LoadDocument(const std::vector<std::uint8_t>& bytes) {
    auto document = std::make_unique<CQuorvelDocVST>();
    Archive ar = Archive::OpenForLoading(bytes.data(), bytes.size());
    document->Serialize(ar, true);
    return document;
}

void PatchBuilder::PassThrough(int audioChannels, bool midi) {
    CUG& io = *patch_->IoModule();
    auto route = [&](const char* type, const std::string& title) {
        CUG& through = Add(type, title);
        // The left side runs first: the input is joined before the output, and a refused input
        // leaves the output untried.
        if (!SpareOf(io).Connect(*through.FindPlug("In")) || !through.FindPlug("Out")->Connect(SpareOf(io))) {
            throw std::logic_error("cannot route " + title + " through the patch");
        }
    };
    // Two channels with MIDI add "Channel 1", "Channel 2" and then "MIDI", taking spares in that
    // order.
    for (int channel = 0; channel < audioChannels; ++channel) route("Float Adder", "Channel " + std::to_string(channel + 1));
    if (midi) route("MIDI Adder2", "MIDI");
}

CPlug2& SpareOf(CUG& module) {
    for (auto& plug : module.plugs) {
        // A spare is known by being hidden; the first one in plug order is used.
        if (plug->IsHidden()) return *plug;
    }
    throw std::logic_error(module.title + " has no spare");
}
