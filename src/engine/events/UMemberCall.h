#pragma once
// A member function call bound to its object without a heap allocation, so that deferred calls
// can travel in event records on the audio thread.

#include <cstring>

/// A member function without arguments bound to its object, kept by value. Deferred calls
/// travel in event records on the audio thread, where a std::function could allocate; this
/// stores the member pointer's bytes in place and calls it through a function made for the
/// object's class, so it needs no heap and no common base class of the objects.
class UMemberCall {
public:
    UMemberCall() noexcept = default;

    template <class T>
    UMemberCall(T* object, void (T::*function)()) noexcept
        : object_(object), invoke_(&InvokeAs<T>) {
        static_assert(sizeof function <= sizeof function_, "member pointer does not fit");
        std::memcpy(function_, &function, sizeof function);
    }

    /// The bound function must not throw: it runs on the audio thread.
    void operator()() const noexcept {
        if (invoke_) {
            invoke_(object_, function_);
        }
    }

    /// The object the call was bound to, as a pointer to the class of the member function.
    void* Object() const noexcept { return object_; }

private:
    using Invoker = void (*)(void* object, const unsigned char* function);

    template <class T>
    static void InvokeAs(void* object, const unsigned char* function) {
        void (T::*member)();
        std::memcpy(&member, function, sizeof member);
        (static_cast<T*>(object)->*member)();
    }

    void* object_ = nullptr;
    Invoker invoke_ = nullptr;
    alignas(void*) unsigned char function_[2 * sizeof(void*)] = {};
};
