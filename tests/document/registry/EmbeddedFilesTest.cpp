// Files carried in a patch: libraries written out beside the plug-in (or into the user's cache)
// and registered, other files kept in memory for the modules that read data files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "document/registry/EmbeddedFileWriter.h"
#include "document/registry/ModuleRegistry.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

/// Sets an environment variable (or removes it, for nullopt) for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

std::unique_ptr<imbedded_file> Carried(const std::string& path, const Bytes& contents) {
    auto file = std::make_unique<imbedded_file>();
    file->path = path;
    file->contents = contents;
    return file;
}

/// A patch header's list of carried files.
std::vector<std::unique_ptr<imbedded_file>> Header(std::initializer_list<std::pair<std::string, Bytes>> files) {
    std::vector<std::unique_ptr<imbedded_file>> list;
    for (const auto& [path, contents] : files) list.push_back(Carried(path, contents));
    return list;
}

Bytes Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ino_t Inode(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

/// Every file under `folder`, relative to it.
std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
    }
    return files;
}

/// A plug-in "Synth.so" in temp/plugins, its data folder temp/plugins/Synth/, and the user's
/// cache in temp/cache.
class EmbeddedFiles : public ::testing::Test {
protected:
    std::string DataFolder() const { return temp.File("plugins/Synth/"); }
    std::string CacheFolder() const { return temp.File("cache/quorvel/Synth/"); }
    /// A fresh registry of the process that loads the next patch.
    ModuleRegistry& NewProcess() {
        registry = std::make_unique<ModuleRegistry>(DataFolder());
        return *registry;
    }

    TempFolder temp;
    ScopedEnvironment cacheHome{"XDG_CACHE_HOME", temp.File("cache")};
    CapturedMessages messages;
    std::unique_ptr<ModuleRegistry> registry = std::make_unique<ModuleRegistry>(DataFolder());
    const Bytes oscillator{'Q', 'V', 'P', 1, 2, 3, 4, 5};
};

}  // namespace

TEST_F(EmbeddedFiles, LibrariesAreWrittenAndRegisteredAndOtherFilesStayInMemory) {
    registry->RegisterEmbeddedFiles(Header({{"C:\\Modules\\Osc.qvp", oscillator},
                                            {"D:\\VST\\Reverb.dll", {'M', 'Z'}},
                                            {"/usr/lib/vst/Chorus.so", {0x7f, 'E', 'L', 'F'}},
                                            {"samples\\kick.wav", {'R', 'I', 'F', 'F'}},
                                            {"Bank.sf2", {'s', 'f'}}}));
    EXPECT_EQ(registry->ExternalModuleLibraries(), std::vector<std::string>{DataFolder() + "Osc.qvp"});
    EXPECT_EQ(registry->PluginLibraries(), (std::vector<std::string>{DataFolder() + "Reverb.dll", DataFolder() + "Chorus.so"}));
    EXPECT_EQ(Contents(DataFolder() + "Osc.qvp"), oscillator);
    EXPECT_EQ(Contents(DataFolder() + "Reverb.dll"), (Bytes{'M', 'Z'}));
    // Nothing else is written: no data files, no temporaries left behind.
    EXPECT_EQ(Tree(temp.Path()), (std::set<std::string>{"plugins/Synth/Osc.qvp", "plugins/Synth/Reverb.dll", "plugins/Synth/Chorus.so"}));
    EXPECT_TRUE(messages.texts.empty());

    EXPECT_EQ(registry->ReadDataFile("kick", "wav"), (Bytes{'R', 'I', 'F', 'F'}));
    EXPECT_EQ(registry->ReadDataFile("Bank.sf2", "wav"), (Bytes{'s', 'f'}));
    // The library copies went to disk; the list in memory no longer holds them.
    EXPECT_EQ(registry->ReadDataFile("Osc.qvp", ""), oscillator);
    fs::remove(DataFolder() + "Osc.qvp");
    EXPECT_EQ(registry->ReadDataFile("Osc.qvp", ""), std::nullopt);
}

TEST_F(EmbeddedFiles, DataFilesOnDiskComeFirstAndCarriedOnesAreFoundByFileName) {
    registry->RegisterEmbeddedFiles(Header({{"C:\\Samples\\kick.wav", {1}}, {"snare.wav", {2}}, {"..", {3}}}));
    ASSERT_TRUE(MakeFolder(DataFolder()));
    ASSERT_TRUE(WriteFileBytes(DataFolder() + "snare.wav", {9, 9}));
    ASSERT_TRUE(WriteFileBytes(temp.File("outside.wav"), {7}));
    const struct {
        std::string name;
        const char* extension;
        std::optional<Bytes> expected;
    } cases[] = {
        {"kick", "wav", Bytes{1}},                 // the default extension is added
        {"drums/kick.wav", "", Bytes{1}},          // folders of the name do not matter
        {"Drums\\kick.wav", "", Bytes{1}},
        {"Kick.wav", "", std::nullopt},            // file names compare exactly
        {"kick.mid", "mid", std::nullopt},
        {"snare", "wav", Bytes{9, 9}},             // the file on disk wins over the carried one
        {temp.File("outside.wav"), "", Bytes{7}},           // a full path is read where it is
        {"../outside.wav", "", std::nullopt},      // a relative name never climbs out
        {"../kick.wav", "", std::nullopt},
        {"..", "", std::nullopt},
        {"", "wav", std::nullopt},
        {"missing", "wav", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(registry->ReadDataFile(c.name, c.extension), c.expected) << c.name;
}

TEST_F(EmbeddedFiles, OnlyTheFirstPatchOfAProcessIsHeard) {
    // The first patch carries a library only: once written out, the registry's list is empty,
    // and still a second instance of the same patch writes and registers nothing.
    registry->RegisterEmbeddedFiles(Header({{"Osc.qvp", oscillator}}));
    ASSERT_TRUE(fs::remove(DataFolder() + "Osc.qvp"));
    registry->RegisterEmbeddedFiles(Header({{"Osc.qvp", oscillator}}));
    registry->RegisterEmbeddedFiles(Header({{"Other.dll", {1}}, {"kick.wav", {2}}}));
    EXPECT_FALSE(fs::exists(DataFolder() + "Osc.qvp"));
    EXPECT_FALSE(fs::exists(DataFolder() + "Other.dll"));
    EXPECT_EQ(registry->ExternalModuleLibraries().size(), 1u);
    EXPECT_TRUE(registry->PluginLibraries().empty());
    EXPECT_EQ(registry->ReadDataFile("kick", "wav"), std::nullopt);

    // An empty list is no patch carrying files: the next one is heard.
    NewProcess().RegisterEmbeddedFiles({});
    registry->RegisterEmbeddedFiles(Header({{"kick.wav", {2}}}));
    EXPECT_EQ(registry->ReadDataFile("kick", "wav"), (Bytes{2}));
}

TEST_F(EmbeddedFiles, ACurrentCopyIsKeptAndAStaleOrTruncatedOneReplacedWhateverItsTime) {
    const std::string target = DataFolder() + "Osc.qvp";
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    const auto tomorrow = fs::file_time_type::clock::now() + std::chrono::hours(24);
    Bytes stale = oscillator;
    stale.back() ^= 1;
    const struct {
        const char* what;
        Bytes onDisk;
        fs::file_time_type time;
        bool kept;
    } cases[] = {
        {"current, older than anything", oscillator, longAgo, true},
        {"current, newer", oscillator, tomorrow, true},
        {"same size, other contents, newer", stale, tomorrow, false},
        {"truncated, newer", Bytes(oscillator.begin(), oscillator.begin() + 3), tomorrow, false},
        {"empty", {}, tomorrow, false},
        {"longer", Bytes(20, 1), tomorrow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeFolder(DataFolder()));
        ASSERT_TRUE(WriteFileBytes(target, c.onDisk));
        fs::last_write_time(target, c.time);
        const ino_t before = Inode(target);
        // Another process has the old copy open (a loaded library is mapped): what it sees
        // must not change under it.
        std::ifstream mapped(target, std::ios::binary);

        NewProcess().RegisterEmbeddedFiles(Header({{"Osc.qvp", oscillator}}));
        EXPECT_EQ(registry->ExternalModuleLibraries(), std::vector<std::string>{target});
        EXPECT_EQ(Contents(target), oscillator);
        EXPECT_EQ(Inode(target) == before, c.kept);
        if (c.kept) {
            EXPECT_EQ(fs::last_write_time(target), c.time);
        }
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(mapped), std::istreambuf_iterator<char>()), c.onDisk);
        EXPECT_EQ(Tree(DataFolder()), std::set<std::string>{"Osc.qvp"});
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(EmbeddedFiles, AFolderThatCannotBeWrittenFallsBackToTheUsersCache) {
    // A regular file where the data folder would be: the folder cannot be made, even by root.
    ASSERT_TRUE(MakeFolder(temp.File("plugins")));
    ASSERT_TRUE(WriteFileBytes(temp.File("plugins/Synth"), {}));
    registry->RegisterEmbeddedFiles(Header({{"Osc.qvp", oscillator}, {"Reverb.dll", {1, 2}}}));
    EXPECT_EQ(registry->ExternalModuleLibraries(), std::vector<std::string>{CacheFolder() + "Osc.qvp"});
    EXPECT_EQ(registry->PluginLibraries(), std::vector<std::string>{CacheFolder() + "Reverb.dll"});
    EXPECT_EQ(Contents(CacheFolder() + "Osc.qvp"), oscillator);
    EXPECT_TRUE(messages.texts.empty());

    // The next process finds the cached copy current and keeps it.
    const ino_t cached = Inode(CacheFolder() + "Osc.qvp");
    NewProcess().RegisterEmbeddedFiles(Header({{"Osc.qvp", oscillator}}));
    EXPECT_EQ(registry->ExternalModuleLibraries(), std::vector<std::string>{CacheFolder() + "Osc.qvp"});
    EXPECT_EQ(Inode(CacheFolder() + "Osc.qvp"), cached);

    // A current copy in the data folder (put there by whoever installed the plug-in) is used
    // before the cache, though the folder cannot be written.
    ASSERT_TRUE(fs::remove(temp.File("plugins/Synth")));
    ASSERT_TRUE(MakeFolder(DataFolder()));
    ASSERT_TRUE(WriteFileBytes(DataFolder() + "Osc.qvp", oscillator));
    NewProcess().RegisterEmbeddedFiles(Header({{"Osc.qvp", oscillator}}));
    EXPECT_EQ(registry->ExternalModuleLibraries(), std::vector<std::string>{DataFolder() + "Osc.qvp"});
}

TEST_F(EmbeddedFiles, ALibraryNoFolderTakesIsReportedAndTheRestStillWorks) {
    ASSERT_TRUE(WriteFileBytes(temp.File("plugins"), {}));
    ASSERT_TRUE(WriteFileBytes(temp.File("cache"), {}));
    registry->RegisterEmbeddedFiles(Header({{"Osc.qvp", oscillator}, {"kick.wav", {5}}}));
    EXPECT_TRUE(registry->ExternalModuleLibraries().empty());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Can't write embedded file Osc.qvp into " + DataFolder() +
                                                       " or " + CacheFolder()});
    EXPECT_EQ(registry->ReadDataFile("kick", "wav"), (Bytes{5}));
}

TEST_F(EmbeddedFiles, NamesFromAHostilePatchLandInsideTheFolderOrAreRefused) {
    registry->RegisterEmbeddedFiles(Header({{"../../evil.qvp", {1}},
                                            {"..\\..\\..\\evil.dll", {2}},
                                            {"/etc/ld.so", {3}},
                                            {"C:\\Windows\\system32\\..\\x.qvp", {4}},
                                            {std::string("inside\0/../../../escape.qvp", 27), {5}},
                                            {"dir/.so", {6}}}));
    EXPECT_EQ(Tree(temp.Path()),
              (std::set<std::string>{"plugins/Synth/evil.qvp", "plugins/Synth/evil.dll", "plugins/Synth/ld.so",
                                     "plugins/Synth/x.qvp", "plugins/Synth/escape.qvp", "plugins/Synth/.so"}));
    EXPECT_EQ(Contents(DataFolder() + "evil.qvp"), Bytes{1});
    EXPECT_EQ(Contents(DataFolder() + "escape.qvp"), Bytes{5});
    EXPECT_TRUE(messages.texts.empty());

    // Names that leave no file name are refused, with a message for each library among them.
    NewProcess();
    ASSERT_TRUE(fs::remove_all(DataFolder()));
    registry->RegisterEmbeddedFiles(
        Header({{std::string("evil\0.qvp", 9), {1}}, {"..", {2}}, {".", {3}}, {"", {4}}, {"folder/", {5}}}));
    EXPECT_FALSE(fs::exists(DataFolder()));
    EXPECT_TRUE(registry->ExternalModuleLibraries().empty());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Refused the name of an embedded file: \"" + std::string("evil\0.qvp", 9) + "\"");
    for (const char* name : {"..", ".", "", "folder/", "folder/."}) EXPECT_EQ(registry->ReadDataFile(name, ""), std::nullopt) << name;
}

TEST(EmbeddedFileCache, FolderComesFromXdgCacheHomeElseHome) {
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* dataFolder;
        const char* expected;
    } cases[] = {
        {"/xdg", "/home/me", "/vst/Synth/", "/xdg/quorvel/Synth/"},
        {std::nullopt, "/home/me", "/vst/Synth/", "/home/me/.cache/quorvel/Synth/"},
        {"", "/home/me", "/vst/Synth/", "/home/me/.cache/quorvel/Synth/"},
        {"relative", "/home/me", "/vst/Synth/", "/home/me/.cache/quorvel/Synth/"},  // only absolute paths count
        {std::nullopt, std::nullopt, "/vst/Synth/", ""},
        {"/xdg", "/home/me", "", ""},
        {"/xdg", "/home/me", "/", ""},
    };
    for (const auto& c : cases) {
        ScopedEnvironment xdg("XDG_CACHE_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(EmbeddedFileWriter::CacheFolderFor(c.dataFolder), c.expected) << c.xdg.value_or("(unset)") << " " << c.dataFolder;
    }
}
