#pragma once
#include <string>

/// A kind of data file that modules and dialogs open (waves, MIDI files, banks, libraries...):
/// where a name of that kind without a folder is looked for, and where its dialog last was.
struct FileType {
    std::string extension;
    std::string description;
    std::string defaultDirectory;
    std::string lastUsedDirectory;
};
