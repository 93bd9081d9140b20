#include "PasswordComposer.h"

#include "SecureWipe.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::u16string_view Digits = u"0123456789";
constexpr std::u16string_view LatinUpper = u"QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::u16string_view LatinLower = u"qwertyuiopasdfghjklzxcvbnm";
constexpr std::u16string_view RussianUpper = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
constexpr std::u16string_view RussianLower = u"йцукенгшщзхъфывапролджэячсмитьбю";

// Random bytes that are wiped when they go out of scope: they determine the password. On the stack:
// allocating them would cost more than the composer's own work on them.
class TSecretBytes {
public:
    TSecretBytes() = default;
    ~TSecretBytes() { SecureWipe(bytes_.data(), bytes_.size()); }
    TSecretBytes(const TSecretBytes&) = delete;
    TSecretBytes& operator=(const TSecretBytes&) = delete;
    std::span<std::uint8_t> first(std::size_t size) { return std::span(bytes_).first(size); }

private:
    std::array<std::uint8_t, MaxBytesPerDraw> bytes_;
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
    // The source's cost is mostly a fixed one per call, then one per 64-byte block of the Linux
    // kernel's generator. 50 characters from the 74-character pool need 58 bytes on average: with 6 spare
    // bytes the draw stays within one block and falls short for about one password in 50 (one in 24
    // from the 52-character pool, the most rejecting); a second, short draw for those costs less
    // than a second block for every password.
    constexpr std::size_t Margin = 6;
    const std::size_t limit = AcceptLimit(poolSize);
    return std::min((count * 256 + limit - 1) / limit + Margin, MaxBytesPerDraw);
}

void GeneratePassword(const TGeneratorOptions& options, int length, TRandomSource& source,
                      std::u16string& password)
{
    const std::u16string pool = BuildPool(options);
    if (pool.empty() || length <= 0)
        return;

    // Rejection sampling on single bytes: only bytes below the largest multiple of the pool size
    // are used, so every index is equally likely.
    const std::size_t poolSize = pool.size();
    const std::size_t limit = AcceptLimit(poolSize);
    const auto wanted = static_cast<std::size_t>(length);

    // Room for the whole password before its first character: the string never moves its
    // characters to a new buffer, which would leave a copy behind in the old one.
    password.reserve(wanted);
    TSecretBytes bytes;
    while (password.size() < wanted) {
        const std::span<std::uint8_t> draw = bytes.first(BytesPerDraw(poolSize, wanted - password.size()));
        source.Fill(draw);
        for (std::uint8_t byte : draw) {
            if (byte >= limit)
                continue;
            password.push_back(pool[byte % poolSize]);
            if (password.size() == wanted)
                break;
        }
    }
}
