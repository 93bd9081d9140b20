#include "PasswordComposer.h"

#include <sodium.h>

#include <vector>

namespace {

constexpr std::u16string_view Digits = u"0123456789";
constexpr std::u16string_view LatinUpper = u"QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::u16string_view LatinLower = u"qwertyuiopasdfghjklzxcvbnm";
constexpr std::u16string_view RussianUpper = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
constexpr std::u16string_view RussianLower = u"йцукенгшщзхъфывапролджэячсмитьбю";

// Random bytes that are wiped when they go out of scope: they determine the password.
class TSecretBytes {
public:
    explicit TSecretBytes(std::size_t size) : bytes_(size) {}
    ~TSecretBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }
    TSecretBytes(const TSecretBytes&) = delete;
    TSecretBytes& operator=(const TSecretBytes&) = delete;
    std::span<std::uint8_t> span() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Bytes at or above this are rejected: below it every pool index has the same number of bytes.
std::size_t AcceptLimit(std::size_t poolSize)
{
    return 256 - 256 % poolSize;
}

}  // namespace

std::u16string BuildPool(const TGeneratorOptions& options)
{
    const auto on = [&](TBox box) { return options.Checked(box); };
    std::u16string pool;
    if (on(TBox::cb_Namber))
        pool += Digits;
    if (on(TBox::cb_LatinAlf) && on(TBox::cb_PropLat))
        pool += LatinUpper;
    if (on(TBox::cb_LatinAlf) && on(TBox::cb_StrochLat))
        pool += LatinLower;
    if (on(TBox::cb_RusAlf) && on(TBox::cb_PropRus))
        pool += RussianUpper;
    if (on(TBox::cb_RusAlf) && on(TBox::cb_StrochRus))
        pool += RussianLower;
    return pool;
}

std::size_t BytesPerDraw(std::size_t poolSize, std::size_t count)
{
    // With 8 spare bytes a 50-character password needs a second draw about once in 200 times from
    // the 74-character pool and once in 65 from the 52-character one (the most rejecting), and that
    // draw is short. A larger margin would make every draw ask for bytes that are almost never used.
    constexpr std::size_t Margin = 8;
    const std::size_t limit = AcceptLimit(poolSize);
    return (count * 256 + limit - 1) / limit + Margin;
}

std::u16string GeneratePassword(const TGeneratorOptions& options, int length, TRandomSource& source)
{
    const std::u16string pool = BuildPool(options);
    if (pool.empty() || length <= 0)
        return {};

    // Rejection sampling on single bytes: only bytes below the largest multiple of the pool size
    // are used, so every index is equally likely.
    const std::size_t poolSize = pool.size();
    const std::size_t limit = AcceptLimit(poolSize);
    const auto wanted = static_cast<std::size_t>(length);

    std::u16string password;
    password.reserve(wanted);
    // The first draw is the largest; a later one asks only for what is still missing.
    TSecretBytes bytes(BytesPerDraw(poolSize, wanted));
    while (password.size() < wanted) {
        const std::span<std::uint8_t> draw = bytes.span().first(BytesPerDraw(poolSize, wanted - password.size()));
        source.Fill(draw);
        for (std::uint8_t byte : draw) {
            if (byte >= limit)
                continue;
            password.push_back(pool[byte % poolSize]);
            if (password.size() == wanted)
                break;
        }
    }
    return password;
}
