#pragma once

#include "Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// A fresh folder per test, removed afterwards whatever the test did to its permissions.
class TTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<unsigned> counter{0};
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = std::filesystem::temp_directory_path() / ("passgen-settings-" + std::to_string(::getpid()) +
                                                            "-" + std::to_string(counter++) + "-" + name);
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::filesystem::path& Folder() const { return folder_; }

    static void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << file;
    }

    static std::string ReadBytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    // Names in the folder other than the ones a test made itself: leftovers of a failed save.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // What saves left beside the settings file, passgen.INI.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        for (const auto& name : FolderNames())
            if (name != "passgen.INI")
                names.push_back(name);
        return names;
    }

private:
    std::filesystem::path folder_;
};

// The numbered messages the window shows for failed loads and saves, and the causes behind them.
struct TRecordingReporter {
    std::vector<std::string> messages;
    std::vector<std::string> causes;
};

class TFakeWindow : public TWindowPlacement {
public:
    int Top() const override { return top; }
    int Left() const override { return left; }
    void SetTop(int value) override { top = value; }
    void SetLeft(int value) override { left = value; }
    int top = 0;
    int left = 0;
};

inline const std::string ReadErrorText = "#204 Невозможно прочитать файл конфигурации!  ";
inline const std::string WriteErrorText = "#203 Невозможно сохранить файл конфигурации!  ";

// LoadConfig and SaveConfig with each failure recorded as the window reports it.
inline void LoadConfig(const std::filesystem::path& file, TGeneratorOptions& options, TWindowPlacement& window,
                       TRecordingReporter& reporter, TFileIo& io = SystemFileIo())
{
    if (const TConfigFailure failure = LoadConfig(file, options, window, io)) {
        reporter.messages.push_back(ReadErrorText);
        reporter.causes.push_back(failure->what());
    }
}

inline void RecordSaveFailure(const TConfigFailure& failure, TRecordingReporter& reporter)
{
    if (failure) {
        reporter.messages.push_back(WriteErrorText);
        reporter.causes.push_back(failure->what());
    }
}

inline void SaveConfig(const std::filesystem::path& file, const TGeneratorOptions& options,
                       const TWindowPlacement& window, TRecordingReporter& reporter, TFileIo& io = SystemFileIo())
{
    RecordSaveFailure(SaveConfig(file, options, window, io), reporter);
}

inline void SaveConfigChanges(const std::filesystem::path& file, const TGeneratorOptions& options,
                              const TWindowPlacement& window, const TConfigValues& unread,
                              TRecordingReporter& reporter, TFileIo& io = SystemFileIo())
{
    RecordSaveFailure(SaveConfigChanges(file, options, window, unread, io), reporter);
}
