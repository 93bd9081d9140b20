#include "RandomSource.h"
#include "SystemLibrary.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstddef>

namespace {

void SystemRandom(std::span<std::uint8_t> bytes)
{
    // bcrypt.dll is not one of the KnownDLLs: loaded from the system folder rather than imported.
    static const auto GenRandom = SystemFunction<decltype(&BCryptGenRandom)>(L"bcrypt.dll", "BCryptGenRandom");
    if (!GenRandom)
        throw TRandomSourceError("BCryptGenRandom cannot be loaded from the system folder");
    // One call takes at most a ULONG's worth of bytes.
    constexpr std::size_t MaxChunk = static_cast<ULONG>(-1);
    while (!bytes.empty()) {
        const std::size_t chunk = std::min(bytes.size(), MaxChunk);
        if (!BCRYPT_SUCCESS(
                GenRandom(nullptr, bytes.data(), static_cast<ULONG>(chunk), BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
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
