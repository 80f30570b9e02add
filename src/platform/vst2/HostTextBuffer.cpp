#include "platform/vst2/HostTextBuffer.h"

#include <algorithm>
#include <cstring>

void HostTextBuffer::copyTo(void* destination, std::size_t size) const noexcept {
    if (!destination || size == 0) {
        return;
    }
    // strnlen keeps us inside the scratch even if an operation left it unterminated.
    const std::size_t length = strnlen(text, std::min(size, kCapacity) - 1);
    char* out = static_cast<char*>(destination);
    std::memcpy(out, text, length);
    out[length] = '\0';
}
