// A copy of the built plug-in loading a patch that carries libraries, as hosts on a user's
// machine load it: each `quorvel info` run is a process of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

/// "Synth.so" beside "Synth.dat", whose patch carries a module library, a plug-in library and a
/// sample; the user's cache is "cache" beside them.
class CarriedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        PatchBuilder patch;
        patch.PassThrough(2, true);
        for (const auto& [path, contents] : {std::pair<const char*, Bytes>{"C:\\Modules\\Osc.qvp", library},
                                             {"Reverb.dll", {'M', 'Z'}},
                                             {"samples\\kick.wav", {'R', 'I', 'F', 'F'}}}) {
            auto file = std::make_unique<imbedded_file>();
            file->path = path;
            file->contents = contents;
            patch.Document().embeddedFiles.push_back(std::move(file));
        }
        ASSERT_TRUE(CopyFile(QV_PLUGIN_PATH, folder.File("Synth.so")));
        ASSERT_TRUE(WriteFileBytes(folder.File("Synth.dat"), patch.Store()));
    }

    /// Loads the plug-in in a new process, as a host would.
    void Load() const {
        const ProcessRun run = RunCommand("XDG_CACHE_HOME=" + Quoted(folder.File("cache")) + " " + Quoted(QV_TOOL_PATH) +
                                          " info " + Quoted(folder.File("Synth.so")));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }

    static Bytes Contents(const std::string& path) {
        return ReadFileRange(path, 0, static_cast<std::size_t>(FileSize(path).value_or(0))).value_or(Bytes{});
    }
    static ino_t Inode(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_ino;
    }

    TempFolder folder;
    /// A real module library: the plug-in registers it, so a copy that would not load shows.
    const Bytes library = Contents(QV_GAIN_MODULE);
};

}  // namespace

TEST_F(CarriedFiles, LibrariesAreWrittenBesideThePluginOnceAndRepairedWhenDamaged) {
    const std::string written = folder.File("Synth/Osc.qvp");
    Load();
    EXPECT_EQ(Contents(written), library);
    EXPECT_EQ(Contents(folder.File("Synth/Reverb.dll")), (Bytes{'M', 'Z'}));
    EXPECT_FALSE(fs::exists(folder.File("Synth/kick.wav")));  // samples stay inside the patch
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.File("Synth")), {}), 2);

    // Another process with the same patch keeps the copy, however old it looks.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(written, longAgo);
    const ino_t first = Inode(written);
    Load();
    EXPECT_EQ(Inode(written), first);
    EXPECT_EQ(fs::last_write_time(written), longAgo);

    // A copy cut short (a crash while it was copied by hand) is replaced.
    ASSERT_TRUE(WriteFileBytes(written, Bytes(library.begin(), library.begin() + 3)));
    Load();
    EXPECT_EQ(Contents(written), library);
    EXPECT_FALSE(fs::exists(folder.File("cache")));
}

TEST_F(CarriedFiles, APluginFolderThatCannotBeMadeSendsThemToTheUsersCache) {
    // A file where the data folder would be: nobody, not even root, can make the folder.
    ASSERT_TRUE(WriteFileBytes(folder.File("Synth"), {}));
    Load();
    EXPECT_EQ(Contents(folder.File("cache/quorvel/Synth/Osc.qvp")), library);
    EXPECT_EQ(Contents(folder.File("cache/quorvel/Synth/Reverb.dll")), (Bytes{'M', 'Z'}));
}
