/*
 * Carries out the tool's commands on patches: it lists module types, builds a patch from readable
 * source, dumps one back to text, appends one to a plug-in and draws a panel as a PNG. A command
 * first splits its arguments through TakeOption and answers kExitUsage when they do not fit; later
 * failures, thrown or returned, become a message and kExitFailed. Work on documents happens under
 * a RegistryHold, which is declared before the documents so that it is released after them. Apart
 * from the type list, output starts once the work before it has succeeded.
 */
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "document/archive/ArchiveException.h"
#include "document/parameters/choice_list.h"
#include "document/registry/ModuleRegistry.h"
#include "shell/PatchPayload.h"
#include "tool/CarriedLibraryFolder.h"
#include "tool/PatchAssembler.h"
#include "tool/PatchFile.h"
#include "tool/PanelPicture.h"
#include "tool/PatchTool.h"
#include "tool/ToolCommand.h"

namespace {

/// Holds the module registry for as long as a command works with documents.
class RegistryHold {
public:
    // Acquire and Release must stay paired. The destructor makes the second call on every way out
    // of a command, including early returns and exceptions.
    RegistryHold() { ModuleRegistry::Acquire(); }
    ~RegistryHold() { ModuleRegistry::Release(); }
    // A copy would release a hold it had not acquired, so copying is ruled out.
    RegistryHold(const RegistryHold&) = delete;
    RegistryHold& operator=(const RegistryHold&) = delete;
};

/// Splits "`option` VALUE" from the other arguments; false when it is given twice or without
/// its value.
bool TakeOption(const std::vector<std::string>& arguments, const char* option, std::vector<std::string>& rest,
                std::string& value) {
    // `value` must come in empty, since a filled one counts as the option already given. With
    // "-o", the arguments "a.dat -o b.png" leave "a.dat" in `rest` and "b.png" in `value`.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != option) {
            rest.push_back(arguments[i]);
            continue;
        }
        // Whatever follows the option is its value, even when it looks like another option. An
        // empty value is refused because callers read an empty `value` as "not given".
        if (i + 1 == arguments.size() || !value.empty() || arguments[i + 1].empty()) return false;
        value = arguments[++i];
    }
    // An absent option is no failure here: `value` just stays empty.
    return true;
}

/// Splits "-o FILE" from the other arguments; false when it is missing or given twice.
bool TakeOutput(const std::vector<std::string>& arguments, std::vector<std::string>& rest, std::string& output) {
    // TakeOption accepts a missing option, so the test for an empty output is what makes -o
    // compulsory.
    return TakeOption(arguments, "-o", rest, output) && !output.empty();
}

/// One plug of a type as a patch source author needs it: name, role, kind, default, choices.
std::string PlugLine(const InterfaceObject& plug) {
    // Indexed by the plug's dataType, so the order of these words has to follow the numeric order
    // of the data types.
    static const char* const kKinds[] = {"list", "text", "MIDI", "number", "on/off (0 or 1)", "audio (volts)", "number"};
    const char* role = plug.direction == DR_OUT       ? "output"
                       : plug.direction == DR_PARAMETER ? "setting"
                       : plug.direction == DR_IN        ? "input"
                                                        : "container pin";
    const char* kind = plug.dataType >= 0 && plug.dataType <= DT_FLOAT ? kKinds[plug.dataType] : "?";
    std::string line = "  " + plug.name + ": " + kind + " " + role;
    if (plug.flags & IO_AUTODUPLICATE) line += ", any number";
    // An output's default is left out, as the line is meant for someone who gives values to plugs.
    if (!plug.defaultValue.empty() && plug.direction != DR_OUT) line += ", default " + plug.defaultValue;
    if (plug.dataType == DT_ENUM && !plug.listItems.empty()) {
        // A choice list is shown as its limits when it is a range, such as "0 to 10", and
        // otherwise as names with their numbers, such as "(Off = 0, On = 1)".
        const choice_list choices(plug.listItems);
        if (choices.IsRange()) {
            line += ", " + std::to_string(choices.Min()) + " to " + std::to_string(choices.Max());
        } else {
            std::string names;
            for (const enum_item& item : choices.Items()) names += (names.empty() ? "" : ", ") + item.text + " = " + std::to_string(item.value);
            line += " (" + names + ")";
        }
    }
    return line;
}

}  // namespace

int RunTypes(const std::vector<std::string>& arguments) {
    if (arguments.size() > 1) {
        ReportError("types takes at most one type name (see quorvel types --help)");
        return kExitUsage;
    }
    // Must come before ModuleRegistry::Current() is used, and keeps the types valid to the end of
    // the listing.
    RegistryHold hold;
    bool found = false;
    for (const auto& type : ModuleRegistry::Current()->Types()) {
        const std::string name = SourceTypeName(*type);
        // The name has to match exactly, in the form a source would use. The other name shown in
        // brackets does not select a type.
        if (!arguments.empty() && name != arguments[0]) continue;
        found = true;
        // A type named by its key shows the name it goes by elsewhere.
        const std::string known = type->DisplayName().empty() ? type->name : type->DisplayName();
        // Empty when both names agree, so brackets appear just for types that go by their key here
        // and by another name elsewhere.
        const std::string aside = known != name && !known.empty() ? " (" + known + ")" : "";
        std::printf("%s%s%s\n", name.c_str(), aside.c_str(),
                    (type->flags & MTF_HIDDEN) ? " (kept for old patches, or made by the engine)" : "");
        if (type->plugDescriptions.empty()) std::printf("  (its plugs are not described in this build)\n");
        for (const InterfaceObject& plug : type->plugDescriptions) std::printf("%s\n", PlugLine(plug).c_str());
    }
    if (!found) {
        ReportError("no module type is named '" + arguments[0] + "'");
        return kExitFailed;
    }
    return kExitOk;
}

int RunBuild(const std::vector<std::string>& arguments) {
    std::vector<std::string> rest;
    std::string output;
    if (!TakeOutput(arguments, rest, output) || rest.size() != 1) {
        ReportError("build takes one source and -o PATCH.dat (see quorvel build --help)");
        return kExitUsage;
    }
    const std::string& sourcePath = rest[0];
    std::vector<std::uint8_t> text;
    try {
        text = ReadWholeFile(sourcePath);
    } catch (const std::exception& e) {
        ReportError(e.what());
        return kExitFailed;
    }
    RegistryHold registry;
    std::vector<SourceError> errors;
    // The source's own folder goes along so that relative paths inside it are resolved from there
    // and not from the current directory.
    const auto bytes = BuildPatch(std::string(text.begin(), text.end()),
                                  std::filesystem::path(sourcePath).parent_path().string(), errors);
    // No bytes means the source had errors. They are all printed, one to a line with the source's
    // path, and the output file is not touched.
    if (!bytes) {
        for (const auto& error : errors) std::fprintf(stderr, "%s\n", FormatSourceError(sourcePath, error).c_str());
        return kExitFailed;
    }
    try {
        WriteWholeFile(output, *bytes);
    } catch (const std::exception& e) {
        ReportError(e.what());
        return kExitFailed;
    }
    return kExitOk;
}

int RunDump(const std::vector<std::string>& arguments) {
    std::vector<std::string> rest;
    std::vector<std::string> withoutSkins;
    std::string skinFolder;
    std::string fileFolder;
    // The second call works on what the first left over, so the two options may come in either
    // order. A folder that was not given stays empty.
    if (!TakeOption(arguments, "--skins", withoutSkins, skinFolder) || !TakeOption(withoutSkins, "--files", rest, fileFolder) ||
        rest.size() != 1) {
        ReportError("dump takes exactly one patch or plug-in file, and --skins DIR and --files DIR at most once each (see quorvel dump --help)");
        return kExitUsage;
    }
    RegistryHold registry;
    std::string source;
    try {
        // Declared inside the try block, so it lasts until the dump is complete and is gone before
        // the text is printed.
        const CarriedLibraryFolder libraries;
        source = DumpPatch(ReadPatchBytes(rest[0]), skinFolder, fileFolder);
    } catch (const std::exception& e) {
        ReportError(rest[0] + ": " + e.what());
        return kExitFailed;
    }
    // Printed after the whole dump has succeeded, so a patch that fails to load puts nothing on
    // standard output.
    std::fputs(source.c_str(), stdout);
    return kExitOk;
}

int RunBundle(const std::vector<std::string>& arguments) {
    std::vector<std::string> rest;
    std::string output;
    if (!TakeOutput(arguments, rest, output) || rest.size() != 2) {
        ReportError("bundle takes a plug-in, a patch and -o NEW.so (see quorvel bundle --help)");
        return kExitUsage;
    }
    const std::string& pluginPath = rest[0];
    const std::string& patchPath = rest[1];
    try {
        std::vector<std::uint8_t> plugin = ReadWholeFile(pluginPath);
        // A plug-in that already carries a patch gets the new one instead.
        PatchPayload::Result carried = PatchPayload::Read(pluginPath);
        // The old patch can be cut off only when its length is known, so a damaged one stops the
        // command before anything is written.
        if (carried.status == PatchPayload::Status::Damaged) {
            ReportError(pluginPath + " already carries a damaged patch; bundle into the plain plug-in");
            return kExitFailed;
        }
        if (carried.status == PatchPayload::Status::Found) {
            // The carried patch and its trailer sit at the end of the file. A plug-in of 1000
            // bytes with a 200-byte patch is cut by 200 plus kTrailerSize, back to 1000.
            plugin.resize(plugin.size() - carried.bytes.size() - PatchPayload::kTrailerSize);
        }
        const std::vector<std::uint8_t> patch = ReadWholeFile(patchPath);
        {
            // The inner block releases the registry as soon as the trial load is over. The loaded
            // document is dropped; the file's own bytes are what gets bundled.
            RegistryHold registry;
            LoadPatch(patch);  // a patch the plug-in could not read is not bundled
        }
        // The order is plug-in, patch, trailer, and the cut made above for an already bundled file
        // relies on it.
        plugin.insert(plugin.end(), patch.begin(), patch.end());
        const std::vector<std::uint8_t> trailer = PatchPayload::Trailer(patch);
        plugin.insert(plugin.end(), trailer.begin(), trailer.end());
        WriteWholeFile(output, plugin);
        // A newly written file has default permissions, so those of the original plug-in are
        // copied over.
        std::filesystem::permissions(output, std::filesystem::status(pluginPath).permissions());
    } catch (const ArchiveException& e) {
        ReportError(patchPath + ": " + e.what());
        return kExitFailed;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return kExitFailed;
    }
    return kExitOk;
}

int RunPanel(const std::vector<std::string>& arguments) {
    std::vector<std::string> options;
    std::vector<std::string> rest;
    std::string output;
    std::string scaleText;
    if (!TakeOutput(arguments, options, output) || !TakeOption(options, "--scale", rest, scaleText) ||
        rest.size() != 1) {
        ReportError("panel takes one plug-in or patch, -o PANEL.png and --scale N at most once (see quorvel panel --help)");
        return kExitUsage;
    }
    int scale = 1;
    if (!scaleText.empty()) {
        // stoi stops at the first character it cannot use, so `end` shows whether the whole text
        // was a number: "2x" gives 2 with `end` at 1 of 2 characters and is refused.
        std::size_t end = 0;
        try {
            scale = std::stoi(scaleText, &end);
        } catch (const std::exception&) {
            // The text is not empty here, so 0 can't equal its size and the check below refuses
            // it.
            end = 0;
        }
        if (end != scaleText.size() || scale < 1 || scale > 8) {
            ReportError("--scale takes a whole number from 1 to 8, not '" + scaleText + "'");
            return kExitUsage;
        }
    }
    RegistryHold registry;
    // Declared outside the try block because the picture is written after the document and the
    // library folder are gone.
    std::unique_ptr<ImageSurface> picture;
    try {
        const CarriedLibraryFolder libraries;
        const auto document = LoadPatch(ReadPatchBytes(rest[0]), true);
        picture = PanelPicture::Draw(*document);
    } catch (const std::exception& e) {
        ReportError(rest[0] + ": " + e.what());
        return kExitFailed;
    }
    if (!picture->WritePng(output, scale)) {
        ReportError(output + ": cannot be written");
        return kExitFailed;
    }
    return kExitOk;
}
