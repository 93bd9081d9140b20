#include "PasswordComposer.h"

#include "SecureWipe.h"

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
    ~TSecretBytes() { SecureWipe(bytes_.data(), bytes_.size()); }
    TSecretBytes(const TSecretBytes&) = delete;
    TSecretBytes& operator=(const TSecretBytes&) = delete;
    std::span<std::uint8_t> span() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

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

std::u16string GeneratePassword(const TGeneratorOptions& options, int length, TRandomSource& source)
{
    const std::u16string pool = BuildPool(options);
    if (pool.empty() || length <= 0)
        return {};

    // Rejection sampling on single bytes: only bytes below the largest multiple of the pool size
    // are used, so every index is equally likely. A pool holds at most 74 characters, so at least
    // 222 of 256 byte values are kept, and twice the length plus a margin almost always suffices
    // for one draw from the source.
    const unsigned poolSize = static_cast<unsigned>(pool.size());
    const unsigned limit = 256 - 256 % poolSize;
    const auto wanted = static_cast<std::size_t>(length);

    std::u16string password;
    password.reserve(wanted);
    TSecretBytes bytes(2 * wanted + 16);
    while (password.size() < wanted) {
        source.Fill(bytes.span());
        for (std::uint8_t byte : bytes.span()) {
            if (byte >= limit)
                continue;
            password.push_back(pool[byte % poolSize]);
            if (password.size() == wanted)
                break;
        }
    }
    return password;
}
