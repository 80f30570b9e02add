#pragma once
#include <string>

/// Full path of the shared library (or executable) that contains this code. The plug-in finds
/// its patch beside itself, so it must know which file it was loaded from, not the host's.
std::string OwnLibraryPath();

/// Folder part of a path including the trailing '/', or "" when the path has no folder.
std::string FolderOf(const std::string& path);

/// File name part of a path (after the last '/' or '\').
std::string FileNameOf(const std::string& path);

/// The path without the last extension of its file name; a dot in a folder name is not an
/// extension.
std::string WithoutExtension(const std::string& path);
