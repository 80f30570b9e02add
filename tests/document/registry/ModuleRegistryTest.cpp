/*
 * Checks how a module registry answers lookups: module types by display name, key or number, file
 * types by extension, and data file names turned into paths. The fixture tests build their own
 * registry directly, with a fixed data folder that reappears as text in the expected paths. The
 * two plain tests go through static members instead: one derives the data folder from a library's
 * path, the other follows the registry that Acquire and Release share across the process. That
 * last one depends on balanced calls, because the hold count outlives a single test.
 */
#include <gtest/gtest.h>

#include <climits>

#include "document/registry/ModuleRegistry.h"
#include "platform/os/LibraryPath.h"

namespace {

class ModuleRegistryTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so no test sees a registry another one has
    // used. The trailing slash matters: the expected paths have the file name directly after it.
    ModuleRegistry registry{"/data/Synth/"};
};

}  // namespace

TEST_F(ModuleRegistryTest, FindsNumbersByDisplayNameFromTheEnd) {
    const std::pair<const char*, int> cases[] = {
        {"LED Indicator", 49},  // 45 has the same name; the later entry wins
        {"Oscillator", 0},
        {"Container", 3},
        {"Control Plugs", 121},
        {"container", -1},
        {"8 Stage Env", -1},  // display name is empty
        {"Soundfont Oscillator", -1},
        {"No Such Module", -1},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(registry.FindNumberByName(name), number) << name;
}

// A key is "BI" followed by the plain decimal number, so "BI03" with its padding and "bi3" in
// lower case find nothing.
TEST_F(ModuleRegistryTest, FindsTypesByKey) {
    ASSERT_NE(registry.FindByKey("BI3"), nullptr);
    EXPECT_EQ(registry.FindByKey("BI3")->name, "Container");
    ASSERT_NE(registry.FindByKey("BI95"), nullptr);
    EXPECT_EQ(registry.FindByKey("BI95")->name, "VST Output");
    // Comparing pointers also shows that keys are unique: if two types had the same key, the
    // lookup for one of them would return the other.
    for (const auto& type : registry.Types()) EXPECT_EQ(registry.FindByKey(type->Key()), type.get()) << type->number;
    for (const char* unknown : {"BI122", "BI-1", "BI03", "bi3", "3", "BI", ""}) {
        EXPECT_EQ(registry.FindByKey(unknown), nullptr) << unknown;
    }
}

// Valid numbers run from 0 to 121, so -1 and 122 are the nearest misses on either side.
TEST_F(ModuleRegistryTest, EntryByNumberAnswersNullOutOfRange) {
    ASSERT_NE(registry.EntryByNumber(121), nullptr);
    EXPECT_EQ(registry.EntryByNumber(121)->name, "Control Plugs");
    EXPECT_EQ(registry.EntryByNumber(0)->name, "Oscillator");
    for (int number : {-1, 122, INT_MIN, INT_MAX}) EXPECT_EQ(registry.EntryByNumber(number), nullptr) << number;
}

TEST_F(ModuleRegistryTest, FileTypesLiveInTheDataFolderAndUnknownExtensionsGetTheFirst) {
    const std::pair<const char*, const char*> kinds[] = {
        {"", "default"},            {"wav", "Wave Files"}, {"qv1", "Quorvel Files"}, {"mid", "MIDI Files"},
        {"sf2", "SoundFont Files"}, {"dll", "Plugin"},     {"fxb", "VST Bank"},      {"fxp", "VST Inst"},
        {"bmp", "Image Files"},     {"*", "Embeddable Files"},
    };
    for (const auto& [extension, description] : kinds) {
        // Checking the extension as well as the description tells a real match from the fallback
        // entry, whose extension is empty.
        const FileType& type = registry.FileTypeFor(extension);
        EXPECT_EQ(type.extension, extension);
        EXPECT_EQ(type.description, description);
        EXPECT_EQ(type.defaultDirectory, "/data/Synth/");
        EXPECT_EQ(type.lastUsedDirectory, "/data/Synth/");
    }
    // Extensions compare by exact case, so "WAV" falls back just as an unknown one does.
    EXPECT_EQ(registry.FileTypeFor("xyz").description, "default");
    EXPECT_EQ(registry.FileTypeFor("WAV").description, "default");
}

// Backslashes count as slashes, even when deciding whether a name is absolute. Only a dot in the
// last part counts as an extension, so "samples.v2/kick" still gains ".wav". An empty result means
// refusal: "drums/.." is refused although it would end in the data folder itself, while the dots
// in "a..b.wav" are part of a file name and pass.
TEST_F(ModuleRegistryTest, ResolvesDataFileNames) {
    struct Case {
        const char* name;
        const char* defaultExtension;
        const char* path;
    };
    const Case cases[] = {
        {"kick", "wav", "/data/Synth/kick.wav"},
        {"kick.aif", "wav", "/data/Synth/kick.aif"},
        {"kick", "", "/data/Synth/kick"},
        {"samples.v2/kick", "wav", "/data/Synth/samples.v2/kick.wav"},
        {"drums\\kick.wav", "wav", "/data/Synth/drums/kick.wav"},
        {"a..b.wav", "wav", "/data/Synth/a..b.wav"},
        {"C:\\Samples\\kick.wav", "wav", "/data/Synth/C:/Samples/kick.wav"},
        {"/abs/kick.wav", "wav", "/abs/kick.wav"},
        {"/abs/kick", "mid", "/abs/kick.mid"},
        {"\\abs\\kick.wav", "wav", "/abs/kick.wav"},
        {"/abs/../kick.wav", "wav", "/abs/../kick.wav"},
        // Relative names never leave the data folder.
        {"..", "wav", ""},
        {"../kick.wav", "wav", ""},
        {"..\\..\\home\\user\\.ssh\\id_rsa", "", ""},
        {"drums/../../kick", "wav", ""},
        {"drums/..", "wav", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(registry.ResolveDataFileName(c.name, c.defaultExtension), c.path) << c.name;
}

// Only the last extension of the file name is dropped, so "Synth.x86_64.so" keeps ".x86_64", and a
// dot in a parent folder, as in "/opt/a.b/Synth", is left alone.
TEST(ModuleRegistryDataFolder, IsBesideTheLibraryNamedAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/vst/MySynth.so", "/usr/lib/vst/MySynth/"},
        {"/opt/Synth.x86_64.so", "/opt/Synth.x86_64/"},
        {"/opt/a.b/Synth", "/opt/a.b/Synth/"},
        {"", ""},
    };
    for (const auto& [library, folder] : cases) EXPECT_EQ(ModuleRegistry::DataFolderOf(library), folder) << library;
}

TEST(ModuleRegistryHolds, InstancesShareOneFilledRegistryThatTheLastReleaseDestroys) {
    // The count belongs to the whole process, so a hold left behind by an earlier test would stop
    // this one here.
    ASSERT_EQ(ModuleRegistry::HoldCount(), 0);
    ASSERT_EQ(ModuleRegistry::Current(), nullptr);

    ModuleRegistry& first = ModuleRegistry::Acquire();
    ModuleRegistry& second = ModuleRegistry::Acquire();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(ModuleRegistry::Current(), &first);
    EXPECT_EQ(first.FindNumberByName("VST Output"), 95);
    EXPECT_EQ(first.DataFolder(), ModuleRegistry::DataFolderOf(OwnLibraryPath()));
    EXPECT_EQ(first.FileTypeFor("wav").defaultDirectory, first.DataFolder());

    ModuleRegistry::Release();
    EXPECT_EQ(ModuleRegistry::Current(), &first);
    ModuleRegistry::Release();
    EXPECT_EQ(ModuleRegistry::Current(), nullptr);
    EXPECT_EQ(ModuleRegistry::HoldCount(), 0);

    ModuleRegistry::Release();  // one release too many changes nothing
    EXPECT_EQ(ModuleRegistry::HoldCount(), 0);
    // Acquiring again after the count has reached zero must give a filled registry, not the
    // destroyed one.
    EXPECT_NE(ModuleRegistry::Acquire().EntryByNumber(3), nullptr);
    ModuleRegistry::Release();
}
