#include "RandomSource.h"

#include <sodium.h>

TSystemRandomSource::TSystemRandomSource()
{
    // 0: made ready now, 1: already ready; -1: no strong source, and there is no weaker fallback.
    if (sodium_init() < 0)
        throw TRandomSourceError("libsodium could not be initialised");
}

void TSystemRandomSource::Fill(std::span<std::uint8_t> bytes)
{
    randombytes_buf(bytes.data(), bytes.size());
}
