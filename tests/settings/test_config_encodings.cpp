// Settings files that name their encoding with a byte-order mark, through LoadConfig and SaveConfig.
#include "SettingsTestSupport.h"

#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

// The texts here are ASCII and Cyrillic, all below U+0800.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::string WithUtf8Mark(std::u16string_view text)
{
    return "\xef\xbb\xbf" + Utf8(text);
}

std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xff);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

std::string Utf16Le(std::u16string_view text)
{
    return Utf16(text, false);
}

std::string Utf16Be(std::u16string_view text)
{
    return Utf16(text, true);
}

std::u16string Replaced(std::u16string text, std::u16string_view from, std::u16string_view to)
{
    for (auto at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A file with all fifteen keys holding what loading it leaves in the state, so that a save changes
// only the values the test changes. "[Form]" comes first, where a byte-order mark stands before it.
const std::u16string FullFile =
    u"[Form]\r\nTop=120\r\nLeft=80\r\n\r\n"
    u"; Настройки генератора\r\n[Другое]\r\nИмя=Пётр\r\n\r\n"
    u"[Checked]\r\nSpinEdit1=10\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\n"
    u"cb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n\r\n"
    u"[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";

struct TEncodingCase {
    const char* name;
    std::string (*encode)(std::u16string_view text);
    std::u16string_view lineEnd;
};

void PrintTo(const TEncodingCase& c, std::ostream* out)
{
    *out << c.name;
}

class EncodedFile : public TTempFolderTest, public ::testing::WithParamInterface<TEncodingCase> {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    // The text with the case's line ends, in the case's encoding.
    static std::string Bytes(const std::u16string& text)
    {
        return GetParam().encode(Replaced(text, u"\r\n", GetParam().lineEnd));
    }

    TGeneratorOptions options;
    TFakeWindow window;
    TRecordingReporter reporter;
};

TEST_P(EncodedFile, LoadsAndSavesOnlyTheChangedLine)
{
    const std::string before = Bytes(FullFile);
    WriteBytes(File(), before);
    LoadConfig(File(), options, window, reporter);
    EXPECT_EQ(window.top, 120);
    EXPECT_EQ(window.left, 80);

    SaveConfig(File(), options, window, reporter);
    EXPECT_EQ(ReadBytes(File()), before);

    window.top = 7;
    SaveConfig(File(), options, window, reporter);
    EXPECT_EQ(ReadBytes(File()), Bytes(Replaced(FullFile, u"Top=120", u"Top=7")));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_P(EncodedFile, MissingKeysAreAddedInTheFilesEncodingAndLineEnds)
{
    WriteBytes(File(), Bytes(u"[Form]\r\nTop=120\r\n"));
    LoadConfig(File(), options, window, reporter);
    EXPECT_EQ(window.top, 120);

    SaveConfig(File(), options, window, reporter);
    EXPECT_EQ(
        ReadBytes(File()),
        Bytes(u"[Form]\r\nTop=120\r\nLeft=50\r\n"
              u"[Checked]\r\nSpinEdit1=10\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\ncb_PropLat=1\r\n"
              u"cb_StrochLat=1\r\ncb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n"
              u"[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n"));
    EXPECT_TRUE(reporter.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedFile,
                         ::testing::Values(TEncodingCase{"Utf8MarkCrLf", WithUtf8Mark, u"\r\n"},
                                           TEncodingCase{"Utf8MarkLf", WithUtf8Mark, u"\n"},
                                           TEncodingCase{"Utf16LeCrLf", Utf16Le, u"\r\n"},
                                           TEncodingCase{"Utf16LeLf", Utf16Le, u"\n"},
                                           TEncodingCase{"Utf16BeCrLf", Utf16Be, u"\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TBrokenCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const TBrokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class BrokenUtf16File : public TTempFolderTest, public ::testing::WithParamInterface<TBrokenCase> {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    TGeneratorOptions options;
    TFakeWindow window;
    TRecordingReporter reporter;
};

// Reading such a file would lose what it holds, and writing it would turn it into something else:
// it is reported both ways and never touched.
TEST_P(BrokenUtf16File, IsReportedAtLoadAndSaveAndKeptAsItWas)
{
    const std::string& bytes = GetParam().bytes;
    WriteBytes(File(), bytes);
    window.top = 100;
    options.SetLength(30);

    LoadConfig(File(), options, window, reporter);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{ReadErrorText});
    EXPECT_EQ(window.top, 100);
    EXPECT_EQ(options.Length(), 30);

    reporter.messages.clear();
    SaveConfig(File(), options, window, reporter);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    EXPECT_EQ(ReadBytes(File()), bytes);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenUtf16File,
    ::testing::Values(TBrokenCase{"Utf16LeOddLength", Utf16Le(u"[Form]\r\nTop=1\r\n") + "\n"},
                      TBrokenCase{"Utf16BeOddLength", Utf16Be(u"[Form]\r\nTop=1\r\n") + "\0"s},
                      TBrokenCase{"Utf16LeUnpairedHighSurrogate",
                                  Utf16Le(u"[Form]\r\nTop=1\r\n; \xd83d\r\nLeft=2\r\n")},
                      TBrokenCase{"Utf16LeLowSurrogateAtTheEnd", Utf16Le(u"[Form]\r\nTop=1\r\n\xdd11")},
                      TBrokenCase{"Utf16BeUnpairedHighSurrogate", Utf16Be(u"[Form]\r\nTop=1\xd83d")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
