/*
 * Runs the picking program as a child process and turns its output into a path. Start launches it;
 * Poll then answers false until it has ended, and reports the ending once, because the process is
 * dropped with it.
 */
#include "editor/controls/FilePicker.h"

std::vector<std::string> FilePicker::Arguments(const std::vector<std::string>& options) const {
    std::vector<std::string> arguments{program_, "--file-selection"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

bool FilePicker::Start(const std::vector<std::string>& options) {
    Stop();
    if (!Available()) return false;
    process_ = std::make_unique<ChildProcess>();
    if (process_->Start(Arguments(options))) return true;
    process_.reset();
    return false;
}

bool FilePicker::Poll(std::string& path) {
    int status = 0;
    if (process_ == nullptr || !process_->Poll(status)) return false;
    path = process_->Output();
    process_.reset();
    // The program answers the path on one line; it answers nothing when the user cancels.
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // A failed exit or an answer of several lines counts as a cancel.
    if (status != 0 || path.find('\n') != std::string::npos) path.clear();
    return true;
}
