/*
 * Validates an engine's rate and block length and picks the lookup tables its units share.
 */
#include "engine/core/EngineContext.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/EngineHost.h"

EngineContext::EngineContext(EngineHost* host, float sampleRate, int blockLength)
    : host_(host), sampleRate_(sampleRate), blockLength_(blockLength) {
    if (blockLength < 1 || blockLength > kMaxBlockLength) {
        throw std::out_of_range("engine block length out of range: " + std::to_string(blockLength));
    }
    // The negated comparison also catches NaN; positive infinity passes it, so isfinite is needed
    // too.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) {
        throw std::out_of_range("sample rate out of range: " + std::to_string(sampleRate));
    }
    if (host_ == nullptr) ownTables_ = std::make_unique<LookupTableRegistry>();
}

LookupTableRegistry& EngineContext::LookupTables() const noexcept {
    // ownTables_ is filled exactly when host_ is null, so either branch has tables to return.
    return host_ ? host_->LookupTables() : *ownTables_;
}
