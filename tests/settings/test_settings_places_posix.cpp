// Where a Linux user's own settings file is, and the system's words for a failure in the user's
// language.
#include "FileAccess.h"
#include "SettingsFiles.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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
