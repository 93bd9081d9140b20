#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

// Where the composer's random bytes come from. The program uses libsodium; tests script the bytes.
class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    virtual void Fill(std::span<std::uint8_t> bytes) = 0;
};

class TRandomSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operating system's cryptographically strong generator.
class TSystemRandomSource final : public TRandomSource {
public:
    // Makes libsodium ready (sodium_init); throws TRandomSourceError when it cannot be.
    TSystemRandomSource();
    void Fill(std::span<std::uint8_t> bytes) override;
};
