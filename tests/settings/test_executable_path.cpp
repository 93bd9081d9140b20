#include "ExecutablePath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TPathCase {
    const char8_t* executable;
    const char8_t* settings;
};

// UTF-8 in plain chars: Debian's prebuilt GoogleTest cannot print a std::u8string.
std::string Utf8(const std::u8string& text)
{
    return std::string(text.begin(), text.end());
}

}  // namespace

// Paths are given as UTF-8 and compared as UTF-8: on Windows they are held as UTF-16, and a folder
// name outside the ANSI code page (Cyrillic in a Western locale, Greek, CJK) comes back as '?' if
// anything narrows it on the way. On Linux a backslash is an ordinary character, so the Windows
// paths are one file name there, with the same result.
TEST(SettingsPathFor, ReplacesOrAppendsTheExtensionKeepingTheFolder)
{
    const TPathCase cases[] = {
        {u8"build/passgen", u8"build/passgen.INI"},
        {u8"/opt/pass.gen/passgen", u8"/opt/pass.gen/passgen.INI"},
        {u8"C/passgen.exe", u8"C/passgen.INI"},
        {u8"passgen.tar.gz", u8"passgen.tar.INI"},
        {u8"/home/user/Генератор/passgen", u8"/home/user/Генератор/passgen.INI"},
        {u8"C:\\Program Files\\Генератор\\passgen.exe", u8"C:\\Program Files\\Генератор\\passgen.INI"},
        {u8"D:\\Εργαλεία\\Γεννήτρια.exe", u8"D:\\Εργαλεία\\Γεννήτρια.INI"},
        {u8"C:\\Users\\用户\\密码生成器\\passgen.exe", u8"C:\\Users\\用户\\密码生成器\\passgen.INI"},
    };
    for (const TPathCase& c : cases) {
        SCOPED_TRACE(Utf8(c.executable));
        EXPECT_EQ(Utf8(SettingsPathFor(std::filesystem::path(c.executable)).u8string()), Utf8(c.settings));
    }
}

TEST(ExecutablePath, IsThisTestProgramsOwnFile)
{
    const std::filesystem::path self = ExecutablePath();
    EXPECT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), std::filesystem::path(TEST_EXECUTABLE_NAME));
    EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self;
}
