#pragma once
// Counts what a thread asks of the heap and the file system while it says so: the test's own
// thread counts while it runs audio blocks, so that anything the audio side allocates, frees
// or does with files shows up, and other threads (a file worker) are left out.

namespace counted {

/// Set by a thread around the calls it wants counted.
extern thread_local bool counting;
extern long allocations;
extern long frees;
/// Opening, reading, writing and closing files, through the C library or the system.
extern long fileCalls;
/// Allocations of this thread that still succeed before one fails (-1: none fails).
extern thread_local long allocationsBeforeFailure;

/// Whether file calls are counted in this build: the sanitizers put their own wrappers around
/// the same functions, so sanitized builds count allocations and frees only.
bool FileCallsCounted();

} // namespace counted
