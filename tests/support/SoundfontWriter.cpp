/*
 * Writes a SoundFont 2 bank in memory from lists of samples, instruments and presets. Each table
 * gathers in its own byte buffer, and a Layer counts bags and generators as it goes, so headers
 * and bags can name the index at which their entries begin. A closing record ends each table and
 * gives the last real entry its upper bound. The finished tables are then nested as chunks inside
 * lists, and those inside one RIFF body.
 */
#include "support/SoundfontWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Zero-valued points written after each sample, which SoundFont 2 asks for between samples.
constexpr std::uint32_t kPadding = 46;

class Bytes {
public:
    void U8(unsigned value) { bytes.push_back(static_cast<unsigned char>(value)); }
    // Low byte first, as RIFF wants: 0x1234 is written as 34 12.
    void U16(unsigned value) {
        U8(value & 0xFF);
        U8(value >> 8 & 0xFF);
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    // Copies exactly four characters and no terminator, so the code must have at least four.
    void Text(const char* code) { bytes.insert(bytes.end(), code, code + 4); }
    void Name(const std::string& name) {
        char field[20] = {};
        // At most 19 characters are copied, so the 20-byte field always ends in a zero and longer
        // names are cut.
        std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 19));
        bytes.insert(bytes.end(), field, field + 20);
    }
    void Chunk(const char* id, const Bytes& body) {
        Text(id);
        U32(static_cast<std::uint32_t>(body.bytes.size()));
        bytes.insert(bytes.end(), body.bytes.begin(), body.bytes.end());
        // An odd body gets a pad byte that the size leaves out: 3 bytes are written as size 3 and
        // 4 bytes of data.
        if (body.bytes.size() & 1) U8(0);
    }
    void List(const char* type, const Bytes& body) {
        Bytes list;
        // The type counts towards the list's size, so a body of 10 bytes gives 14.
        list.Text(type);
        list.bytes.insert(list.bytes.end(), body.bytes.begin(), body.bytes.end());
        Chunk("LIST", list);
    }
    std::vector<unsigned char> bytes;
};

/// The bag, generator and header chunks of one layer (presets or instruments).
struct Layer {
    Bytes bags, modulators, generators;
    unsigned bagCount = 0;
    unsigned generatorCount = 0;

    void AddZones(const std::vector<std::vector<SoundfontWriter::Generator>>& zones) {
        for (const auto& zone : zones) {
            // Written before the zone's own generators are counted: zones of 2 and 3 generators
            // start at 0 and 2, and Close then writes 5.
            bags.U16(generatorCount);
            bags.U16(0);
            ++bagCount;
            for (const auto& generator : zone) {
                generators.U16(generator.op);
                // Negative amounts keep their two's complement bits, so -1 becomes 0xFFFF.
                generators.U16(static_cast<std::uint16_t>(generator.amount));
                ++generatorCount;
            }
        }
    }
    void Close() {
        // bagCount is not raised for this closing bag, so the closing header's bag index points at
        // it.
        bags.U16(generatorCount);
        bags.U16(0);
        generators.U32(0);
        for (int i = 0; i < 10; ++i) modulators.U8(0);
    }
};

} // namespace

std::vector<unsigned char> SoundfontWriter::Bytes() const {
    ::Bytes smpl, shdr;
    // Counts sample points, not bytes: after a first sample of 100 points the next starts at 146.
    std::uint32_t at = 0;
    for (const Sample& sample : samples) {
        for (std::int16_t value : sample.data) smpl.U16(static_cast<std::uint16_t>(value));
        for (std::uint32_t i = 0; i < kPadding; ++i) smpl.U16(0);
        const auto length = static_cast<std::uint32_t>(sample.data.size());
        shdr.Name(sample.name);
        shdr.U32(at);
        shdr.U32(at + length);
        // Loop points are given relative to their own sample and stored relative to the whole
        // pool.
        shdr.U32(at + sample.loopStart);
        shdr.U32(at + sample.loopEnd);
        shdr.U32(sample.sampleRate);
        shdr.U8(sample.rootKey);
        shdr.U8(static_cast<std::uint8_t>(sample.correction));
        shdr.U16(sample.link);
        shdr.U16(sample.type);
        at += length + kPadding;
    }
    shdr.Name("EOS");
    // With the 20-byte name this makes 46 bytes, the same as a real sample header.
    for (int i = 0; i < 26; ++i) shdr.U8(0);

    Layer instrumentLayer, presetLayer;
    ::Bytes inst, phdr;
    for (const Instrument& instrument : instruments) {
        inst.Name(instrument.name);
        inst.U16(instrumentLayer.bagCount);
        instrumentLayer.AddZones(instrument.zones);
    }
    inst.Name("EOI");
    inst.U16(instrumentLayer.bagCount);
    instrumentLayer.Close();
    for (const Preset& preset : presets) {
        phdr.Name(preset.name);
        phdr.U16(preset.program);
        phdr.U16(preset.bank);
        phdr.U16(presetLayer.bagCount);
        for (int i = 0; i < 3; ++i) phdr.U32(0);
        presetLayer.AddZones(preset.zones);
    }
    phdr.Name("EOP");
    phdr.U16(0);
    phdr.U16(0);
    phdr.U16(presetLayer.bagCount);
    for (int i = 0; i < 3; ++i) phdr.U32(0);
    presetLayer.Close();

    ::Bytes info, sdta, pdta, body, file;
    ::Bytes version;
    version.U16(2);
    version.U16(1);
    info.Chunk("ifil", version);
    sdta.Chunk("smpl", smpl);
    pdta.Chunk("phdr", phdr);
    // The format fixes the order of these nine chunks.
    pdta.Chunk("pbag", presetLayer.bags);
    pdta.Chunk("pmod", presetLayer.modulators);
    pdta.Chunk("pgen", presetLayer.generators);
    pdta.Chunk("inst", inst);
    pdta.Chunk("ibag", instrumentLayer.bags);
    pdta.Chunk("imod", instrumentLayer.modulators);
    pdta.Chunk("igen", instrumentLayer.generators);
    pdta.Chunk("shdr", shdr);
    body.Text("sfbk");
    body.List("INFO", info);
    body.List("sdta", sdta);
    body.List("pdta", pdta);
    file.Text("RIFF");
    // Includes the "sfbk" code but not the eight bytes of "RIFF" and this size.
    file.U32(static_cast<std::uint32_t>(body.bytes.size()));
    file.bytes.insert(file.bytes.end(), body.bytes.begin(), body.bytes.end());
    return file.bytes;
}

SoundfontWriter OneSampleBank(const SoundfontWriter::Sample& sample,
                              std::vector<SoundfontWriter::Generator> zoneGenerators) {
    SoundfontWriter bank;
    bank.samples.push_back(sample);
    // Generator 53 names the sample by index and must end an instrument zone, so it follows the
    // caller's generators.
    zoneGenerators.push_back({53, 0});
    bank.instruments.push_back({"Instrument", {zoneGenerators}});
    // Generator 41 is its counterpart in a preset zone and names instrument 0.
    bank.presets.push_back({"Preset", 0, 0, {{{41, 0}}}});
    return bank;
}
