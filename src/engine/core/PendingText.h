#pragma once
#include <atomic>
#include <string>

/// A text handed from the user-interface thread to the audio thread. The offering thread makes
/// the copy; the taking thread swaps the whole string into the one it holds, so it neither
/// allocates nor frees: the string it gave up goes back to the offering thread, which frees it
/// at its next offer. An offer not yet taken is replaced by a newer one.
class PendingText {
public:
    PendingText() = default;
    PendingText(const PendingText&) = delete;
    PendingText& operator=(const PendingText&) = delete;
    ~PendingText();

    /// Frees the strings the taking side gave back, then publishes a copy of `text` (one
    /// offering thread at a time).
    void Offer(const std::string& text);
    /// Swaps the newest offer into `held` (audio thread); false, and `held` unchanged, when none
    /// waits.
    bool TakeInto(std::string& held) noexcept;

private:
    struct Node {
        std::string text;
        Node* next = nullptr;
    };
    static void DeleteChain(Node* node) noexcept;

    std::atomic<Node*> offered_{nullptr};
    /// Given back by the taking side, waiting to be freed by the offering side.
    std::atomic<Node*> returned_{nullptr};
};
