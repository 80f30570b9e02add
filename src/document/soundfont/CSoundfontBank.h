#pragma once
// A SoundFont 2 bank in memory: its sample data and its presets, each expanded into the flat
// zones that answer a note.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// One playable zone: the 60 generator values of an instrument zone with the instrument's
/// global defaults applied and the preset's key and velocity ranges narrowed in.
struct Jzone {
    static constexpr int kGenerators = 60;
    std::array<std::int16_t, kGenerators> generators{};

    /// Generator `number`; a number outside the table reads generator 0.
    std::int16_t Generator(int number) const noexcept {
        return generators[static_cast<std::size_t>(number >= 0 && number < kGenerators ? number : 0)];
    }
    /// Whether the zone's key range (generator 43) and velocity range (44) hold the note.
    bool Answers(int key, int velocity) const noexcept;
};

/// The header of one recording in the sample data. Positions count 16-bit samples.
struct SampleHeader {
    static constexpr std::uint16_t kMono = 1;
    static constexpr std::uint16_t kRight = 2;
    static constexpr std::uint16_t kLeft = 4;
    static constexpr std::uint16_t kRom = 0x8000;

    std::string name;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    std::uint32_t sampleRate = 0;
    std::uint8_t rootKey = 60;
    std::int8_t correction = 0;
    std::uint16_t link = 0;
    std::uint16_t type = kMono;

    bool IsRom() const noexcept { return (type & kRom) != 0; }
};

/// A preset with its zones, merged when the bank loads so that choosing a program or playing a
/// note never builds anything.
struct SoundfontPreset {
    std::string name;
    int program = 0;
    int bank = 0;
    std::vector<Jzone> zones;
};

/// A loaded SoundFont 2 bank. It never changes after loading, so any number of units on any
/// thread may read it at once. Every index and position in the file is checked while loading:
/// a bank that would make a reader step outside its data is refused instead.
class CSoundfontBank {
public:
    /// Loads a bank from the bytes of an .sf2 file; null with `fault` naming the first
    /// problem found when the bytes are not a usable bank.
    static std::unique_ptr<CSoundfontBank> Load(std::span<const unsigned char> bytes, std::string& fault);

    /// The first preset with this bank and program number, or null.
    const SoundfontPreset* FindPreset(int bank, int program) const noexcept;
    /// The last zone of the preset that answers the key and velocity, or null (also for no
    /// preset).
    static const Jzone* FindZone(const SoundfontPreset* preset, int key, int velocity) noexcept;

    /// 0 when the preset plays a sample held in memory, 2 when it names only ROM samples, 1
    /// when there is no such preset or it names no sample.
    int PresetState(int bank, int program) const noexcept;
    /// Whether any preset of the bank plays a sample held in memory.
    bool BankUsable(int bank) const noexcept;
    /// The name of the preset, or an empty text when there is none.
    std::string PresetName(int bank, int program) const;
    /// The choices of a "Bank" plug: every usable bank number 0 to 128, else bank 0.
    std::string BankChoiceList() const;
    /// The choices of a "Patch" plug: every playable program 0 to 127 of the bank by name.
    std::string PatchChoiceList(int bank) const;

    const std::vector<std::int16_t>& Samples() const noexcept { return samples_; }
    const std::vector<SampleHeader>& SampleHeaders() const noexcept { return sampleHeaders_; }
    const std::vector<SoundfontPreset>& Presets() const noexcept { return presets_; }

private:
    class Loader;

    std::vector<std::int16_t> samples_;
    std::vector<SampleHeader> sampleHeaders_;
    std::vector<SoundfontPreset> presets_;
};
