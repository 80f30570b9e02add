#pragma once
// The text of one text plug of an external module, as the engine keeps it and as the library
// reads it.

#include <array>
#include <string>

/// The text of one text plug of an external module. The plug is bound to the engine-side text;
/// the library reads a zero-terminated copy of it through a char pointer of its own, which this
/// points at the copy. The copy has a fixed size, so a text never reaches the library longer
/// than it can take, and refreshing it never allocates on the audio thread.
class StringConversion {
public:
    /// The most characters of a text the library sees, before the terminating zero.
    static constexpr std::size_t kMaxLength = 999;

    StringConversion(int plugIndex, char** libraryPointer);
    /// A text a library hands over, read up to its terminator but never beyond `limit`
    /// characters, so a text without one cannot run away; empty for null.
    static std::string BoundedText(const char* text, std::size_t limit = kMaxLength);
    StringConversion(const StringConversion&) = delete;
    StringConversion& operator=(const StringConversion&) = delete;

    int PlugIndex() const noexcept { return plugIndex_; }
    /// The text the engine's plug is bound to.
    std::string& EngineText() noexcept { return engineText_; }
    /// The library's char pointer for the plug, as the library described it last.
    void SetLibraryPointer(char** libraryPointer) noexcept { libraryPointer_ = libraryPointer; }

    /// Copies the engine-side text (cut to kMaxLength characters) for the library and points
    /// the library's char pointer at the copy.
    void HandOver() noexcept;
    /// Takes a text the library sets: at most kMaxLength characters of it are read, so a text
    /// without a terminator cannot run away; then hands it over.
    void TakeFromLibrary(const char* text) noexcept;
    /// Points the library's char pointer at nothing: the copy is about to go.
    void Withdraw() noexcept;

private:
    int plugIndex_;
    char** libraryPointer_;
    std::string engineText_;
    std::array<char, kMaxLength + 1> copy_{};
};
