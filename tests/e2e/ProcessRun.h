#pragma once
#include <string>

/// Runs a shell command line and keeps what it printed, as a user at a terminal would see it.
struct ProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProcessRun RunCommand(const std::string& commandLine);

/// Quotes a path for the shell.
std::string Quoted(const std::string& text);
