// Reads untrusted bytes as a SoundFont 2 bank and, when they are accepted, looks up every
// preset's zones over the keyboard and checks each zone's recording against the sample data, so
// that any read outside the bytes, any unbounded allocation or a zone that the load-time checks
// let through shows up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "document/soundfont/CSoundfontBank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string fault;
    const auto bank = CSoundfontBank::Load(std::span<const unsigned char>(data, size), fault);
    if (!bank) {
        if (fault.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    const std::size_t samples = bank->Samples().size();
    for (const SoundfontPreset& preset : bank->Presets()) {
        for (int key = 0; key < 128; key += 7) {
            for (int velocity : {1, 64, 127}) {
                const Jzone* zone = CSoundfontBank::FindZone(&preset, key, velocity);
                if (!zone) continue;
                const auto id = static_cast<std::uint16_t>(zone->Generator(53));
                if (id >= bank->SampleHeaders().size()) std::abort();
                const SampleHeader& header = bank->SampleHeaders()[id];
                if (header.IsRom()) continue;
                if (header.start > header.end || header.end > samples || header.loopEnd > samples) std::abort();
                if ((header.type & (SampleHeader::kLeft | SampleHeader::kRight)) &&
                    header.link >= bank->SampleHeaders().size()) {
                    std::abort();
                }
            }
        }
    }
    volatile std::size_t sink = bank->BankChoiceList().size() + bank->PatchChoiceList(0).size();
    (void)sink;
    return 0;
}
