#pragma once
// The aligned, padded audio buffer of one engine block that connected units share instead of
// copying samples.

#include <cstddef>

/// One audio buffer of one engine block. Connected units share the block of the output instead
/// of copying samples, and modules process it in groups of four: hence the alignment and the
/// spare samples past the block, which a group that overhangs the end may touch harmlessly.
/// Not copyable: units hold pointers to the blocks they read.
class USampBlock {
public:
    static constexpr int kSpareSamples = 8;
    static constexpr std::size_t kAlignment = 16;

    /// A block of `length` samples (the engine block length), 1 ... EngineContext::kMaxBlockLength.
    explicit USampBlock(int length);
    USampBlock(const USampBlock&) = delete;
    USampBlock& operator=(const USampBlock&) = delete;
    virtual ~USampBlock();

    float* Buffer() const noexcept { return buffer_; }
    int Length() const noexcept { return length_; }

    /// Kept 0; carries no meaning.
    int reserved = 0;

    /// What an audio input without a connection reads: zeros, as long as any block. Shared by
    /// every engine in the process; nothing ever writes it.
    static const float* Silence() noexcept;

private:
    int length_;
    float* buffer_;
};
