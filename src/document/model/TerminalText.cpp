/*
 * Keeps the newest kMaxLines lines; text starting with an angle bracket is never kept, and only
 * CLS acts, clearing them.
 */
#include "document/model/TerminalText.h"

void TerminalText::Append(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty() && text.front() == '<') {
        if (text == "<CLS>") lines_.clear();
        return;
    }
    lines_.push_back(std::move(text));
    if (lines_.size() > kMaxLines) lines_.pop_front();
}
