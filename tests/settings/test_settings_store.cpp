// Where the settings are read and saved: beside a portable program, or in the user's own file when
// the program's folder takes no new file; an installed program's in the user's own file always,
// starting from a site's defaults. The folder's refusal comes through the file-access seam, so these
// run the same as root, as a user and under Wine; tests/settings/test_settings_program_posix.cpp runs
// the program itself as a user in a folder it may not write.
#include "SettingsStore.h"
#include "SettingsTestSupport.h"

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The program's folder, as a folder this user may not write answers; and, with `refuseReads`, every
// file as one this user may not read.
class TRefusingFolderIo final : public TFileIo {
public:
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path& file) override
    {
        if (refuse && file.parent_path() == folder)
            return SystemErrorFor(TFileFault::ReadOnly);
        return TFileIo::NewFilesRefusedBeside(file);
    }

    bool ReadAll(TNativeFile file, std::string& bytes) override
    {
        if (refuseReads) {
            errno = EACCES;
            return false;
        }
        return TFileIo::ReadAll(file, bytes);
    }

    std::filesystem::path folder;
    bool refuse = false;
    bool refuseReads = false;
};

// What an administrator left beside the program: a value and a line of their own.
const std::string BesideBytes = "[Checked]\r\nSpinEdit1=17\r\n; set up by the administrator\r\n";
// The same once the program has saved into it, or a copy of it, with the length changed to 30.
const std::string BesideSavedBytes =
    "[Checked]\r\nSpinEdit1=30\r\n; set up by the administrator\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\n"
    "cb_PropLat=1\r\ncb_StrochLat=1\r\ncb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n"
    "[Form]\r\nTop=50\r\nLeft=50\r\n"
    "[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";
// Every value already there, with a line of the administrator's and a length of 17.
const std::string BesideCompleteBytes =
    "[Form]\r\nTop=50\r\nLeft=50\r\n"
    "[Checked]\r\nSpinEdit1=17\r\n; set up by the administrator\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\n"
    "cb_PropLat=1\r\ncb_StrochLat=1\r\ncb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n"
    "[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";
// No settings file: a UTF-16 mark and an odd number of bytes after it.
const std::string DamagedBytes("\xFF\xFE[\0C", 5);
// What a save writes into a new file with the length changed to 30.
const std::string NewSavedBytes =
    "[Form]\r\nTop=50\r\nLeft=50\r\n"
    "[Checked]\r\nSpinEdit1=30\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\n"
    "cb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n"
    "[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";

class SettingsStoreTest : public TTempFolderTest {
protected:
    void SetUp() override
    {
        TTempFolderTest::SetUp();
        std::filesystem::create_directories(ProgramFolder());
        io.folder = ProgramFolder();
    }

    std::filesystem::path ProgramFolder() const { return Folder() / "program"; }
    std::filesystem::path Beside() const { return ProgramFolder() / "passgen.INI"; }
    // In a folder that does not exist yet.
    std::filesystem::path User() const { return Folder() / "home" / "config" / "passgen" / "passgen.INI"; }

    TSettingsFiles Files() const
    {
        return {Beside(), [this] { return User(); }};
    }

    static void MakeReadOnly(const std::filesystem::path& file)
    {
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    }

    static std::optional<std::string> Content(const std::filesystem::path& file)
    {
        if (!std::filesystem::exists(file))
            return std::nullopt;
        return ReadBytes(file);
    }

    // A run of the program: it loads, the user sets the length to 30, it saves.
    void Run()
    {
        TSettingsStore store(Files(), io);
        if (const TConfigFailure failure = store.Load(options, window))
            loadFailures.push_back(*failure);
        options.SetLength(30);
        if (const TConfigFailure failure = store.Save(options, window))
            saveFailures.push_back(*failure);
    }

    TRefusingFolderIo io;
    TGeneratorOptions options;
    TFakeWindow window;
    std::vector<TFileError> loadFailures;
    std::vector<TFileError> saveFailures;
};

enum class TBeside { Missing, Writable, ReadOnly };

struct TPlaceCase {
    const char* name;
    bool folderRefuses;
    TBeside beside;
    std::optional<std::string> besideAfter;
    std::optional<std::string> userAfter;
    bool saveFails;
};

void PrintTo(const TPlaceCase& place, std::ostream* out)
{
    *out << place.name;
}

class SettingsPlace : public SettingsStoreTest, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(SettingsPlace, SavesWhereTheSettingsCanBeKept)
{
    const TPlaceCase& place = GetParam();
    if (place.beside != TBeside::Missing)
        WriteBytes(Beside(), BesideBytes);
    if (place.beside == TBeside::ReadOnly)
        MakeReadOnly(Beside());
    io.refuse = place.folderRefuses;

    Run();

    EXPECT_TRUE(loadFailures.empty()) << loadFailures.front().what();
    EXPECT_EQ(Content(Beside()), place.besideAfter);
    EXPECT_EQ(Content(User()), place.userAfter);
    ASSERT_EQ(saveFailures.size(), place.saveFails ? 1u : 0u) << saveFailures.front().what();
    if (place.saveFails) {
        EXPECT_EQ(saveFailures[0].Path(), DisplayPath(Beside()));
        EXPECT_EQ(saveFailures[0].Reason(), SystemErrorText(SystemErrorFor(TFileFault::ReadOnly)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPlace,
    ::testing::Values(
        // Portable use, as it always was.
        TPlaceCase{"WritableFolderKeepsItsFile", false, TBeside::Writable, BesideSavedBytes, std::nullopt, false},
        TPlaceCase{"WritableFolderGetsANewFile", false, TBeside::Missing, NewSavedBytes, std::nullopt, false},
        // Someone locked the file on purpose: the change is refused, and said so.
        TPlaceCase{"ReadOnlyFileInAWritableFolderIsALock", false, TBeside::ReadOnly, BesideBytes, std::nullopt,
                   true},
        // The program's folder takes no new file.
        TPlaceCase{"AWritableFileIsWrittenInPlace", true, TBeside::Writable, BesideSavedBytes, std::nullopt,
                   false},
        TPlaceCase{"NoFileGoesToTheUsersFile", true, TBeside::Missing, std::nullopt, NewSavedBytes, false},
        TPlaceCase{"AReadOnlyFileCarriesOverToTheUsersFile", true, TBeside::ReadOnly, BesideBytes,
                   BesideSavedBytes, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the settings live in the user's file, that is the file read, and saved into.
TEST_F(SettingsStoreTest, ALaterStartReadsTheUsersFile)
{
    WriteBytes(Beside(), BesideBytes);
    MakeReadOnly(Beside());
    io.refuse = true;
    Run();
    ASSERT_TRUE(saveFailures.empty()) << saveFailures.front().what();

    options = TGeneratorOptions();
    TSettingsStore store(Files(), io);
    EXPECT_FALSE(store.Load(options, window));
    EXPECT_EQ(options.Length(), 30);
    options.SetLength(40);
    EXPECT_FALSE(store.Save(options, window));

    EXPECT_EQ(Content(Beside()), BesideBytes);
    EXPECT_NE(ReadBytes(User()).find("SpinEdit1=40\r\n"), std::string::npos) << ReadBytes(User());
}

// A second save of one run (a session's save-point, then the close) goes on from the user's file
// the first one made, not from the file beside the program again.
TEST_F(SettingsStoreTest, ALaterSaveOfTheSameRunKeepsToTheUsersFile)
{
    WriteBytes(Beside(), BesideBytes);
    MakeReadOnly(Beside());
    io.refuse = true;
    TSettingsStore store(Files(), io);
    ASSERT_FALSE(store.Load(options, window));
    options.SetLength(30);
    ASSERT_FALSE(store.Save(options, window));
    std::string user = ReadBytes(User());
    user.insert(0, "; kept by the user\r\n");
    WriteBytes(User(), user);

    options.SetLength(40);
    EXPECT_FALSE(store.Save(options, window));
    const std::string saved = ReadBytes(User());
    EXPECT_EQ(saved.rfind("; kept by the user\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("SpinEdit1=40\r\n"), std::string::npos) << saved;
}

// A portable copy keeps to its own file, whatever another copy left in the user's folder.
TEST_F(SettingsStoreTest, AWritableFolderIgnoresTheUsersFile)
{
    std::filesystem::create_directories(User().parent_path());
    WriteBytes(User(), "[Checked]\r\nSpinEdit1=40\r\n");
    WriteBytes(Beside(), BesideBytes);

    Run();

    EXPECT_EQ(Content(Beside()), BesideSavedBytes);
    EXPECT_EQ(Content(User()), "[Checked]\r\nSpinEdit1=40\r\n");
}

// Nowhere to keep the change: the message names the user's file, where the save went last.
TEST_F(SettingsStoreTest, AUsersFileThatCannotBeMadeFailsTheSave)
{
    WriteBytes(Folder() / "home", "a file where the user's folder should be");
    io.refuse = true;

    Run();

    ASSERT_EQ(saveFailures.size(), 1u);
    EXPECT_EQ(saveFailures[0].Path().rfind(DisplayPath(Folder() / "home"), 0), 0u) << saveFailures[0].what();
    EXPECT_FALSE(saveFailures[0].Reason().empty());
    EXPECT_FALSE(std::filesystem::exists(Beside()));
    EXPECT_EQ(ReadBytes(Folder() / "home"), "a file where the user's folder should be");
}

// Without a user's folder there is no other place: the folder's refusal is what the user is told.
TEST_F(SettingsStoreTest, NoUsersFolderLeavesTheFolderRefusal)
{
    io.refuse = true;
    TSettingsStore store(TSettingsFiles(Beside(), [] { return std::filesystem::path(); }), io);
    EXPECT_FALSE(store.Load(options, window));
    options.SetLength(30);
    const TConfigFailure failure = store.Save(options, window);

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Path(), DisplayPath(Beside()));
    EXPECT_EQ(failure->Reason(), SystemErrorText(SystemErrorFor(TFileFault::ReadOnly)));
    EXPECT_FALSE(std::filesystem::exists(Beside()));
}

// Nothing changed: nothing to keep, so no user's file appears.
TEST_F(SettingsStoreTest, AnUnchangedReadOnlyFileMakesNoUsersFile)
{
    WriteBytes(Beside(), NewSavedBytes);
    MakeReadOnly(Beside());
    io.refuse = true;

    TSettingsStore store(Files(), io);
    EXPECT_FALSE(store.Load(options, window));
    EXPECT_FALSE(store.Save(options, window));

    EXPECT_FALSE(std::filesystem::exists(User().parent_path()));
}

// A save-point that changes nothing makes no user's file, and leaves nothing behind that would make
// the next save build one from nothing: the file beside the program still carries over, whole.
TEST_F(SettingsStoreTest, ASaveThatChangesNothingLeavesTheNextOneToCarryOverTheFileBeside)
{
    WriteBytes(Beside(), BesideCompleteBytes);
    MakeReadOnly(Beside());
    io.refuse = true;
    TSettingsStore store(Files(), io);
    ASSERT_FALSE(store.Load(options, window));
    ASSERT_FALSE(store.Save(options, window));
    ASSERT_FALSE(std::filesystem::exists(User()));

    options.SetLength(30);
    EXPECT_FALSE(store.Save(options, window));

    const std::string saved = Content(User()).value_or("");
    EXPECT_NE(saved.find("SpinEdit1=30\r\n; set up by the administrator\r\n"), std::string::npos) << saved;
    EXPECT_EQ(Content(Beside()), BesideCompleteBytes);
}

// Another copy of the program made the user's file after this one loaded from beside itself: the
// save builds on that file, with this run's values written into it.
TEST_F(SettingsStoreTest, AUsersFileMadeSinceTheLoadIsBuiltOn)
{
    WriteBytes(Beside(), BesideBytes);
    MakeReadOnly(Beside());
    io.refuse = true;
    TSettingsStore store(Files(), io);
    ASSERT_FALSE(store.Load(options, window));
    std::filesystem::create_directories(User().parent_path());
    WriteBytes(User(), "; kept by the user\r\n[Checked]\r\nSpinEdit1=23\r\n");

    options.SetLength(30);
    EXPECT_FALSE(store.Save(options, window));

    const std::string saved = Content(User()).value_or("");
    EXPECT_EQ(saved.rfind("; kept by the user\r\n[Checked]\r\nSpinEdit1=30\r\n", 0), 0u) << saved;
    EXPECT_EQ(saved.find("administrator"), std::string::npos) << saved;
}

struct TUnreadableCase {
    const char* name;
    bool installed;
    bool damaged;  // else this user may not read it
};

void PrintTo(const TUnreadableCase& unreadable, std::ostream* out)
{
    *out << unreadable.name;
}

// A file of defaults this user cannot read: the beside a portable program in a folder that takes
// no new file, or an installed program's site defaults.
class UnreadableDefaults : public SettingsStoreTest, public ::testing::WithParamInterface<TUnreadableCase> {
protected:
    std::filesystem::path Defaults() const { return GetParam().installed ? Folder() / "site.INI" : Beside(); }

    TSettingsFiles FilesOfTheCase() const
    {
        if (!GetParam().installed)
            return Files();
        return TSettingsFiles::Installed([this] { return User(); }, [this] { return Defaults(); });
    }
};

// Its load fails, and is told; but the settings are then kept in the user's file, from nothing, and
// the next start reads them from there.
TEST_P(UnreadableDefaults, KeepTheSettingsInTheUsersFileAfterAFailedLoad)
{
    const std::string defaults = GetParam().damaged ? DamagedBytes : BesideBytes;
    WriteBytes(Defaults(), defaults);
    MakeReadOnly(Defaults());
    io.refuse = true;
    io.refuseReads = !GetParam().damaged;
    {
        TSettingsStore store(FilesOfTheCase(), io);
        const TConfigFailure failure = store.Load(options, window);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Path(), DisplayPath(Defaults()));
        const TConfigValues unread = ConfigValues(options, window);
        options.SetLength(30);
        const TConfigFailure saveFailure = store.Save(options, window, &unread);
        EXPECT_FALSE(saveFailure) << saveFailure->what();
    }
    io.refuseReads = false;

    EXPECT_EQ(Content(Defaults()), defaults);
    const std::string saved = Content(User()).value_or("");
    EXPECT_NE(saved.find("SpinEdit1=30\r\n"), std::string::npos) << saved;
    options = TGeneratorOptions();
    TSettingsStore store(FilesOfTheCase(), io);
    EXPECT_FALSE(store.Load(options, window));
    EXPECT_EQ(options.Length(), 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableDefaults,
                         ::testing::Values(TUnreadableCase{"BesideDamaged", false, true},
                                           TUnreadableCase{"BesideNotTheUsersToRead", false, false},
                                           TUnreadableCase{"SiteDamaged", true, true},
                                           TUnreadableCase{"SiteNotTheUsersToRead", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's own file is the one that cannot be read: it is not replaced, the save fails.
TEST_F(SettingsStoreTest, AnUnreadableUsersFileIsNotReplaced)
{
    WriteBytes(Beside(), BesideBytes);
    MakeReadOnly(Beside());
    io.refuse = true;
    std::filesystem::create_directories(User().parent_path());
    WriteBytes(User(), DamagedBytes);
    TSettingsStore store(Files(), io);
    ASSERT_TRUE(store.Load(options, window));

    options.SetLength(30);
    const TConfigFailure failure = store.Save(options, window);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Path(), DisplayPath(User()));
    EXPECT_EQ(Content(User()), DamagedBytes);
}

// An installed program: the user's file always, a site's defaults while there is none.
class InstalledSettingsTest : public SettingsStoreTest {
protected:
    std::filesystem::path Site() const { return Folder() / "xdg" / "passgen" / "passgen.INI"; }

    TSettingsFiles InstalledFiles() const
    {
        return TSettingsFiles::Installed([this] { return User(); }, [this] { return site; });
    }

    // A run: it loads, the user sets the length to 30, it saves.
    void RunInstalled()
    {
        TSettingsStore store(InstalledFiles(), io);
        if (const TConfigFailure failure = store.Load(options, window))
            loadFailures.push_back(*failure);
        loaded = options.Length();
        options.SetLength(30);
        if (const TConfigFailure failure = store.Save(options, window))
            saveFailures.push_back(*failure);
    }

    std::filesystem::path site;  // what the search of the site's folders found
    int loaded = 0;
};

// The site's file is read, carried into the user's file at the first save with the change, and
// never written; nor is anything written beside the program, though its folder and file may be.
TEST_F(InstalledSettingsTest, TheFirstSaveMakesTheUsersFileFromTheSiteDefaults)
{
    std::filesystem::create_directories(Site().parent_path());
    WriteBytes(Site(), BesideBytes);
    WriteBytes(Beside(), "[Checked]\r\nSpinEdit1=5\r\n");
    site = Site();

    RunInstalled();

    EXPECT_TRUE(loadFailures.empty());
    EXPECT_TRUE(saveFailures.empty());
    EXPECT_EQ(loaded, 17);
    EXPECT_EQ(Content(User()), BesideSavedBytes);
    EXPECT_EQ(Content(Site()), BesideBytes);
    EXPECT_EQ(Content(Beside()), "[Checked]\r\nSpinEdit1=5\r\n");
}

TEST_F(InstalledSettingsTest, NoSiteDefaultsMakesTheUsersFileFromTheProgramsDefaults)
{
    RunInstalled();

    EXPECT_TRUE(saveFailures.empty());
    EXPECT_EQ(loaded, DefaultLength);
    EXPECT_EQ(Content(User()), NewSavedBytes);
    EXPECT_FALSE(std::filesystem::exists(Beside()));
}

// Once the user has a file, the site's defaults are no longer read.
TEST_F(InstalledSettingsTest, TheUsersFileIsPreferredOnceItExists)
{
    std::filesystem::create_directories(Site().parent_path());
    WriteBytes(Site(), BesideBytes);
    site = Site();
    std::filesystem::create_directories(User().parent_path());
    WriteBytes(User(), "; kept by the user\r\n[Checked]\r\nSpinEdit1=23\r\n");

    RunInstalled();

    EXPECT_EQ(loaded, 23);
    const std::string saved = Content(User()).value_or("");
    EXPECT_EQ(saved.rfind("; kept by the user\r\n[Checked]\r\nSpinEdit1=30\r\n", 0), 0u) << saved;
    EXPECT_EQ(Content(Site()), BesideBytes);
}

// A user the system names no home for has nowhere to keep settings: that is told, nothing is written.
TEST_F(InstalledSettingsTest, NoUsersFolderFailsTheSave)
{
    TSettingsStore store(
        TSettingsFiles::Installed([] { return std::filesystem::path(); }, [] { return std::filesystem::path(); }),
        io);
    EXPECT_TRUE(store.Load(options, window));
    const TConfigFailure failure = store.Save(options, window);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Reason(), SystemErrorText(SystemErrorFor(TFileFault::UnknownPath)));
}

}  // namespace
