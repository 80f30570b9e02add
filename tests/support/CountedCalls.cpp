// Replaces every plain form of new and delete, and puts a counter in front of the C library's
// file functions. No header that declares the file functions is included here: their
// declarations carry attributes these definitions need not repeat.
#include "support/CountedCalls.h"

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>

#if defined(__GNUC__) && !defined(__clang__)
// The replacement below pairs malloc with free; g++ cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_SANITIZED 1
#endif
#endif

namespace counted {

thread_local bool counting = false;
long allocations = 0;
long frees = 0;
long fileCalls = 0;
thread_local long allocationsBeforeFailure = -1;

#ifdef QV_SANITIZED
bool FileCallsCounted() { return false; }
#else
bool FileCallsCounted() { return true; }
#endif

} // namespace counted

namespace {

void* CountedAllocation(std::size_t size) noexcept {
    if (counted::counting) ++counted::allocations;
    if (counted::allocationsBeforeFailure >= 0 && counted::allocationsBeforeFailure-- == 0) return nullptr;
    return std::malloc(size ? size : 1);
}

void CountedFree(void* p) noexcept {
    if (counted::counting && p) ++counted::frees;
    std::free(p);
}

} // namespace

// Every plain form is replaced together, so that whatever one form allocates another can free
// (the sanitizers check that allocation and release match).
void* operator new(std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

#ifndef QV_SANITIZED

namespace {

/// The definition the counter stands in front of.
template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void CountFileCall() {
    if (counted::counting) ++counted::fileCalls;
}

/// The mode argument of an open that creates a file.
unsigned ModeOf(int flags, va_list arguments) {
    constexpr int kCreate = 0100;        // O_CREAT
    constexpr int kTemporary = 020000000; // O_TMPFILE without O_DIRECTORY
    return (flags & kCreate) || (flags & kTemporary) == kTemporary ? va_arg(arguments, unsigned) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    CountFileCall();
    va_list arguments;
    va_start(arguments, flags);
    const unsigned mode = ModeOf(flags, arguments);
    va_end(arguments);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    CountFileCall();
    va_list arguments;
    va_start(arguments, flags);
    const unsigned mode = ModeOf(flags, arguments);
    va_end(arguments);
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    CountFileCall();
    va_list arguments;
    va_start(arguments, flags);
    const unsigned mode = ModeOf(flags, arguments);
    va_end(arguments);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

void* fopen(const char* path, const char* mode) {
    CountFileCall();
    static const auto next = Next<void* (*)(const char*, const char*)>("fopen");
    return next(path, mode);
}

void* fopen64(const char* path, const char* mode) {
    CountFileCall();
    static const auto next = Next<void* (*)(const char*, const char*)>("fopen64");
    return next(path, mode);
}

long read(int file, void* data, std::size_t size) {
    CountFileCall();
    static const auto next = Next<long (*)(int, void*, std::size_t)>("read");
    return next(file, data, size);
}

long write(int file, const void* data, std::size_t size) {
    CountFileCall();
    static const auto next = Next<long (*)(int, const void*, std::size_t)>("write");
    return next(file, data, size);
}

std::size_t fread(void* data, std::size_t size, std::size_t count, void* file) {
    CountFileCall();
    static const auto next = Next<std::size_t (*)(void*, std::size_t, std::size_t, void*)>("fread");
    return next(data, size, count, file);
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, void* file) {
    CountFileCall();
    static const auto next = Next<std::size_t (*)(const void*, std::size_t, std::size_t, void*)>("fwrite");
    return next(data, size, count, file);
}

int close(int file) {
    CountFileCall();
    static const auto next = Next<int (*)(int)>("close");
    return next(file);
}

int fclose(void* file) {
    CountFileCall();
    static const auto next = Next<int (*)(void*)>("fclose");
    return next(file);
}

} // extern "C"

#endif
