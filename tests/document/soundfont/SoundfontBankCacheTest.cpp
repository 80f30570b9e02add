// Units naming one bank file share one loaded bank, freed with its last holder; a file that
// cannot be read or is no bank gives no bank and says why.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/registry/ModuleRegistry.h"
#include "document/soundfont/CSoundfontBank.h"
#include "document/soundfont/SoundfontBankCache.h"
#include "platform/os/Files.h"
#include "support/SoundfontWriter.h"
#include "support/TempFolder.h"

namespace {

TEST(SoundfontBankCache, OneFileIsOneBankSharedUntilItsLastHolderLetsGo) {
    ModuleRegistry& registry = ModuleRegistry::Acquire();
    TempFolder folder;
    SoundfontWriter writer = OneSampleBank(SoundfontWriter::Sample("wave"));
    writer.samples[0].data.assign(10, 1);
    const std::vector<unsigned char> bytes = writer.Bytes();
    ASSERT_TRUE(WriteFileBytes(folder.File("bank.sf2"), std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    ASSERT_TRUE(WriteFileBytes(folder.File("broken.sf2"), {'R', 'I', 'F', 'F', 0, 0, 0, 0}));

    std::string fault;
    auto first = SoundfontBankCache::Acquire(registry, folder.File("bank.sf2"), fault);
    // The default extension finds the same file.
    auto second = SoundfontBankCache::Acquire(registry, folder.File("bank"), fault);
    ASSERT_TRUE(first && second) << fault;
    EXPECT_EQ(first.get(), second.get());
    const std::weak_ptr<const CSoundfontBank> watched = first;
    first.reset();
    EXPECT_FALSE(watched.expired()) << "still held by the second";
    second.reset();
    EXPECT_TRUE(watched.expired()) << "freed with its last holder";
    EXPECT_TRUE(SoundfontBankCache::Acquire(registry, folder.File("bank.sf2"), fault)) << "and loaded again when named";

    EXPECT_FALSE(SoundfontBankCache::Acquire(registry, folder.File("missing.sf2"), fault));
    EXPECT_EQ(fault, "the file cannot be read");
    EXPECT_FALSE(SoundfontBankCache::Acquire(registry, folder.File("broken.sf2"), fault));
    EXPECT_EQ(fault, "not a RIFF file");
    ModuleRegistry::Release();
}

} // namespace
