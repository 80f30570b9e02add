#pragma once
// Tiny SoundFont 2 banks written in code, for tests and fuzz seeds that need exact contents.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// Writes a SoundFont 2 bank from a few records. Generators are given in file order: an
/// instrument zone that plays a sample ends with generator 53, a preset zone that plays an
/// instrument ends with generator 41; a zone without its closing generator is a global one.
class SoundfontWriter {
public:
    struct Generator {
        std::uint16_t op;
        std::int16_t amount;
    };
    struct Sample {
        explicit Sample(std::string name = {}) : name(std::move(name)) {}

        std::string name;
        std::vector<std::int16_t> data;
        /// Loop points counted from the sample's first sample.
        std::uint32_t loopStart = 0;
        std::uint32_t loopEnd = 0;
        std::uint32_t sampleRate = 44100;
        std::uint8_t rootKey = 60;
        std::int8_t correction = 0;
        std::uint16_t link = 0;
        std::uint16_t type = 1;
    };
    struct Instrument {
        std::string name;
        std::vector<std::vector<Generator>> zones;
    };
    struct Preset {
        std::string name;
        std::uint16_t program = 0;
        std::uint16_t bank = 0;
        std::vector<std::vector<Generator>> zones;
    };

    /// A key or velocity range generator's amount.
    static std::int16_t Range(int low, int high) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    }

    /// The bank as an .sf2 file: each sample's data is followed by 46 silent samples, as
    /// banks store them.
    std::vector<unsigned char> Bytes() const;

    std::vector<Sample> samples;
    std::vector<Instrument> instruments;
    std::vector<Preset> presets;
};

/// A bank of one preset (bank 0, program 0) whose one instrument plays `sample` over every key,
/// with `zoneGenerators` before the sample generator.
SoundfontWriter OneSampleBank(const SoundfontWriter::Sample& sample,
                              std::vector<SoundfontWriter::Generator> zoneGenerators = {});
