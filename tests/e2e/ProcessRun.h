#pragma once
#include <string>

/// Runs a shell command line and keeps what it printed, as a user at a terminal would see it.
struct ProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProcessRun RunCommand(const std::string& commandLine);

/// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Quotes a path for the shell.
std::string Quoted(const std::string& text);
