#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

/// A program run beside the host, whose standard output is gathered without ever waiting:
/// the user-interface thread polls it from its idle calls. The program is found on the PATH
/// and gets its arguments as they are, with no shell between. A process still running when
/// the object goes away is ended.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Whether `program` is an executable file in one of the PATH's folders.
    static bool IsOnPath(const std::string& program);

    /// Starts `arguments[0]` with the rest as its arguments; false when it could not be
    /// started. Ends a process this object runs already.
    bool Start(const std::vector<std::string>& arguments);
    /// Takes what the program wrote since the last call; answers true once it has ended,
    /// with its exit status in `status` (-1 when it ended by a signal; 0 when the host reaps
    /// its children itself, so that no status is left).
    bool Poll(int& status);
    bool IsRunning() const { return pid_ > 0; }
    /// Everything the program wrote so far.
    const std::string& Output() const { return output_; }
    /// Ends the program without waiting for its output.
    void Stop();

private:
    void ReadAvailable();
    void ClosePipe();

    pid_t pid_ = -1;
    int pipe_ = -1;
    std::string output_;
};
