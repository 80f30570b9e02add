#include "modules/external/Module_Info_Plugin.h"

#include <array>

#include "modules/external/StringConversion.h"
#include "modules/external/ug_plugin.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/os/LibraryPath.h"
#include "platform/os/MessageSink.h"

namespace {

/// Unit flags a library may ask for; the others are the engine's record of a unit's state.
constexpr std::uint32_t kLibraryUnitFlags = UGF_NEVER_POLYPHONIC | UGF_NOT_SUSPENDABLE | UGF_SORT_EARLY;

void Show(const std::string& text) { MessageSink::Current().Show(text, MessageIcon::Warning); }

/// Asks an old-style text opcode with a zeroed buffer and reads the answer within the buffer.
std::string AskText(const ug_plugin& unit, int opcode) {
    std::array<char, QVP_TEXT_BUFFER_SIZE> buffer{};
    unit.Dispatch(opcode, 0, 0, buffer.data());
    return StringConversion::BoundedText(buffer.data(), buffer.size());
}

} // namespace

Module_Info_Plugin::Module_Info_Plugin(const std::string& path, int number) : path_(path) {
    this->number = number;
    name = FileNameOf(path);
    flags = MTF_STRUCTURE_MENU;
    documentClass = "CPlugin";
    LoadLibraryFile();
    QueryModule();
}

std::unique_ptr<Module_Info> Module_Info_Plugin::Make(const std::string& path, int number) {
    return std::make_unique<Module_Info_Plugin>(path, number);
}

ug_base* Module_Info_Plugin::CreateUnit() const { return CreateInstance(); }

ug_plugin* Module_Info_Plugin::CreateInstance() const {
    return ug_plugin::Make(*this, library_, entry_, unitFlags_);
}

void Module_Info_Plugin::ReloadLibrary() {
    entry_ = nullptr;
    library_.reset();
    unitFlags_ = 0;
    LoadLibraryFile();
    QueryModule();
}

void Module_Info_Plugin::LoadLibraryFile() {
    auto library = std::make_shared<DynamicLibrary>(path_);
    if (!library->IsLoaded()) {
        Show("Can't load QV Plugin(" + library->Error() + "). (" + path_ + ").");
        return;
    }
    // A "main" the loader finds elsewhere (the program's own) is not the library's entry.
    auto entry = reinterpret_cast<QvpEntry>(library->OwnSymbol("main"));
    if (entry == nullptr) {
        Show("Can't load QV Plugin. (dosn't export 'main()' function). (" + path_ + ").");
        return;
    }
    library_ = std::move(library);
    entry_ = entry;
}

void Module_Info_Plugin::QueryModule() {
    std::unique_ptr<ug_plugin> unit(CreateInstance());
    if (unit) {
        QvpModuleInfo info{};
        unit->Dispatch(QVP_OP_GET_MODULE_INFO, 0, 0, &info);
        if (info.identifier != nullptr) {
            if (info.name != nullptr) name = StringConversion::BoundedText(info.name);
            externalKey = StringConversion::BoundedText(info.identifier);
            helpText = StringConversion::BoundedText(info.description);
            unitFlags_ |= static_cast<std::uint32_t>(info.flags) & kLibraryUnitFlags;
        } else {
            name = AskText(*unit, QVP_OP_GET_NAME);
            externalKey = AskText(*unit, QVP_OP_GET_IDENTIFIER);
            helpText = externalKey;
        }
    } else {
        unit = std::make_unique<ug_plugin>(); // no instance: placeholder plugs
    }
    InterfaceObjectArray list;
    unit->ListInterface(list);
    plugDescriptions = list.Items();
    // The member addresses belong to the unit that is about to go.
    for (InterfaceObject& description : plugDescriptions) {
        description.variable = nullptr;
        description.bufferPointer = nullptr;
    }
}
