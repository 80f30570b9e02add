#pragma once
// Builds and reads the program and bank preset files that hosts exchange.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

/// A preset file that cannot be used; what() is the text to show.
class PresetFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The program ("fxp") and bank ("fxb") preset files hosts exchange: a big-endian header, then
/// either a state chunk (the opaque forms: a program chunk in a program file, a bank chunk in a
/// bank file) or, for plug-ins that keep their state in parameters, the parameters' values (the
/// parameter forms: one program, or a bank of whole program records). Every patch of ours
/// writes the same plug-in ID, "Qrvl"; a hosted plug-in's files carry that plug-in's ID.
class PresetFile {
public:
    enum class Kind { Program, Bank };

    static constexpr std::uint32_t kQuorvelId = 0x5172766C; // "Qrvl"
    static constexpr std::size_t kProgramNameBytes = 28;
    static constexpr std::size_t kProgramNameChars = 20;
    static constexpr int kBankPrograms = 128;

    /// One program of a parameter form.
    struct Program {
        std::string name;
        std::vector<float> values;
        bool operator==(const Program&) const = default;
    };

    struct Contents {
        Kind kind;
        std::uint32_t pluginId;
        /// Whether the file holds a state chunk (else programs of parameter values).
        bool opaque = true;
        std::string programName; // a program file's only
        std::span<const std::uint8_t> chunk; // inside the bytes Parse read, valid as long as they are
        /// The parameter forms' programs: the one of a program file, every one of a bank.
        std::vector<Program> programs;
    };

    static std::vector<std::uint8_t> Build(Kind kind, std::span<const std::uint8_t> chunk,
                                           const std::string& programName, std::uint32_t pluginId = kQuorvelId);
    /// A parameter form: a program file of `programs[0]`, or a bank of all of them.
    static std::vector<std::uint8_t> BuildParameters(Kind kind, std::span<const Program> programs,
                                                     std::uint32_t pluginId);
    /// Reads a whole file; a file that is not a preset of either kind, or whose sizes do not
    /// agree with its length, is refused. The chunk is not copied: a bank may be large.
    static Contents Parse(std::span<const std::uint8_t> bytes);
    /// Whether a file with this plug-in ID may be loaded by patch memory with this preset ID.
    static bool Accepts(std::uint32_t fileId, std::uint32_t presetId) {
        return fileId == presetId || fileId == kQuorvelId || presetId == kQuorvelId;
    }
};
