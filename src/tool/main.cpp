// The `quorvel` command: inspects, renders and builds plug-ins and patches from the shell.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool/ToolCommand.h"

namespace {

// One table serves both the overview and the dispatch in `main`: PrintOverview lists the entries
// in this order, and `main` picks the first whose name equals the first argument. A new command
// therefore needs just one entry here. Each holds, in order, the name, the one-line summary, the
// full usage text and the function that runs it.
const ToolCommand kCommands[] = {
    {"info", "show what a host sees of a plug-in",
     "usage: quorvel info PLUGIN.so\n"
     "\n"
     "Loads PLUGIN.so the way a VST 2 host does and prints its name, vendor, product, unique ID,\n"
     "flags, inputs, outputs, programs and parameters. When the plug-in refuses to load, its own\n"
     "messages appear on standard error and the exit status is 1.\n",
     RunInfo},
    {"render", "play a plug-in into a wave file",
     "usage: quorvel render PLUGIN.so [--in INPUT.wav] [--midi SONG.mid] [--seconds N] [--rate R]\n"
     "                      [--block N] [--format float|16|24] [--preset FILE.fxp|FILE.fxb]\n"
     "                      [--program P] [--param NAME=VALUE ...] [--midi-out OUT.mid] -o OUTPUT.wav\n"
     "\n"
     "Runs PLUGIN.so as a host does (open, sample rate, block size, resume, then blocks of audio\n"
     "with their MIDI events) and writes its outputs to OUTPUT.wav (32-bit float unless --format\n"
     "says 16 or 24-bit). INPUT.wav feeds its inputs (a mono file feeds every input; silence after\n"
     "its end); SONG.mid (format 0 or 1) is played to it with every tempo change. The rate is R,\n"
     "else the input's, else 44100 Hz; blocks hold N samples (default 512). The length is\n"
     "--seconds, else the input's, else the MIDI file's plus 2 seconds, else 5 seconds.\n"
     "Before the first block the preset file is loaded, then program P selected, then each\n"
     "parameter (by name as info shows it, or by number) set to VALUE from 0 to 1. The plug-in gets\n"
     "its idle call after every block. With --midi-out, the MIDI the plug-in sends back is written\n"
     "to OUT.mid with one tick per sample.\n"
     "Prints one line: length, peak and RMS level of each channel, the real-time factor (render\n"
     "time / audio time) and the MIDI events the plug-in sent back.\n",
     RunRender},
    {"dump", "print a patch as readable source",
     "usage: quorvel dump PATCH [--skins DIR] [--files DIR]\n"
     "\n"
     "Prints the patch in PATCH (a .dat file, or a plug-in carrying a patch) as a readable source\n"
     "(docs/patch-format.md), files of every earlier version included. Building the printed source\n"
     "gives the same patch; where it could not, comments at its head say why.\n"
     "With --skins, every skin the patch carries is written as the folder DIR/NAME (which must be\n"
     "new or empty) and the source names it as DIR/NAME: build the source from the folder the dump\n"
     "ran in, or give an absolute DIR. Without it, a patch's skins are left out of the source.\n"
     "With --files, every file the patch carries is written as DIR/NAME under its file name (DIR\n"
     "must be new or empty) and the source reads it from there. Without it, the source names the\n"
     "carried files by the paths the patch stores.\n",
     RunDump},
    {"build", "make a patch from a readable source",
     "usage: quorvel build SOURCE.yaml -o PATCH.dat\n"
     "\n"
     "Makes the patch that SOURCE.yaml describes (docs/patch-format.md) and writes it to PATCH.dat.\n"
     "Every error names the source file, line and column; a source with errors writes nothing.\n",
     RunBuild},
    {"types", "list the module types and their plugs",
     "usage: quorvel types [NAME]\n"
     "\n"
     "Lists every module type a patch source can name, each with its plugs: name, kind (audio in\n"
     "volts, list, number, text, MIDI, on/off), whether it is an input, output or setting, its\n"
     "default and, for lists, the choices. With NAME, only that type.\n",
     RunTypes},
    {"preset", "save or load a plug-in's state as a preset file",
     "usage: quorvel preset save PLUGIN.so [--program N] -o FILE.fxp|FILE.fxb\n"
     "       quorvel preset load PLUGIN.so FILE.fxp|FILE.fxb\n"
     "\n"
     "save asks PLUGIN.so for its state as a host does and writes it as a program file (.fxp: the\n"
     "current program, or program N) or a bank file (.fxb: all 128 programs). load reads such a\n"
     "file, refuses one made for another plug-in, hands the state to PLUGIN.so and prints its\n"
     "parameters and programs as they then are.\n",
     RunPreset},
    {"bundle", "carry a patch inside a copy of the plug-in",
     "usage: quorvel bundle PLUGIN.so PATCH.dat -o NEW.so\n"
     "\n"
     "Writes NEW.so, a copy of PLUGIN.so that carries PATCH.dat inside it: it needs no .dat file\n"
     "beside it, and ignores one that is there. A patch the plug-in could not read is refused.\n",
     RunBundle},
    {"panel", "draw a plug-in's panel into a picture",
     "usage: quorvel panel PLUGIN.so|PATCH [--scale N] -o PANEL.png\n"
     "\n"
     "Draws the panel that the patch in PLUGIN.so (or the patch file PATCH) shows in a host's\n"
     "editor window, without any display, and writes it to PANEL.png: the panel of the patch's\n"
     "first container at the stored panel size, with the skins the patch carries. --scale N\n"
     "(1 to 8) enlarges each pixel to N x N.\n",
     RunPanel},
    {"editor", "open a plug-in's editor in a window of its own",
     "usage: quorvel editor PLUGIN.so [--wave-out OUT.wav] [--midi-out MIDI.txt]\n"
     "\n"
     "Opens the editor of PLUGIN.so in a window on the display named by DISPLAY, as a host\n"
     "does, and runs the plug-in's audio silently meanwhile, with silent inputs. Every parameter\n"
     "change the editor sends the host is printed as it comes: 'automate INDEX VALUE', with\n"
     "'begin edit INDEX' and 'end edit INDEX' around a gesture. Closing the window (or SIGINT,\n"
     "SIGTERM) closes the editor and ends the command.\n"
     "--wave-out writes the plug-in's audio outputs (32-bit float) to OUT.wav; --midi-out writes\n"
     "each MIDI message it sends to MIDI.txt as it comes, a line each: the sample time, the status\n"
     "byte in hexadecimal and the two data bytes ('44032 90 60 90').\n",
     RunEditor},
};

// The caller picks the stream: `main` passes stderr when the command was called without arguments,
// and stdout when the overview was asked for, so that it can be piped.
void PrintOverview(std::FILE* out) {
    std::fprintf(out, "usage: quorvel COMMAND [ARGUMENTS]\n\ncommands:\n");
    // `%-8s` pads the name to eight columns so the summaries line up: "info" gets four spaces of
    // padding, "preset" two. A name longer than eight characters would still print whole but push
    // its own summary to the right.
    for (const auto& command : kCommands) std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
    std::fprintf(out, "\n'quorvel COMMAND --help' describes a command.\n");
}

// Compares the whole argument, so "--help=x" or "-help" is not a request for help. `main` applies
// it to the first argument and then to those that follow a command's name.
bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

// Defined outside the unnamed namespace and so callable from other source files. It adds the
// program's prefix and the line end itself, so callers pass the bare message. The text goes in as
// an argument of `%s`, never as the format, which keeps a percent sign in a file name from being
// taken for a conversion.
void ReportError(const std::string& message) { std::fprintf(stderr, "quorvel: %s\n", message.c_str()); }

// Help and usage errors are settled here, before a command runs, so a command function never sees
// "--help" or "-h" among its arguments. The exit status is the command's own result, kExitOk after
// printing help, or kExitUsage when no command could be chosen.
int main(int argc, char** argv) {
    // Leaves out the program name: `quorvel info a.so` gives {"info", "a.so"}.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Has to come first, since the checks below read `arguments[0]`.
    if (arguments.empty()) {
        PrintOverview(stderr);
        return kExitUsage;
    }
    // Looks at the first argument alone; help after a command's name is handled in the loop below
    // and prints that command's usage instead.
    if (IsHelp(arguments[0])) {
        PrintOverview(stdout);
        return kExitOk;
    }
    for (const auto& command : kCommands) {
        // Compares text, not pointers, because the left side is a std::string. The match is exact
        // and case-sensitive, with no abbreviations: "ren" does not find "render".
        if (arguments[0] != command.name) continue;
        // The command gets its arguments without its own name; the list is empty when the name
        // stands alone, and reporting missing arguments is then left to the command.
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        // The whole list is searched before anything runs, so help wins wherever it stands, even
        // in the place of an option's value: `quorvel render a.so -o --help` prints the usage of
        // render and writes no file.
        for (const auto& argument : rest) {
            if (IsHelp(argument)) {
                // `fputs` adds no line end, which is why the usage texts in the table end with
                // their own. It also prints a percent sign as it is.
                std::fputs(command.usage, stdout);
                return kExitOk;
            }
        }
        // Returning from inside the loop means that the code after it is reached only when no name
        // matched.
        return command.run(rest);
    }
    // An unknown option in first place, such as "--version", ends here too and is reported as an
    // unknown command.
    ReportError("unknown command '" + arguments[0] + "' (see quorvel --help)");
    return kExitUsage;
}
