// Saving through a temporary file: the names it uses, the leftovers of killed saves, and two saves
// of one file at the same time.
#include "FileAccess.h"
#include "SettingsTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct TNameCase {
    const char* name;
    bool ours;
};

class TemporaryName : public ::testing::TestWithParam<TNameCase> {};

TEST_P(TemporaryName, IsRecognisedOnlyInItsOwnShape)
{
    EXPECT_EQ(IsTemporaryNameOf("folder/passgen.INI", GetParam().name), GetParam().ours);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryName,
    ::testing::Values(TNameCase{".passgen.INI.4242.0.tmp", true},
                      TNameCase{".passgen.INI.1.99999999999.tmp", true}, TNameCase{"passgen.INI", false},
                      TNameCase{"passgen.INI.1.2.tmp", false}, TNameCase{".passgen.INI.1.tmp", false},
                      TNameCase{".passgen.INI.1.2.3.tmp", false}, TNameCase{".passgen.INI..2.tmp", false},
                      TNameCase{".passgen.INI.1..tmp", false}, TNameCase{".passgen.INI.1x.2.tmp", false},
                      TNameCase{".passgen.INI.1.2.tmp.bak", false}, TNameCase{".passgen.INI.1.2.TMP", false},
                      TNameCase{".other.INI.1.2.tmp", false}, TNameCase{".passgen.INI.tmp", false},
                      TNameCase{"..passgen.INI.1.2.tmp", false}));

TEST(TemporaryName, IsMadeInTheShapeItIsRecognisedIn)
{
    const auto name = TemporaryNameFor("folder/passgen.INI", 4242, 7);
    EXPECT_EQ(name, ".passgen.INI.4242.7.tmp");
    EXPECT_TRUE(IsTemporaryNameOf("passgen.INI", name));
    EXPECT_FALSE(IsTemporaryNameOf("passgen.INI.bak", name));
}

class FileAccessTest : public TTempFolderTest {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }
};

// What a save killed after it created its temporary leaves behind: nobody holds the file any more.
TEST_F(FileAccessTest, LeftoversOfDeadSavesAreRemovedByTheNextSave)
{
    WriteBytes(File(), "old");
    WriteBytes(Folder() / ".passgen.INI.4242.0.tmp", "ol");
    WriteBytes(Folder() / ".passgen.INI.4242.1.tmp", "");
    WriteBytes(Folder() / ".passgen.INI.77.3.tmp", "o");

    ReplaceFileBytes(File(), "new", SystemFileIo());

    EXPECT_EQ(ReadBytes(File()), "new");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

TEST_F(FileAccessTest, OnlyOurOwnRegularTemporariesAreRemoved)
{
    const std::vector<std::string> others = {".passgen.INI.1.2.tmp.bak", ".other.INI.1.2.tmp",
                                             "passgen.INI.1.2.tmp", ".passgen.INI.1.tmp", ".passgen.INI.1.2.TMP"};
    for (const auto& name : others) WriteBytes(Folder() / name, name);
    std::filesystem::create_directory(Folder() / ".passgen.INI.5.6.tmp");
    WriteBytes(Folder() / ".passgen.INI.5.6.tmp" / "inside", "inside");

    ReplaceFileBytes(File(), "new", SystemFileIo());

    for (const auto& name : others) EXPECT_EQ(ReadBytes(Folder() / name), name);
    EXPECT_EQ(ReadBytes(Folder() / ".passgen.INI.5.6.tmp" / "inside"), "inside");
    EXPECT_EQ(FolderNames().size(), others.size() + 2);
}

// Runs a step of the save in the middle of another one's write, the way a second instance saving at
// the same moment would.
class TInterleavedIo : public TFileIo {
public:
    explicit TInterleavedIo(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        if (!TFileIo::WriteAll(file, bytes.substr(0, bytes.size() / 2)))
            return false;
        if (meanwhile_)
            std::exchange(meanwhile_, nullptr)();
        return TFileIo::WriteAll(file, bytes.substr(bytes.size() / 2));
    }

private:
    std::function<void()> meanwhile_;
};

TEST_F(FileAccessTest, TwoSavesAtOnceEachPutAWholeFileAndNeitherRemovesTheOthersTemporary)
{
    WriteBytes(File(), "old");
    const std::string first(100000, 'a');
    const std::string second(70000, 'b');
    std::string seenBetween;
    TInterleavedIo io([&] {
        EXPECT_NO_THROW(ReplaceFileBytes(File(), second, SystemFileIo()));
        seenBetween = ReadBytes(File());
        EXPECT_EQ(FolderNames().size(), 2u);  // the first save's temporary is still there
    });

    ReplaceFileBytes(File(), first, io);

    EXPECT_EQ(seenBetween, second);
    EXPECT_EQ(ReadBytes(File()), first);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

TEST_F(FileAccessTest, ErrorTextNamesTheStepThePathAndTheSystemsReason)
{
    const auto file = Folder() / "missing" / "passgen.INI";
    try {
        ReplaceFileBytes(file, "new", SystemFileIo());
        FAIL() << "saved into a missing folder";
    } catch (const TFileError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("cannot create a file beside"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(reinterpret_cast<const char*>(file.u8string().c_str()))),
                  std::string::npos)
            << text;
        EXPECT_GT(text.size(), text.find(": ") + 2) << text;
    }
}

}  // namespace
