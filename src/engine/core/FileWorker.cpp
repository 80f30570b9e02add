/*
 * Runs one thread that serves the attached tasks in turn, pausing 5 ms between passes; one mutex
 * covers both the passes and changes to the list.
 */
#include "engine/core/FileWorker.h"

#include <algorithm>
#include <system_error>

FileWorker::~FileWorker() {
    if (thread_.joinable()) {
        // Wakes the worker from its timed wait at once; without it join would never return.
        stop_.release();
        thread_.join();
    }
}

void FileWorker::Attach(FileTask& task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(&task);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&FileWorker::Work, this);
        } catch (const std::system_error&) {
            // No thread to be had: the task's audio side drops what it cannot hold.
        }
    }
}

void FileWorker::Detach(FileTask& task) {
    // Waits out a running pass, so Serve must not call Attach or Detach: the mutex is not
    // recursive.
    std::lock_guard lock(mutex_);
    tasks_.erase(std::remove(tasks_.begin(), tasks_.end(), &task), tasks_.end());
}

void FileWorker::Work() {
    while (!stop_.try_acquire_for(kInterval)) {
        std::lock_guard lock(mutex_);
        for (FileTask* task : tasks_) task->Serve();
    }
}
