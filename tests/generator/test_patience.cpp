// Waiting out another program that holds something, and no waiting once the program is told to end.
#include "Patience.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A wait for something that is let go on the third attempt; how many attempts it made, or 0 when it
// gave up.
int AttemptsUntilLetGo()
{
    int attempts = 0;
    return Patiently([&] { return ++attempts == 3; }, [] { return true; }) ? attempts : 0;
}

TEST(Patience, AHoldThatPassesIsWaitedOut)
{
    EXPECT_EQ(AttemptsUntilLetGo(), 3);
}

TEST(Patience, AFailureThatDoesNotPassIsAnsweredAtOnce)
{
    int attempts = 0;
    EXPECT_FALSE(Patiently([&] { return ++attempts == 3; }, [] { return false; }));
    EXPECT_EQ(attempts, 1);
}

// Told to end (a termination signal), the program makes no wait: each attempt is made once. That
// cannot be undone, so it runs in a process of its own, whose exit status is the attempts made.
TEST(Patience, AProgramToldToEndTriesOnceAndWaitsNoLonger)
{
    EXPECT_EXIT(
        {
            StopWaiting();
            int attempts = 0;
            const bool got = Patiently([&] { return ++attempts == 3; }, [] { return true; });
            std::exit(got ? 10 : attempts);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
