/*
 * Allocates the zeroed sample buffers and holds the one shared block of zeros.
 */
#include "engine/core/USampBlock.h"

#include <algorithm>
#include <new>

#include "engine/core/EngineContext.h"

// length_ has to be declared before buffer_, whose size is computed from it: 64 samples allocate
// 72 floats.
USampBlock::USampBlock(int length)
    : length_(length),
      buffer_(static_cast<float*>(::operator new(
          sizeof(float) * static_cast<std::size_t>(length_ + kSpareSamples),
          std::align_val_t{kAlignment}))) {
    std::fill_n(buffer_, length_ + kSpareSamples, 0.0f);
}

USampBlock::~USampBlock() {
    ::operator delete(buffer_, std::align_val_t{kAlignment});
}

const float* USampBlock::Silence() noexcept {
    alignas(kAlignment) static const float zeros[EngineContext::kMaxBlockLength + kSpareSamples] = {};
    return zeros;
}
