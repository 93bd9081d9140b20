#pragma once
// Waiting out another program that holds something for a moment: the settings file a virus
// scanner, an indexer or a second copy of the program has open, the turn to write it in place, or
// the clipboard a clipboard manager is reading. The window does not answer meanwhile, so the wait
// is short, and only a failure that passes by itself is waited out; which failures do is each
// caller's to say. A program told to end stops waiting at once.

#include <atomic>
#include <chrono>
#include <thread>

inline constexpr std::chrono::milliseconds PatienceBudget{2000};
inline constexpr std::chrono::milliseconds PatienceStep{20};

namespace patience {
inline std::atomic<bool> stopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "StopWaiting is called from signal handlers");
}  // namespace patience

// The program has been told to end (SIGTERM, SIGHUP): from now on every wait gives up after its
// first attempt, so that nothing holds the end up. Safe in a signal handler.
inline void StopWaiting() noexcept
{
    patience::stopped.store(true, std::memory_order_relaxed);
}

inline bool WaitingStopped() noexcept
{
    return patience::stopped.load(std::memory_order_relaxed);
}

// Runs `attempt` until it succeeds, `worthWaiting` says its failure will not pass by itself, the
// budget is spent or the program is told to end. Both are called right after each other, so
// `worthWaiting` can look at what the attempt left behind.
template <typename TAttempt, typename TWorthWaiting>
bool Patiently(TAttempt attempt, TWorthWaiting worthWaiting)
{
    const auto deadline = std::chrono::steady_clock::now() + PatienceBudget;
    for (;;) {
        if (attempt())
            return true;
        if (!worthWaiting() || WaitingStopped() || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PatienceStep);
    }
}
