/*
 * Keeps an engine string and a fixed buffer in step: each hand-over copies the string into the
 * buffer and points the library at it.
 */
#include "modules/external/StringConversion.h"

#include <algorithm>
#include <cstring>

StringConversion::StringConversion(int plugIndex, char** libraryPointer)
    : plugIndex_(plugIndex), libraryPointer_(libraryPointer) {
    // A text the library sets then fits without allocating on the audio thread.
    engineText_.reserve(kMaxLength);
}

std::string StringConversion::BoundedText(const char* text, std::size_t limit) {
    return text != nullptr ? std::string(text, strnlen(text, limit)) : std::string();
}

void StringConversion::HandOver() noexcept {
    // The plug's string can grow beyond the buffer, so the cut is made here and leaves room for
    // the zero.
    const std::size_t length = std::min(engineText_.size(), kMaxLength);
    std::memcpy(copy_.data(), engineText_.data(), length);
    copy_[length] = '\0';
    if (libraryPointer_ != nullptr) *libraryPointer_ = copy_.data();
}

void StringConversion::TakeFromLibrary(const char* text) noexcept {
    const std::size_t length = text != nullptr ? strnlen(text, kMaxLength) : 0;
    // Stored before `HandOver` rewrites the buffer, so a library may pass back the very pointer it
    // was given.
    engineText_.assign(text != nullptr ? text : "", length);
    HandOver();
}

void StringConversion::Withdraw() noexcept {
    if (libraryPointer_ != nullptr) *libraryPointer_ = nullptr;
}
