#include "PasswordComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

constexpr std::u16string_view Digits = u"0123456789";
constexpr std::u16string_view LatinUpper = u"QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::u16string_view LatinLower = u"qwertyuiopasdfghjklzxcvbnm";
constexpr std::u16string_view RussianUpper = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
constexpr std::u16string_view RussianLower = u"йцукенгшщзхъфывапролджэячсмитьбю";

// A state with exactly the given boxes checked, as a stored file may leave it: each box is set and
// whatever the interlock rules changed besides is set back.
TGeneratorOptions Checked(std::initializer_list<TBox> boxes)
{
    TGeneratorOptions options;
    const auto wanted = [&](TBox box) { return std::find(boxes.begin(), boxes.end(), box) != boxes.end(); };
    for (TBox box : boxes)
        options.SetChecked(box, true);
    for (std::size_t i = 0; i < BoxCount; ++i)
        options.SetChecked(static_cast<TBox>(i), wanted(static_cast<TBox>(i)));
    for (std::size_t i = 0; i < BoxCount; ++i)
        EXPECT_EQ(options.Checked(static_cast<TBox>(i)), wanted(static_cast<TBox>(i))) << "box " << i;
    return options;
}

std::u16string Drawn(const TGeneratorOptions& options, int length, TRandomSource& source)
{
    std::u16string password;
    GeneratePassword(options, length, source, password);
    return password;
}

// Hands out the scripted bytes in order, and records how many each draw asked for.
class TScriptedSource : public TRandomSource {
public:
    explicit TScriptedSource(std::vector<std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
    void Fill(std::span<std::uint8_t> out) override
    {
        draws.push_back(out.size());
        for (auto& byte : out) {
            if (bytes_.empty())
                throw std::logic_error("script exhausted");
            byte = bytes_.front();
            bytes_.pop_front();
        }
    }
    std::vector<std::size_t> draws;

private:
    std::deque<std::uint8_t> bytes_;
};

// The real source, counting what the composer asks of it.
class TCountingSource : public TRandomSource {
public:
    void Fill(std::span<std::uint8_t> out) override
    {
        ++calls;
        bytes += out.size();
        real_.Fill(out);
    }
    long calls = 0;
    long bytes = 0;

private:
    TSystemRandomSource real_;
};

std::u16string Concat(std::initializer_list<std::u16string_view> parts)
{
    std::u16string s;
    for (auto part : parts)
        s += part;
    return s;
}

}  // namespace

TEST(BuildPool, TakesTheCheckedGroupsInTheirFixedOrder)
{
    using enum TBox;
    struct Case {
        std::initializer_list<TBox> checked;
        std::u16string pool;
    };
    const Case cases[] = {
        {{}, u""},
        {{cb_Namber}, Concat({Digits})},
        {{cb_LatinAlf, cb_StrochLat}, Concat({LatinLower})},
        {{cb_Namber, cb_LatinAlf, cb_PropLat, cb_StrochLat}, Concat({Digits, LatinUpper, LatinLower})},
        {{cb_Namber, cb_RusAlf, cb_PropRus, cb_StrochRus}, Concat({Digits, RussianUpper, RussianLower})},
        {{cb_RusAlf, cb_PropRus}, Concat({RussianUpper})},
        // Case boxes left checked under an unchecked alphabet add nothing.
        {{cb_Namber, cb_PropLat, cb_StrochLat, cb_PropRus, cb_StrochRus}, Concat({Digits})},
        {{cb_PropLat, cb_StrochLat, cb_AUtoCopyToClip}, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildPool(Checked(c.checked)), c.pool);
}

TEST(BuildPool, MaximumPoolsHoldSixtyTwoAndSeventyFourDistinctCharacters)
{
    using enum TBox;
    TGeneratorOptions options;
    options.SetChecked(cb_Namber, true);
    options.SetChecked(cb_LatinAlf, true);
    const std::u16string latin = BuildPool(options);
    EXPECT_EQ(std::set<char16_t>(latin.begin(), latin.end()).size(), 62u);
    options.SetChecked(cb_RusAlf, true);  // unchecks the Latin alphabet
    const std::u16string russian = BuildPool(options);
    EXPECT_EQ(russian.size(), 74u);
    EXPECT_EQ(std::set<char16_t>(russian.begin(), russian.end()).size(), 74u);
    EXPECT_EQ(russian.find_first_of(u"Ёё"), std::u16string::npos);
    EXPECT_EQ(russian.find_first_of(Concat({LatinUpper, LatinLower})), std::u16string::npos);
}

TEST(GeneratePassword, MapsEachAcceptedByteToThatPoolIndex)
{
    const TGeneratorOptions digits = Checked({TBox::cb_Namber});
    // Pool of 10: bytes 0..249 are used as byte % 10, 250..255 are skipped.
    std::vector<std::uint8_t> script = {7, 250, 255, 19, 249, 0};
    script.resize(BytesPerDraw(10, 4), 3);
    TScriptedSource source(script);
    EXPECT_EQ(Drawn(digits, 4, source), u"7990");
    EXPECT_EQ(source.draws, std::vector<std::size_t>{BytesPerDraw(10, 4)});
}

TEST(GeneratePassword, MapsIndicesIntoTheRussianPool)
{
    const TGeneratorOptions options = Checked({TBox::cb_Namber, TBox::cb_RusAlf, TBox::cb_PropRus, TBox::cb_StrochRus});
    // Pool of 74: bytes from 222 on are skipped; 73 is the last lower-case letter, 10 the first upper one.
    std::vector<std::uint8_t> script = {73, 222, 10, 74 + 42, 0};
    script.resize(BytesPerDraw(74, 4), 0);
    TScriptedSource source(script);
    EXPECT_EQ(Drawn(options, 4, source), u"юЙй0");
}

TEST(GeneratePassword, DrawsOnlyForTheMissingCharactersWhenTooManyBytesAreRejected)
{
    const TGeneratorOptions digits = Checked({TBox::cb_Namber});
    const std::size_t first = BytesPerDraw(10, 3);
    const std::size_t second = BytesPerDraw(10, 2);
    ASSERT_LT(second, first);
    std::vector<std::uint8_t> script(first - 1, 255);  // one accepted byte, the first draw's last
    script.insert(script.end(), {1, 2, 3});
    script.resize(first + second, 255);
    TScriptedSource source(script);
    EXPECT_EQ(Drawn(digits, 3, source), u"123");
    EXPECT_EQ(source.draws, (std::vector<std::size_t>{first, second}));
}

// The source's cost is mostly per call, then per byte: a password should take one draw of little
// more than its characters need. From the pools that reject the most bytes (52 characters: 48 of
// 256 byte values; 74: 34), a second draw stays the exception and the bytes drawn near the need.
TEST(GeneratePassword, DrawsLittleMoreThanThePasswordNeedsInOneCallAsARule)
{
    using enum TBox;
    for (const auto& options : {Checked({cb_LatinAlf, cb_PropLat, cb_StrochLat}),
                                Checked({cb_Namber, cb_RusAlf, cb_PropRus, cb_StrochRus})}) {
        const std::size_t poolSize = BuildPool(options).size();
        const double needed = MaxLength * 256.0 / double(256 - 256 % poolSize);
        TCountingSource source;
        const int passwords = 4000;
        for (int i = 0; i < passwords; ++i)
            Drawn(options, MaxLength, source);
        EXPECT_LT(source.calls, passwords * 110 / 100) << "pool of " << poolSize;
        EXPECT_LT(double(source.bytes) / passwords, needed + 16) << "pool of " << poolSize;
    }
}

// Characters left behind in a buffer the string let go of could never be wiped: from the first
// character to the last, the password stays in the buffer the caller handed in.
TEST(GeneratePassword, WritesEveryCharacterIntoOneBufferInPlace)
{
    // Every other byte rejected, so a long password takes several draws.
    class TWatchingSource : public TRandomSource {
    public:
        explicit TWatchingSource(const std::u16string& password) : password_(password) {}
        void Fill(std::span<std::uint8_t> out) override
        {
            buffers.insert(password_.data());
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = i % 2 ? 255 : std::uint8_t(i);
        }
        std::set<const char16_t*> buffers;

    private:
        const std::u16string& password_;
    };
    const TGeneratorOptions digits = Checked({TBox::cb_Namber});
    for (int length : {3, 7, 8, 50, 1000}) {
        std::u16string password;
        TWatchingSource source(password);
        GeneratePassword(digits, length, source, password);
        source.Fill({});
        EXPECT_EQ(source.buffers.size(), 1u) << "length " << length;
        EXPECT_EQ(password.size(), std::size_t(length));
    }
}

TEST(GeneratePassword, EmptyPoolGivesEmptyPasswordAndDrawsNothing)
{
    TScriptedSource source({});
    EXPECT_EQ(Drawn(Checked({TBox::cb_PropLat, TBox::cb_AUtoCopyToClip}), 10, source), u"");
    EXPECT_TRUE(source.draws.empty());
}

TEST(GeneratePassword, GivesExactlyTheLengthFromThePoolWithTheRealSource)
{
    TSystemRandomSource source;
    const TGeneratorOptions options = Checked({TBox::cb_Namber, TBox::cb_RusAlf, TBox::cb_PropRus, TBox::cb_StrochRus});
    const std::u16string pool = BuildPool(options);
    // 1000 characters take several draws.
    for (int length : {3, 10, 50, 1000}) {
        const std::u16string password = Drawn(options, length, source);
        ASSERT_EQ(password.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(password.find_first_not_of(pool), std::u16string::npos);
    }
}

// Over many draws every pool position must come up about equally often. A χ² statistic far above
// its degrees of freedom catches a biased or shifted index; the threshold is set so that a correct
// generator exceeds it with probability below 1e-6.
TEST(GeneratePassword, EveryPoolPositionIsEquallyLikely)
{
    TSystemRandomSource source;
    using enum TBox;
    for (const auto& options : {Checked({cb_Namber}), Checked({cb_Namber, cb_LatinAlf, cb_PropLat, cb_StrochLat}),
                                Checked({cb_Namber, cb_RusAlf, cb_PropRus, cb_StrochRus})}) {
        const std::u16string pool = BuildPool(options);
        std::vector<long> counts(pool.size());
        const int passwords = 4000;
        for (int i = 0; i < passwords; ++i)
            for (char16_t c : Drawn(options, MaxLength, source))
                ++counts[pool.find(c)];
        const double expected = double(passwords) * MaxLength / double(pool.size());
        double chi2 = 0;
        for (long n : counts)
            chi2 += (n - expected) * (n - expected) / expected;
        // For k degrees of freedom, k + 5.5·sqrt(2k) + 25 lies beyond the 1e-6 tail for k from 9 to 73.
        const double k = double(pool.size() - 1);
        EXPECT_LT(chi2, k + 5.5 * std::sqrt(2 * k) + 25) << "pool of " << pool.size();
    }
}
