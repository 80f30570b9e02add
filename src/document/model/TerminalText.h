#pragma once
// The lines a text display module shows, kept with the module so that they outlive the
// panel's windows.

#include <deque>
#include <string>

/// The last lines of text a module printed. A text starting with "<" is a command rather than
/// a line: "<CLS>" clears the lines, any other command is ignored. Only the newest seven lines
/// are kept. Used on the user-interface thread only.
class TerminalText {
public:
    static constexpr std::size_t kMaxLines = 7;

    /// Takes one text (its trailing line break is not part of the line).
    void Append(std::string text);
    const std::deque<std::string>& Lines() const { return lines_; }

private:
    std::deque<std::string> lines_;
};
