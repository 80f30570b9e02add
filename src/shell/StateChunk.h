#pragma once
// Writes and reads the patch's state as hosts keep it in song files and presets; a damaged chunk
// is refused whole and changes nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CContainer;
class generic_parameter;

/// The patch's state as a host keeps it in its song files and presets: the host parameters'
/// value texts in every program (a bank) or in the current one (a preset), with the program
/// names, keyed by each control's number (older chunks: by its name), so that a chunk still
/// finds its controls after the patch's parameter order changed.
///
/// A chunk comes from outside and is walked whole, every count checked against the bytes that
/// remain, before anything is applied: a damaged or hostile chunk changes nothing. Nothing of it
/// is kept but what the patch can take (names and values of its 128 programs), so a chunk of
/// millions of programs or parameters costs time in proportion to its length and no memory.
class StateChunk {
public:
    static constexpr std::int32_t kMagic = 852154;    // keys are control numbers
    static constexpr std::int32_t kOldMagic = 852218; // keys are names

    enum class Outcome {
        Applied,
        SomeMissing, // applied, but some stored parameters are not in the patch
        NotAChunk,   // an unknown magic: ignored without a word
        Damaged,     // truncated or inconsistent: nothing applied
    };

    /// `parameters` in host table order.
    static std::vector<std::uint8_t> Write(const CContainer& patch,
                                           const std::vector<generic_parameter*>& parameters,
                                           bool isPreset);
    static Outcome Read(CContainer& patch, const std::vector<generic_parameter*>& parameters,
                        std::span<const std::uint8_t> chunk, bool isPreset);
    /// Why Read would apply nothing of `chunk`, in words for the user (its outcome would be
    /// NotAChunk or Damaged); nothing when it is sound.
    static std::optional<std::string> Fault(std::span<const std::uint8_t> chunk);

    /// What the plug-in shows when a host hands it a damaged chunk, which it then ignores.
    static constexpr const char* kDamagedMessage = "The saved state is damaged and was not loaded.";
};
