#include <gtest/gtest.h>

#include "engine/events/UMemberCall.h"

namespace {

struct Named {
    virtual ~Named() = default;
    int tag = 7;
};

struct Unit {
    virtual ~Unit() = default;
    virtual void Tick() noexcept { calls += 1; }
    int calls = 0;
};

/// The unit is a second base, so calls must adjust the object address, and Tick is virtual.
struct Module : Named, Unit {
    void Tick() noexcept override { calls += 10; }
    void Reset() noexcept { calls = 0; }
};

TEST(UMemberCall, CallsTheBoundMemberOnItsObject) {
    Module module;
    const UMemberCall tick(static_cast<Unit*>(&module), &Unit::Tick);
    tick();
    tick();
    EXPECT_EQ(module.calls, 20); // dispatched to the override
    EXPECT_EQ(tick.Object(), static_cast<Unit*>(&module));

    const UMemberCall reset(&module, &Module::Reset);
    reset();
    EXPECT_EQ(module.calls, 0);
    EXPECT_EQ(module.tag, 7);
}

TEST(UMemberCall, EmptyCallDoesNothing) {
    const UMemberCall nothing;
    nothing();
    EXPECT_EQ(nothing.Object(), nullptr);
}

} // namespace
