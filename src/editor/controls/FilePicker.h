#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/os/ChildProcess.h"

/// Asks the user for a file through a program of its own ("zenity --file-selection", when it
/// is on the PATH), so the host never waits: the answer is collected by polling from the
/// editor's idle calls.
class FilePicker {
public:
    /// `program` picks the file; tests give another one.
    explicit FilePicker(std::string program = "zenity") : program_(std::move(program)) {}

    /// Whether the picking program can be run at all.
    bool Available() const { return ChildProcess::IsOnPath(program_); }
    /// The whole command line for picking with `options` (the program's own, such as a title
    /// or a filter).
    std::vector<std::string> Arguments(const std::vector<std::string>& options) const;
    /// Starts picking; false when the program is missing or does not start.
    bool Start(const std::vector<std::string>& options);
    bool IsPicking() const { return process_ != nullptr && process_->IsRunning(); }
    /// Once the program has ended: true, with the chosen path, or an empty one when the user
    /// cancelled. False while it still runs or when nothing was started.
    bool Poll(std::string& path);
    /// Ends a picking still running, forgetting its answer.
    void Stop() { process_.reset(); }

private:
    std::string program_;
    std::unique_ptr<ChildProcess> process_;
};
