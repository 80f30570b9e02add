#pragma once
#include <string>
#include <vector>

#include "document/model/imbedded_file.h"

/// Writes the libraries a patch carries out as files, so that the loader can open them. They go
/// into the plug-in's data folder, or, where that folder cannot be made or written (a plug-in
/// installed for all users), into a folder of the user's cache named after the plug-in. A copy
/// already in either folder is used as it is when its size and contents hash match: a second
/// process loading the same patch writes nothing, and a library another process has mapped is
/// never rewritten under it.
class EmbeddedFileWriter {
public:
    /// `dataFolder` is the plug-in's data folder, with its trailing '/'.
    explicit EmbeddedFileWriter(const std::string& dataFolder);

    /// The user's cache folder for a data folder: "$XDG_CACHE_HOME/quorvel/NAME/" (an absolute
    /// XDG_CACHE_HOME only), else "$HOME/.cache/quorvel/NAME/", where NAME is the data folder's
    /// own name. Empty when neither is known.
    static std::string CacheFolderFor(const std::string& dataFolder);

    /// The full path of a current copy of `file`: one found in a folder is kept, else the file
    /// is written, through a temporary name, to the first folder that takes it. Empty, with a
    /// message shown, when the file's name is refused or no folder takes it.
    std::string WriteOut(const imbedded_file& file) const;

private:
    /// Where copies are looked for and written, in order of preference.
    std::vector<std::string> folders_;
};
