#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

// Where the composer's random bytes come from. The program uses the system's generator; tests
// script the bytes.
class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    virtual void Fill(std::span<std::uint8_t> bytes) = 0;
};

class TRandomSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operating system's cryptographically strong generator: libsodium on Linux, RtlGenRandom on
// Windows. There is no weaker fallback.
class TSystemRandomSource final : public TRandomSource {
public:
    // Makes the generator ready; throws TRandomSourceError when it cannot be.
    TSystemRandomSource();
    // Throws TRandomSourceError when the generator fails after all.
    void Fill(std::span<std::uint8_t> bytes) override;
};
