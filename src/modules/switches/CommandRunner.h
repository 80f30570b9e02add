#pragma once
// Runs a module's shell command on a thread of its own, so that the audio thread never waits for
// a process.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>

/// Runs a shell command on a thread of its own each time it is triggered, so that the audio
/// thread never waits for a process. One command runs at a time: triggers that arrive while it
/// runs are counted and give one more run when it ends. Each command runs through "/bin/sh -c"
/// with its text as the one argument, in the chosen folder; the folder is set for the child
/// only, so the host's current folder never changes. A command that fails is not reported.
///
/// The audio thread hands over the command text under a lock it only tries to take, and wakes
/// the thread through a semaphore, which neither blocks nor allocates.
class CommandRunner {
public:
    CommandRunner() = default;
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;
    ~CommandRunner();

    /// Starts the thread; commands run in `folder` ("" keeps the process's folder). A runner
    /// whose thread cannot be started runs nothing.
    void Start(const std::string& folder);
    /// Ends the thread; triggers not yet taken up are dropped. A command still running gets a
    /// second to end and is then terminated, with everything it started, so that stopping the
    /// sound (which the host waits for) never hangs on a command that does not end.
    void Stop();

    /// Takes `text` as the command to run from now on by swapping it with the one held, so
    /// that nothing is allocated. False, with `text` untouched, while the thread is reading
    /// the command: the caller offers it again later.
    bool OfferCommand(std::string& text) noexcept;
    /// Asks for one run of the command.
    void Trigger() noexcept;

private:
    void Work();
    /// Runs the command and waits for it to end.
    void Run(std::string& command);

    std::thread thread_;
    std::string folder_;
    std::mutex commandMutex_;
    std::string command_;
    std::atomic<std::uint32_t> triggers_{0};
    std::atomic<bool> stopping_{false};
    /// The process group of the command running now, or 0.
    std::atomic<int> runningGroup_{0};
    std::counting_semaphore<> wake_{0};
};
