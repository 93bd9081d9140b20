#pragma once
// Waiting out another program that holds something for a moment: the settings file a virus
// scanner, an indexer or a second copy of the program has open, or the clipboard a clipboard
// manager is reading. The window does not answer meanwhile, so the wait is short, and only a
// failure that passes by itself is waited out; which failures do is each caller's to say.

#include <chrono>
#include <thread>

inline constexpr std::chrono::milliseconds PatienceBudget{2000};
inline constexpr std::chrono::milliseconds PatienceStep{20};

// Runs `attempt` until it succeeds, `worthWaiting` says its failure will not pass by itself, or
// the budget is spent. Both are called right after each other, so `worthWaiting` can look at
// what the attempt left behind.
template <typename TAttempt, typename TWorthWaiting>
bool Patiently(TAttempt attempt, TWorthWaiting worthWaiting)
{
    const auto deadline = std::chrono::steady_clock::now() + PatienceBudget;
    for (;;) {
        if (attempt())
            return true;
        if (!worthWaiting() || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PatienceStep);
    }
}
