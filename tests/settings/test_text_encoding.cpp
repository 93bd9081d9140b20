/*
 * Checks DecodeText and EncodeText against each other, from a file's raw bytes to an encoding plus
 * text without its byte-order mark, and back. UTF-16 is converted to and from UTF-8 and refused
 * when malformed, while the other two encodings carry their bytes through unchecked. Tables of
 * cases drive the tests, and each round trip hands the decoded encoding to EncodeText, which must
 * restore the mark from it.
 */
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct TDecodeCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    // Literals with a zero byte need the `s` suffix, since conversion from a plain `const char*`
    // stops at the first zero.
    std::string bytes;
    TTextEncoding encoding;
    // UTF-8 for the UTF-16 cases, otherwise the file's own bytes after any mark, even where they
    // are not valid UTF-8.
    std::string text;
};

class TextDecoding : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(TextDecoding, GivesTheTextAndEncodesBackToTheSameBytes)
{
    const TDecodeCase& c = GetParam();
    const auto decoded = DecodeText(c.bytes);
    // Stops here on a refusal, because the lines below dereference the optional.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->encoding, c.encoding);
    // For example, the UTF-16LE bytes 1D 04 are the unit 041D, which becomes D0 9D.
    EXPECT_EQ(decoded->text, c.text);
    EXPECT_EQ(EncodeText(decoded->encoding, decoded->text), c.bytes);
}

// Н is U+041D (UTF-8 D0 9D); U+1F511 is the surrogate pair D83D DD11 (UTF-8 F0 9F 94 91).
INSTANTIATE_TEST_SUITE_P(
    Cases, TextDecoding,
    ::testing::Values(TDecodeCase{"EmptyFile", "", TTextEncoding::SingleByte, ""},
                      TDecodeCase{"NoMarkIsSingleByteText", "; \xcd\xe0\r\n[Form]\nTop=1\xff\0"s,
                                  TTextEncoding::SingleByte, "; \xcd\xe0\r\n[Form]\nTop=1\xff\0"s},
                      TDecodeCase{"Utf8MarkIsDropped", "\xef\xbb\xbf[Form]\r\n", TTextEncoding::Utf8,
                                  "[Form]\r\n"},
                      TDecodeCase{"Utf8TextIsTakenByteForByte", "\xef\xbb\xbf[Form]\n\xff\xc0\n",
                                  TTextEncoding::Utf8, "[Form]\n\xff\xc0\n"},
                      TDecodeCase{"Utf8MarkOnly", "\xef\xbb\xbf", TTextEncoding::Utf8, ""},
                      TDecodeCase{"Utf16LeMarkOnly", "\xff\xfe", TTextEncoding::Utf16Le, ""},
                      TDecodeCase{"Utf16Le", "\xff\xfe[\0F\0]\0\r\0\n\0\x1d\x04=\0\x3d\xd8\x11\xdd\0\0"s,
                                  TTextEncoding::Utf16Le, "[F]\r\n\xd0\x9d=\xf0\x9f\x94\x91\0"s},
                      TDecodeCase{"Utf16Be", "\xfe\xff\0[\0F\0]\0\n\x04\x1d\0=\xd8\x3d\xdd\x11\0\0"s,
                                  TTextEncoding::Utf16Be, "[F]\n\xd0\x9d=\xf0\x9f\x94\x91\0"s},
                      TDecodeCase{"Utf16LeEdgesOfEachLength",
                                  "\xff\xfe\x7f\0\x80\0\xff\x07\0\x08\xff\xd7\0\xe0\xff\xff"
                                  "\0\xd8\0\xdc\xff\xdb\xff\xdf"s,
                                  TTextEncoding::Utf16Le,
                                  "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"
                                  "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds file bytes for TextNotDecoded but UTF-8 text for Utf16NotEncoded.
struct TBytesCase {
    const char* name;
    std::string bytes;
};

class TextNotDecoded : public ::testing::TestWithParam<TBytesCase> {};

TEST_P(TextNotDecoded, IsRefused)
{
    EXPECT_FALSE(DecodeText(GetParam().bytes).has_value());
}

// One bad unit refuses the whole input: in D83D D83D DD11 the last two units form a pair, yet the
// first stands alone. Literals are split before "A" because a hex escape would take it as another
// digit.
INSTANTIATE_TEST_SUITE_P(Cases, TextNotDecoded,
                         ::testing::Values(TBytesCase{"Utf16LeOddLength", "\xff\xfe[\0F\0]"s},
                                           TBytesCase{"Utf16BeOddLength", "\xfe\xff\0[\0"s},
                                           TBytesCase{"Utf16LeHighSurrogateAtTheEnd",
                                                      "\xff\xfe"
                                                      "A\0\x3d\xd8"s},
                                           TBytesCase{"Utf16LeHighSurrogateBeforeALetter",
                                                      "\xff\xfe\x3d\xd8"
                                                      "A\0"s},
                                           TBytesCase{"Utf16LeTwoHighSurrogates",
                                                      "\xff\xfe\x3d\xd8\x3d\xd8\x11\xdd"s},
                                           TBytesCase{"Utf16LeLowSurrogateFirst", "\xff\xfe\x11\xdd\x3d\xd8"s},
                                           TBytesCase{"Utf16BeLowSurrogateAlone", "\xfe\xff\0A\xdd\x11\0B"s}),
                         [](const auto& info) { return std::string(info.param.name); });

class Utf16NotEncoded : public ::testing::TestWithParam<TBytesCase> {};

TEST_P(Utf16NotEncoded, IsRefusedInBothByteOrders)
{
    EXPECT_FALSE(EncodeText(TTextEncoding::Utf16Le, GetParam().bytes).has_value());
    EXPECT_FALSE(EncodeText(TTextEncoding::Utf16Be, GetParam().bytes).has_value());
}

// Several cases sit one step outside the valid edges in the decoding table: E0 9F BF would be
// U+07FF, which fits in two bytes as DF BF, and F4 90 80 80 would be U+110000, just after F4 8F BF
// BF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16NotEncoded,
    ::testing::Values(TBytesCase{"OverlongNul", "A\xc0\x80"}, TBytesCase{"OverlongThreeBytes", "\xe0\x9f\xbf"},
                      TBytesCase{"OverlongFourBytes", "\xf0\x8f\xbf\xbf"},
                      TBytesCase{"EncodedSurrogate", "\xed\xa0\x80"},
                      TBytesCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80"}, TBytesCase{"CutShort", "\xd0"},
                      TBytesCase{"LeadBeforeALetter",
                                 "\xd0"
                                 "A"},
                      TBytesCase{"StrayContinuation", "\x9d"}, TBytesCase{"FiveByteForm", "\xf8\x88\x80\x80\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextEncoding, SingleByteAndUtf8TextsAreWrittenAsTheyAre)
{
    // D0 FF is malformed UTF-8, so this passes only if neither encoding validates its text.
    EXPECT_EQ(EncodeText(TTextEncoding::SingleByte, "\xd0\xff"), "\xd0\xff");
    EXPECT_EQ(EncodeText(TTextEncoding::Utf8, "\xd0\xff"), "\xef\xbb\xbf\xd0\xff");
}

}  // namespace
