#pragma once

#include "SettingsTestSupport.h"

#include <string>
#include <string_view>
#include <vector>

inline const std::string OldBytes = "[Form]\r\nTop=1\r\nLeft=2\r\n; keep me\r\n";

// A settings file in a fresh folder, and a window and options to load into or save from.
class ConfigFaultTest : public TTempFolderTest {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    // A state that differs from every value in OldBytes, so a save has something to write.
    void SetUp() override
    {
        TTempFolderTest::SetUp();
        window.top = 100;
        window.left = 200;
        options.SetLength(30);
    }

    void ExpectSaveFails(TFileIo& io = SystemFileIo()) { ExpectSaveFailsAt(File(), io); }

    void ExpectSaveFailsAt(const std::filesystem::path& file, TFileIo& io = SystemFileIo())
    {
        SaveConfig(file, options, window, reporter, io);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    }

    void ExpectLoadFails(TFileIo& io = SystemFileIo()) { ExpectLoadFailsAt(File(), io); }

    void ExpectLoadFailsAt(const std::filesystem::path& file, TFileIo& io = SystemFileIo())
    {
        const TGeneratorOptions designed;
        LoadConfig(file, options, window, reporter, io);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{ReadErrorText});
        EXPECT_EQ(window.top, 100);  // nothing was applied
        EXPECT_EQ(options.Checked(TBox::cb_Namber), designed.Checked(TBox::cb_Namber));
    }

    TGeneratorOptions options;
    TFakeWindow window;
    TRecordingReporter reporter;
};

// Fails one disk step the way a full disk or a pulled cable would.
class TFailingIo : public TFileIo {
public:
    enum class TStep { Read, Write, Flush };
    explicit TFailingIo(TStep step) : step_(step) {}

    bool ReadAll(TNativeFile fd, std::string& bytes) override
    {
        return step_ != TStep::Read && TFileIo::ReadAll(fd, bytes);
    }
    bool WriteAll(TNativeFile fd, std::string_view bytes) override
    {
        if (step_ != TStep::Write)
            return TFileIo::WriteAll(fd, bytes);
        TFileIo::WriteAll(fd, bytes.substr(0, bytes.size() / 2));  // part of it reached the disk
        return false;
    }
    bool Flush(TNativeFile fd) override { return step_ != TStep::Flush && TFileIo::Flush(fd); }

private:
    TStep step_;
};
