/*
 * Checks a requested block length before storing it, so a refused value throws and leaves the
 * earlier length in force.
 */
#include "engine/EngineBlock.h"

#include <stdexcept>
#include <string>

void EngineBlock::SetLength(int samples) {
    if (samples < 1 || samples > kMaxLength) {
        throw std::out_of_range("engine block length out of range: " + std::to_string(samples));
    }
    length_.store(samples, std::memory_order_relaxed);
}
