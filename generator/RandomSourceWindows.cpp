#include "RandomSource.h"

#include <windows.h>

#include <ntsecapi.h>

#include <algorithm>
#include <cstddef>

namespace {

// RtlGenRandom (advapi32's SystemFunction036) is the system's cryptographically strong generator
// on every Windows from XP to 11, the one rand_s, libsodium and the major browsers draw from.
// advapi32 is a KnownDLL the program imports at start anyway, whereas BCryptGenRandom would load
// bcrypt.dll and what it brings at window creation: several times the start-up cost under Wine.
void SystemRandom(std::span<std::uint8_t> bytes)
{
    // One call takes at most a ULONG's worth of bytes.
    constexpr std::size_t MaxChunk = static_cast<ULONG>(-1);
    while (!bytes.empty()) {
        const std::size_t chunk = std::min(bytes.size(), MaxChunk);
        if (!RtlGenRandom(bytes.data(), static_cast<ULONG>(chunk)))
            throw TRandomSourceError("RtlGenRandom failed");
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
