/*
 * Prints and keeps messages, and holds the process-wide sink as an atomic pointer that starts at a
 * static default. The pointer does not own its sink, so an installed one must be replaced before
 * it is destroyed.
 */
#include "platform/os/MessageSink.h"

#include <atomic>
#include <cstdio>

namespace {
MessageSink defaultSink;
std::atomic<MessageSink*> currentSink{&defaultSink};

// Bounded so that a patch that reports on every idle call cannot grow memory without end.
constexpr std::size_t kKeptTexts = 256;
}  // namespace

void MessageSink::Show(const std::string& text, MessageIcon icon) {
    // Indexed by MessageIcon, so the order must match the enum.
    static const char* const kPrefixes[] = {"", "warning: ", "error: "};
    std::fprintf(stderr, "%s%s\n", kPrefixes[static_cast<int>(icon)], text.c_str());
    std::lock_guard lock(mutex_);
    // At 256 texts the oldest makes room for the new one.
    if (texts_.size() == kKeptTexts) texts_.erase(texts_.begin());
    texts_.push_back(text);
}

std::vector<std::string> MessageSink::Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

void MessageSink::Clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
}

MessageSink& MessageSink::Current() { return *currentSink.load(std::memory_order_acquire); }

MessageSink* MessageSink::Install(MessageSink* sink) {
    return currentSink.exchange(sink != nullptr ? sink : &defaultSink, std::memory_order_acq_rel);
}
