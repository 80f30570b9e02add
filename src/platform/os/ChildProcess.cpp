#include "platform/os/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace {

/// More than any file path; output beyond it is dropped.
constexpr std::size_t kMaximumOutput = 64 * 1024;

}  // namespace

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::IsOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || program.empty() || program.find('/') != std::string::npos) return false;
    const std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool ChildProcess::Start(const std::vector<std::string>& arguments) {
    Stop();
    output_.clear();
    if (arguments.empty()) return false;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    // The child writes into the pipe, reads nothing, and gets a clear signal mask and the
    // default handling of a broken pipe, whatever the host set for itself.
    sigset_t none;
    sigset_t brokenPipe;
    sigemptyset(&none);
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    const bool ready = posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO) == 0 &&
                       posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                       posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                       posix_spawnattr_setsigdefault(&attributes, &brokenPipe) == 0 &&
                       posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const bool started = ready && posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (!started) {
        close(ends[0]);
        return false;
    }
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    pid_ = child;
    pipe_ = ends[0];
    return true;
}

void ChildProcess::ReadAvailable() {
    char buffer[4096];
    while (pipe_ >= 0) {
        const ssize_t got = read(pipe_, buffer, sizeof buffer);
        if (got > 0) {
            if (output_.size() < kMaximumOutput) output_.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            if (got == 0) ClosePipe();  // the program closed its output
            return;
        }
    }
}

void ChildProcess::ClosePipe() {
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
}

bool ChildProcess::Poll(int& status) {
    if (pid_ <= 0) return false;
    ReadAvailable();
    int raw = 0;
    const pid_t ended = waitpid(pid_, &raw, WNOHANG);
    if (ended == 0) return false;
    // A host that lets the system reap its children leaves no exit status to ask for: the
    // program has ended once its output has, and what it wrote is its answer.
    const bool reapedElsewhere = ended < 0 && errno == ECHILD;
    if (reapedElsewhere && pipe_ >= 0) return false;
    ReadAvailable();  // what it wrote just before it ended
    ClosePipe();
    pid_ = -1;
    if (reapedElsewhere) {
        status = 0;
    } else {
        status = ended > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return true;
}

void ChildProcess::Stop() {
    ClosePipe();
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaped at once if it ended on the request; else killed, which ends it at once, so that
    // no zombie is left behind.
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &raw, 0);
    }
    pid_ = -1;
}
