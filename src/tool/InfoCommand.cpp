/*
 * Prints what a plug-in file says about itself: names, ID, flags and counts, then its parameters
 * and programs. RunInfo loads the plug-in through a PluginHost that lives until the function
 * returns; the numbers come from the AEffect structure, the texts and the category from asking the
 * plug-in.
 */
#include <cstdio>
#include <string>

#include "tool/PluginHost.h"
#include "tool/ToolCommand.h"

namespace {

// Takes the bytes from the highest down, so 0x41424344 gives ABCD. A byte outside printable ASCII
// becomes '?', which keeps the text four characters long.
std::string FourCharText(VstInt32 id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

std::string FlagNames(VstInt32 flags) {
    static const struct {
        VstInt32 bit;
        const char* name;
    } kNames[] = {
        {effFlagsHasEditor, "editor"},          {effFlagsHasClip, "clip"},
        {effFlagsHasVu, "vu"},                  {effFlagsCanMono, "can-mono"},
        {effFlagsCanReplacing, "replacing"},    {effFlagsProgramChunks, "program-chunks"},
        {effFlagsIsSynth, "synth"},             {effFlagsNoSoundInStop, "no-sound-in-stop"},
        {effFlagsCanDoubleReplacing, "double-replacing"},
    };
    std::string text;
    // Names come in the table's order. A set bit without an entry adds no name, but still shows in
    // the hexadecimal number that RunInfo prints beside them.
    for (const auto& entry : kNames) {
        if ((flags & entry.bit) == 0) continue;
        if (!text.empty()) text += ' ';
        text += entry.name;
    }
    return text;
}

}  // namespace

int RunInfo(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        ReportError("info takes exactly one plug-in file (see quorvel info --help)");
        return kExitUsage;
    }
    const PluginHost host(arguments[0]);
    const AEffect* effect = host.Effect();
    // The host object exists even when loading failed; a null effect is the sign of that, and
    // everything below reads through the pointer.
    if (effect == nullptr) {
        ReportError(arguments[0] + ": " + host.Error());
        return kExitFailed;
    }
    std::printf("name:       %s\n", host.Text(effGetEffectName).c_str());
    std::printf("vendor:     %s\n", host.Text(effGetVendorString).c_str());
    std::printf("product:    %s\n", host.Text(effGetProductString).c_str());
    std::printf("unique ID:  '%s' (%d)\n", FourCharText(effect->uniqueID).c_str(), effect->uniqueID);
    std::printf("category:   %s\n", host.Dispatch(effGetPlugCategory) == kPlugCategSynth ? "instrument" : "effect");
    std::printf("flags:      0x%X (%s)\n", static_cast<unsigned>(effect->flags), FlagNames(effect->flags).c_str());
    std::printf("inputs:     %d\n", effect->numInputs);
    std::printf("outputs:    %d\n", effect->numOutputs);
    std::printf("programs:   %d\n", effect->numPrograms);
    std::printf("parameters: %d\n", effect->numParams);
    PrintParametersAndPrograms(host);
    return kExitOk;
}

// Needs a host whose effect has loaded, which RunInfo checks before the call.
void PrintParametersAndPrograms(const PluginHost& host) {
    const AEffect* effect = host.Effect();
    for (VstInt32 i = 0; i < effect->numParams; ++i) {
        const std::string label = host.Text(effGetParamLabel, i);
        // The space belongs to the label, so a parameter without one leaves no trailing blank.
        std::printf("  parameter %d: %s = %s%s%s\n", i, host.Text(effGetParamName, i).c_str(),
                    host.Text(effGetParamDisplay, i).c_str(), label.empty() ? "" : " ", label.c_str());
    }
    for (VstInt32 i = 0; i < effect->numPrograms; ++i) {
        std::printf("  program %d: %s\n", i, host.Text(effGetProgramNameIndexed, i).c_str());
    }
}
