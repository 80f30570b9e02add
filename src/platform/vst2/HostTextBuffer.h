#pragma once
#include <cstddef>

#include "platform/vst2/Vst2.h"

/// Scratch space for a text that a plug-in operation answers the host with. The operation writes
/// into this buffer, which is larger than any text we produce; only what fits the host's buffer
/// is then copied out, so a long name can never overrun memory the host owns.
class HostTextBuffer {
public:
    /// What an operation may write, terminating zero included.
    static constexpr std::size_t kCapacity = 256;

    /// Lets `write` fill a fresh scratch buffer, copies the text to the host's `destination`
    /// cut to `size` bytes, and answers what `write` answered.
    template <class Write>
    static VstIntPtr answer(void* destination, std::size_t size, Write&& write) noexcept {
        HostTextBuffer text;
        const VstIntPtr result = write(text.text);
        text.copyTo(destination, size);
        return result;
    }

private:
    /// Copies the text into `destination` (ignored when null), cut so that it fills at most
    /// `size` bytes including its terminating zero.
    void copyTo(void* destination, std::size_t size) const noexcept;

    char text[kCapacity] = {};
};
