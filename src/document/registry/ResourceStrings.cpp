/*
 * Answers texts from a small fixed table, searched in order.
 */
#include "document/registry/ResourceStrings.h"

#include <array>
#include <utility>

std::string ResourceString(int id) {
    static constexpr std::array<std::pair<int, const char*>, 5> table{{
        {0x8033, "Oscillator"},
        {0x8034, "Waveform"},
        {0x8035, "ADSR"},
        {0x8036, "Phase Dist Osc"},
        {0x8038, "Multistage Envelope"},
    }};
    // Ids may have gaps: 0x8037 has no row and so gets the empty text.
    for (const auto& [tableId, text] : table) {
        if (tableId == id) return text;
    }
    return {};
}
