#pragma once

// Public API
//   class PendingText
//       void Offer(const std::string& text);              // any thread; the newest offer wins
//       std::unique_ptr<std::string> Take() noexcept;     // audio thread; null when none waits
//       bool Waiting() const noexcept;

#include <atomic>
#include <memory>
#include <string>

/// A text handed from the user-interface thread to the audio thread. The offering thread makes
/// the copy; the taking thread gets the whole string by one atomic exchange, so it never
/// allocates and never sees a string being written. An offer not yet taken is replaced.
class PendingText {
public:
    PendingText() = default;
    PendingText(const PendingText&) = delete;
    PendingText& operator=(const PendingText&) = delete;
    ~PendingText() { delete text_.load(std::memory_order_acquire); }

    void Offer(const std::string& text) {
        delete text_.exchange(new std::string(text), std::memory_order_acq_rel);
    }
    std::unique_ptr<std::string> Take() noexcept {
        return std::unique_ptr<std::string>(text_.exchange(nullptr, std::memory_order_acq_rel));
    }
    bool Waiting() const noexcept { return text_.load(std::memory_order_acquire) != nullptr; }

private:
    std::atomic<std::string*> text_{nullptr};
};
