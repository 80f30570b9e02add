// The `quorvel` command: inspects, renders and builds plug-ins and patches from the shell.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool/ToolCommand.h"

namespace {

const ToolCommand kCommands[] = {
    {"info", "show what a host sees of a plug-in",
     "usage: quorvel info PLUGIN.so\n"
     "\n"
     "Loads PLUGIN.so the way a VST 2 host does and prints its name, vendor, product, unique ID,\n"
     "flags, inputs, outputs, programs and parameters. When the plug-in refuses to load, its own\n"
     "messages appear on standard error and the exit status is 1.\n",
     RunInfo},
};

void PrintOverview(std::FILE* out) {
    std::fprintf(out, "usage: quorvel COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto& command : kCommands) std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
    std::fprintf(out, "\n'quorvel COMMAND --help' describes a command.\n");
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

void ReportError(const std::string& message) { std::fprintf(stderr, "quorvel: %s\n", message.c_str()); }

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    if (IsHelp(arguments[0])) {
        PrintOverview(stdout);
        return kExitOk;
    }
    for (const auto& command : kCommands) {
        if (arguments[0] != command.name) continue;
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        for (const auto& argument : rest) {
            if (IsHelp(argument)) {
                std::fputs(command.usage, stdout);
                return kExitOk;
            }
        }
        return command.run(rest);
    }
    ReportError("unknown command '" + arguments[0] + "' (see quorvel --help)");
    return kExitUsage;
}
