/*
 * Puts a shell script called test-picker at the front of PATH for the object's lifetime, so a
 * command run by that name finds it and prints what Answer() last stored.
 */
#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

/// A picker standing in for zenity: it answers the path in $QV_TEST_PICKED.
class ScriptedPicker {
public:
    ScriptedPicker() {
        const std::string script = folder.File("test-picker");
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$QV_TEST_PICKED\"\n";
        chmod(script.c_str(), 0755);
        // An unset PATH is kept as empty text, since a std::string can't be built from a null
        // pointer.
        previousPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        setenv("PATH", (folder.Path() + ":" + previousPath_).c_str(), 1);
    }
    ~ScriptedPicker() {
        setenv("PATH", previousPath_.c_str(), 1);
        unsetenv("QV_TEST_PICKED");
    }
    void Answer(const std::string& path) { setenv("QV_TEST_PICKED", path.c_str(), 1); }

    TempFolder folder;

private:
    std::string previousPath_;
};
