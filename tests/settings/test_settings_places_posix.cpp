// Where a Linux user's own settings file and a site's defaults are, and the system's words for a
// failure in the user's language.
#include "FileAccess.h"
#include "SettingsFiles.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace {

// Sets environment variables for one test and puts back what was there.
class TEnvironment {
public:
    ~TEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct TUserPathCase {
    const char* name;
    const char* xdgConfigHome;  // null: unset
    const char* home;
    const char* file;
};

void PrintTo(const TUserPathCase& path, std::ostream* out)
{
    *out << path.name;
}

class UserSettingsPathLinux : public ::testing::TestWithParam<TUserPathCase> {};

TEST_P(UserSettingsPathLinux, FollowsTheXdgBaseDirectoryRules)
{
    TEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", GetParam().xdgConfigHome);
    environment.Set("HOME", GetParam().home);
    EXPECT_EQ(UserSettingsPath(), std::filesystem::path(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserSettingsPathLinux,
    ::testing::Values(TUserPathCase{"XdgConfigHome", "/srv/cfg", "/home/anna", "/srv/cfg/passgen/passgen.INI"},
                      TUserPathCase{"Unset", nullptr, "/home/anna", "/home/anna/.config/passgen/passgen.INI"},
                      TUserPathCase{"Empty", "", "/home/anna", "/home/anna/.config/passgen/passgen.INI"},
                      TUserPathCase{"Relative", "cfg", "/home/anna", "/home/anna/.config/passgen/passgen.INI"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without $HOME the user database names the home folder.
TEST(UserSettingsPathLinux, WithoutHomeUsesTheUsersHomeFolder)
{
    TEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("HOME", nullptr);
    const std::filesystem::path file = UserSettingsPath();
    EXPECT_TRUE(file.is_absolute()) << file;
    EXPECT_EQ(file.parent_path().parent_path().filename(), ".config") << file;
}

struct TSitePathCase {
    const char* name;
    const char* xdgConfigDirs;  // "<>" stands for the test's folder
    const char* found;          // under the test's folder; null: none
};

void PrintTo(const TSitePathCase& site, std::ostream* out)
{
    *out << site.name;
}

std::string WithFolder(std::string text, const std::string& folder)
{
    for (std::size_t at; (at = text.find("<>")) != std::string::npos;) text.replace(at, 2, folder);
    return text;
}

// Folders "none" (without the file), "first" and "second" (with it).
class SiteSettingsPathLinux : public ::testing::TestWithParam<TSitePathCase> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/passgen-site-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        std::filesystem::create_directories(folder_ / "none" / "passgen");
        for (const char* name : {"first", "second"}) {
            std::filesystem::create_directories(folder_ / name / "passgen");
            std::ofstream(folder_ / name / "passgen" / "passgen.INI") << "[Checked]\n";
        }
    }

    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_P(SiteSettingsPathLinux, IsTheFirstInTheXdgConfigDirs)
{
    TEnvironment environment;
    environment.Set("XDG_CONFIG_DIRS", WithFolder(GetParam().xdgConfigDirs, folder_.string()).c_str());
    const std::filesystem::path expected =
        GetParam().found ? folder_ / GetParam().found / "passgen" / "passgen.INI" : std::filesystem::path();
    EXPECT_EQ(SiteSettingsPath(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteSettingsPathLinux,
    ::testing::Values(TSitePathCase{"One", "<>/second", "second"},
                      TSitePathCase{"SeveralTheFirstWithTheFile", "<>/none:<>/first:<>/second", "first"},
                      TSitePathCase{"EmptyAndRelativeEntriesSkipped", ":<>/none::first:<>/second:", "second"},
                      TSitePathCase{"NoneHasIt", "<>/none:<>/missing", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Unset or empty, the list is /etc/xdg alone.
TEST(SiteSettingsPathLinux, WithoutTheListLooksInEtcXdg)
{
    const std::filesystem::path inEtc = "/etc/xdg/passgen/passgen.INI";
    const std::filesystem::path expected = std::filesystem::exists(inEtc) ? inEtc : std::filesystem::path();
    TEnvironment environment;
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        environment.Set("XDG_CONFIG_DIRS", unset);
        EXPECT_EQ(SiteSettingsPath(), expected);
    }
}

// The reason is the system's, in the language of the user's locale (a Russian user's is ru_RU.UTF-8,
// which scripts/deps.sh generates), also when the program itself runs in another locale, and in UTF-8.
TEST(SystemErrorText, SpeaksTheUsersLanguage)
{
    if (!std::filesystem::exists("/usr/share/locale/ru/LC_MESSAGES/libc.mo"))
        GTEST_SKIP() << "the system's messages in Russian are not installed (Debian's libc-l10n)";
    const locale_t russian = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", locale_t{});
    ASSERT_NE(russian, locale_t{}) << "the locale ru_RU.UTF-8 is not generated (scripts/deps.sh does it)";
    ::freelocale(russian);
    TEnvironment environment;
    environment.Set("LANGUAGE", nullptr);
    environment.Set("LC_ALL", "C.UTF-8");
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
    environment.Set("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(SystemErrorText(EACCES), "Отказано в доступе");
}

}  // namespace
