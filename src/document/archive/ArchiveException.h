#pragma once
// The one error type of archive loads and stores, with a fixed cause code that messages and logs
// show.

#include <exception>
#include <string>

// The numbers are part of the patch format's error reporting (messages and logs show them),
// so they are fixed and not contiguous.
enum class ArchiveError {
    Generic = 1,    // malformed data that fits no other cause (oversized string, nesting too deep, I/O)
    EndOfFile = 3,  // fewer bytes left than a value, string or block needs
    BadIndex = 5,   // object or class index not in the table, table overflow, broken ownership
    BadClass = 6,   // unknown or overlong class name, object not of the required class
    BadSchema = 7,  // stored schema of a non-versionable class differs from ours
};

// Every stream error ends the whole load or store; one exception type carrying the code lets the
// caller discard what was built and report the cause without knowing where it was raised.
class ArchiveException : public std::exception {
public:
    ArchiveException(ArchiveError code, std::string detail);

    ArchiveError code() const noexcept { return code_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    ArchiveError code_;
    std::string message_;
};
