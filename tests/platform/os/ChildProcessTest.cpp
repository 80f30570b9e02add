// A program run beside the host: found on the PATH, its output gathered by polling, its end
// and exit status seen without waiting, also in a host that lets the system reap children.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <thread>

#include "platform/os/ChildProcess.h"

namespace {

/// Polls until the program ends (or a while has passed); answers its status, or -2.
int WaitForEnd(ChildProcess& process) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = -2;
    while (!process.Poll(status) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

TEST(ChildProcess, GathersTheOutputAndTheExitStatusWithoutAShell) {
    EXPECT_TRUE(ChildProcess::IsOnPath("echo"));
    EXPECT_FALSE(ChildProcess::IsOnPath("no-such-program-anywhere"));
    EXPECT_FALSE(ChildProcess::IsOnPath("/bin/echo"));  // a name, never a path

    ChildProcess echo;
    ASSERT_TRUE(echo.Start({"echo", "a;b", "$HOME"}));  // no shell reads the arguments
    EXPECT_EQ(WaitForEnd(echo), 0);
    EXPECT_EQ(echo.Output(), "a;b $HOME\n");
    EXPECT_FALSE(echo.IsRunning());

    ChildProcess failing;
    ASSERT_TRUE(failing.Start({"false"}));
    EXPECT_EQ(WaitForEnd(failing), 1);
    ChildProcess missing;
    EXPECT_FALSE(missing.Start({"no-such-program-anywhere"}));
}

TEST(ChildProcess, AHostThatReapsItsChildrenStillGetsTheAnswer) {
    const auto previous = std::signal(SIGCHLD, SIG_IGN);
    ChildProcess echo;
    ASSERT_TRUE(echo.Start({"echo", "picked.wav"}));
    const int status = WaitForEnd(echo);
    std::signal(SIGCHLD, previous);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(echo.Output(), "picked.wav\n");
}

}  // namespace
