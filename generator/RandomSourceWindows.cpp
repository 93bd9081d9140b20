#include "RandomSource.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstddef>

namespace {

void SystemRandom(std::span<std::uint8_t> bytes)
{
    // One call takes at most a ULONG's worth of bytes.
    constexpr std::size_t MaxChunk = static_cast<ULONG>(-1);
    while (!bytes.empty()) {
        const std::size_t chunk = std::min(bytes.size(), MaxChunk);
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(chunk),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            throw TRandomSourceError("BCryptGenRandom failed");
        bytes = bytes.subspan(chunk);
    }
}

}  // namespace

TSystemRandomSource::TSystemRandomSource()
{
    // The system's generator needs no set-up; one draw shows it answers before any password is asked for.
    std::uint8_t probe[1];
    SystemRandom(probe);
}

void TSystemRandomSource::Fill(std::span<std::uint8_t> bytes)
{
    SystemRandom(bytes);
}
