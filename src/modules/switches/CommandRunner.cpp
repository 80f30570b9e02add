#include "modules/switches/CommandRunner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>

extern char** environ;

CommandRunner::~CommandRunner() { Stop(); }

void CommandRunner::Start(const std::string& folder) {
    Stop();
    folder_ = folder;
    stopping_.store(false, std::memory_order_relaxed);
    triggers_.store(0, std::memory_order_relaxed);
    try {
        thread_ = std::thread(&CommandRunner::Work, this);
    } catch (const std::system_error&) {
        // No thread to be had: triggers are counted and never taken up.
    }
}

void CommandRunner::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    stopping_.store(true, std::memory_order_release);
    wake_.release();
    // A running command has a second to end; then it is asked to stop, and after half a
    // second more it is killed.
    for (int waited = 0; runningGroup_.load(std::memory_order_acquire) != 0; ++waited) {
        const int group = runningGroup_.load(std::memory_order_acquire);
        if (waited == 100 && group != 0) kill(-group, SIGTERM);
        if (waited == 150 && group != 0) kill(-group, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    thread_.join();
}

bool CommandRunner::OfferCommand(std::string& text) noexcept {
    std::unique_lock lock(commandMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    command_.swap(text);
    return true;
}

void CommandRunner::Trigger() noexcept {
    // Only the trigger that finds none waiting wakes the thread: the thread takes every
    // waiting trigger at once, so the semaphore never counts beyond one per run.
    if (triggers_.fetch_add(1, std::memory_order_acq_rel) == 0) {
        wake_.release();
    }
}

void CommandRunner::Work() {
    for (;;) {
        wake_.acquire();
        if (stopping_.load(std::memory_order_acquire)) {
            return;
        }
        if (triggers_.exchange(0, std::memory_order_acq_rel) == 0) {
            continue;
        }
        std::string command;
        {
            std::lock_guard lock(commandMutex_);
            command = command_;
        }
        if (!command.empty() && !stopping_.load(std::memory_order_acquire)) {
            Run(command);
        }
    }
}

void CommandRunner::Run(std::string& command) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return;
    }
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return;
    }
    // The child gets the standard streams but none of the host's other files, a clear signal
    // mask, and the default handling of a broken pipe, whatever the host set for itself.
    bool ready = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    if (!folder_.empty()) {
        ready = ready && posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str()) == 0;
    }
    sigset_t none;
    sigset_t brokenPipe;
    sigemptyset(&none);
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    ready = ready && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &brokenPipe) == 0 &&
            posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                      POSIX_SPAWN_SETPGROUP) == 0;
    if (ready) {
        char shell[] = "sh";
        char option[] = "-c";
        char* arguments[] = {shell, option, command.data(), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, "/bin/sh", &actions, &attributes, arguments, environ) == 0) {
            // The command leads a process group of its own, so that stopping can end all of it.
            runningGroup_.store(child, std::memory_order_release);
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            runningGroup_.store(0, std::memory_order_release);
        }
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}
