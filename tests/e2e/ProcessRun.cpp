/*
 * Runs a shell command with its two output streams redirected into files of a temporary folder,
 * and reads both back before that folder's object ends. Paths are single-quoted, and a quote
 * inside one becomes '\''. The exit code is -1 when the shell did not exit normally.
 */
#include "e2e/ProcessRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProcessRun RunCommand(const std::string& commandLine) {
    TempFolder folder;
    const std::string out = folder.File("out"), err = folder.File("err");
    const int status = std::system((commandLine + " >" + Quoted(out) + " 2>" + Quoted(err)).c_str());
    ProcessRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}
