#pragma once
// The thread that does an engine's disk work for its units, so that the audio thread never
// opens, reads, writes, closes or frees a file buffer.

#include <chrono>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

/// Disk work a unit hands to its engine's file worker. The audio thread feeds a task through
/// lock-free rings the task keeps itself; the worker empties them into files. When the worker
/// falls behind, the audio side finds a ring full or empty and goes on without waiting.
class FileTask {
public:
    virtual ~FileTask() = default;
    /// Worker thread: does whatever disk work is waiting; called every few milliseconds while
    /// the task is attached.
    virtual void Serve() noexcept = 0;
};

/// The file worker of one engine. Each engine has its own, so that an engine's tasks never
/// outlive its worker and a slow disk under one plug-in instance never delays another's
/// recordings. The thread starts with the first task, so engines without file modules run
/// none.
class FileWorker {
public:
    /// How often attached tasks are served: the rings the audio thread fills must hold at
    /// least this long of data.
    static constexpr std::chrono::milliseconds kInterval{5};

    FileWorker() = default;
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;
    /// Ends the thread; tasks still attached are no longer served.
    ~FileWorker();

    /// Serves the task from now on (not the audio thread). When no thread can be started the
    /// task is never served and its audio side drops what it cannot hold.
    void Attach(FileTask& task);
    /// Stops serving the task; once this returns the worker never calls it again, so the
    /// caller may finish the task's work itself (not the audio thread).
    void Detach(FileTask& task);

private:
    void Work();

    /// Guards the task list; held by the worker while it serves.
    std::mutex mutex_;
    std::vector<FileTask*> tasks_;
    std::binary_semaphore stop_{0};
    std::thread thread_;
};
