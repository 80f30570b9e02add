#pragma once

// Public API
//   class EngineBlock
//       static constexpr int kDefaultLength = 96;
//       static constexpr int kMaxLength = 65536;
//       static int Length() noexcept;
//       static void SetLength(int samples);   // 1 to kMaxLength, else std::out_of_range

#include <atomic>

/// The engine block length B: every sample buffer of every unit holds exactly one block, so all
/// of them must agree on it. The audio master sets it from the host's block size when an engine
/// starts, before any buffer of that engine is created; buffers that exist keep the length they
/// were made with. It is process-wide, and atomic because plug-in instances may start engines
/// on different threads.
class EngineBlock {
public:
    static constexpr int kDefaultLength = 96;
    /// Far above any block a host hands out; a larger value is a fault of the caller, and
    /// refusing it keeps a buffer allocation sane.
    static constexpr int kMaxLength = 65536;

    static int Length() noexcept { return length_.load(std::memory_order_relaxed); }
    static void SetLength(int samples);

private:
    static inline std::atomic<int> length_{kDefaultLength};
};
