/*
 * Checks which observers a Notifier reaches, and in what order, when the list of observers changes
 * while it is being told. All observers write into one shared log, so its sequence shows the order
 * between them. Their react hook runs inside the notification, which lets a test subscribe,
 * unsubscribe or notify again from there. Destroying the notifier is itself a notification, sent
 * while its observers can still call it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/parameters/Notifier.h"
#include "document/parameters/ParameterTestSupport.h"

namespace {

using namespace parameters_test;

// Reduces the log to names, for tests where only who was told and in what order matters.
std::vector<std::string> Observers(const std::vector<Heard>& log) {
    std::vector<std::string> names;
    for (const Heard& h : log) {
        names.push_back(h.observer);
    }
    return names;
}

struct NotifierFixture : ::testing::Test {
    std::vector<Heard> log;
    LoggingObserver a{"a", log}, b{"b", log}, c{"c", log};
    Notifier notifier;  // after the observers: it goes first and still tells them so

    void SubscribeAll() {
        notifier.Subscribe(&a);
        notifier.Subscribe(&b);
        notifier.Subscribe(&c);
    }
};

TEST_F(NotifierFixture, TellsObserversInSubscriptionOrderOncePerObserver) {
    notifier.Subscribe(&b);
    notifier.Subscribe(&a);
    notifier.Subscribe(&b);  // already there: neither moved nor doubled
    notifier.Notify(NC_NAME_CHANGED, 42);
    EXPECT_EQ(log, (std::vector<Heard>{{"b", &notifier, 10, 42}, {"a", &notifier, 10, 42}}));

    log.clear();
    // Unlike a repeated Subscribe, leaving and joining again moves b to the end.
    notifier.Unsubscribe(&b);
    notifier.Subscribe(&b);
    notifier.Notify(NC_SKIN_CHANGED);
    EXPECT_EQ(Observers(log), (std::vector<std::string>{"a", "b"}));
}

// Removing an entry during the round must not shift b into the place already visited, or b would
// be skipped.
TEST_F(NotifierFixture, ObserverUnsubscribingItselfMidNotification) {
    SubscribeAll();
    a.react = [&] { notifier.Unsubscribe(&a); };
    notifier.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(Observers(log), (std::vector<std::string>{"a", "b", "c"}));

    log.clear();
    notifier.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(Observers(log), (std::vector<std::string>{"b", "c"}));
}

TEST_F(NotifierFixture, ObserverUnsubscribingOthersMidNotification) {
    SubscribeAll();
    // b removes one observer already told and one still waiting; the waiting one is not told.
    b.react = [&] {
        notifier.Unsubscribe(&a);
        // An observer may be destroyed once it has unsubscribed, so calling c later in this round
        // could reach a dead object.
        notifier.Unsubscribe(&c);
    };
    notifier.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(Observers(log), (std::vector<std::string>{"a", "b"}));

    log.clear();
    // b runs its hook again and removes observers that are no longer listed, which must do no
    // harm.
    notifier.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(Observers(log), (std::vector<std::string>{"b"}));
}

// The outer round covers only those subscribed when it began. The nested one starts after b
// joined, so it tells a and then b. Back in the outer round b is not told, which leaves three
// entries in the log and only one for b.
TEST_F(NotifierFixture, ObserverSubscribedMidNotificationHearsFromTheNextOneOn) {
    notifier.Subscribe(&a);
    a.react = [&] {
        a.react = nullptr;
        notifier.Subscribe(&b);
        notifier.Notify(NC_SKIN_CHANGED);  // nested: b is already listed for this one
    };
    notifier.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(log, (std::vector<Heard>{{"a", &notifier, NC_VALUE_CHANGED, 0},
                                       {"a", &notifier, NC_SKIN_CHANGED, 0},
                                       {"b", &notifier, NC_SKIN_CHANGED, 0}}));
}

TEST(NotifierDestruction, ObserversHearCode8AndMayUnsubscribeOnIt) {
    std::vector<Heard> log;
    LoggingObserver a{"a", log}, b{"b", log};
    auto notifier = std::make_unique<Notifier>();
    // Kept separately because reset clears the unique_ptr before it deletes the object, so the
    // hook could not reach the notifier through it.
    Notifier* address = notifier.get();
    notifier->Subscribe(&a);
    notifier->Subscribe(&b);
    a.react = [&] { address->Unsubscribe(&a); };
    notifier.reset();
    EXPECT_EQ(log, (std::vector<Heard>{{"a", address, NC_DESTROYED, 0}, {"b", address, NC_DESTROYED, 0}}));
}

}  // namespace
