/*
 * Checks that a path is split after its last slash or backslash, and that the running code can
 * name the file it came from.
 */
#include <gtest/gtest.h>

#include "platform/os/LibraryPath.h"

namespace {

TEST(LibraryPath, SplitsFoldersNamesAndOnlyTheLastExtensionOfTheName) {
    // The folder keeps its closing separator. "/opt/x.y/Synth" stays whole without its extension,
    // because its only dot belongs to a folder.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* withoutExtension;
    } cases[] = {
        {"/usr/lib/vst/Synth.so", "/usr/lib/vst/", "Synth.so", "/usr/lib/vst/Synth"},
        {"/vst/My.Synth.v2.so", "/vst/", "My.Synth.v2.so", "/vst/My.Synth.v2"},
        {"/opt/x.y/Synth", "/opt/x.y/", "Synth", "/opt/x.y/Synth"},
        {"C:\\Plugins\\Old.dll", "C:\\Plugins\\", "Old.dll", "C:\\Plugins\\Old"},
        {"Plain", "", "Plain", "Plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(WithoutExtension(c.path), c.withoutExtension) << c.path;
    }
}

TEST(LibraryPath, NamesTheFileThisCodeWasLoadedFrom) {
    // Only part of the path is compared, since the folder depends on the build.
    EXPECT_NE(OwnLibraryPath().find("quorvel_tests"), std::string::npos) << OwnLibraryPath();
}

}  // namespace
