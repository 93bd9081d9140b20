// A DLL planted beside passgen.exe, as a browser may save one into the Downloads folder the program
// runs from. Wine is told to take each name's native DLL first, as Windows does for every DLL that
// is not a KnownDLL, and the folder is also the program's current folder. The program must come up,
// show its window and close on request without having loaded the planted DLL. A program that loads
// the same name plainly must load it: that shows the planted DLL and the override work at all.
// Usage: test_planted_dlls PASSGEN.EXE PLANTED.DLL LOAD_BY_NAME.EXE [GoogleTest options]
#include "PlantedDll.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path Passgen, Planted, LoadByName;

// Not KnownDLLs, and loaded by the program or the system DLLs it uses.
const wchar_t* const PlantedNames[] = {L"uxtheme", L"bcrypt", L"version", L"msimg32", L"oleacc", L"dwmapi"};

class TFolder {
public:
    explicit TFolder(const std::wstring& name)
        : path_(fs::temp_directory_path() /
                (L"passgen-planted-" + name + L"-" + std::to_wstring(GetCurrentProcessId())))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The folder holding `program` and the planted DLL under `name`.
fs::path Plant(const TFolder& folder, const fs::path& program, const std::wstring& name)
{
    fs::copy_file(program, folder.Path() / program.filename());
    fs::copy_file(Planted, folder.Path() / (name + L".dll"));
    return folder.Path() / program.filename();
}

struct TFindWindow {
    DWORD process;
    HWND found;
};

HWND ShownWindowOf(DWORD process)
{
    TFindWindow find{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& find = *reinterpret_cast<TFindWindow*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != find.process || !IsWindowVisible(window))
                return TRUE;
            find.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

struct TRun {
    bool windowShown = false;
    DWORD exitCode = STILL_ACTIVE;
};

// Wine takes `dll`'s native DLL first in the processes of `program` (a file name) while this lives,
// as Windows does for every DLL that is not a KnownDLL. Wine reads WINEDLLOVERRIDES from the
// environment it was started with, not from a Windows parent's, so the override goes through
// Wine's registry instead.
class TNativeFirst {
public:
    TNativeFirst(const fs::path& program, const std::wstring& dll)
        : key_(L"Software\\Wine\\AppDefaults\\" + program.filename().wstring() + L"\\DllOverrides"), dll_(dll)
    {
        const wchar_t order[] = L"native,builtin";
        RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), dll_.c_str(), REG_SZ, order, sizeof order);
    }
    ~TNativeFirst() { RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), dll_.c_str()); }

private:
    std::wstring key_;
    std::wstring dll_;
};

// Runs `program` with `arguments` in its own folder, with `dll` native first; once the process
// shows a window, asks it to close. A process still running after a minute is ended and reported
// as still active.
TRun RunUntilClosed(const fs::path& program, const std::wstring& arguments, const std::wstring& dll)
{
    const TNativeFirst nativeFirst(program, dll);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        program.parent_path().c_str(), &startup, &process);
    TRun run;
    if (!started)
        return run;
    const ULONGLONG deadline = GetTickCount64() + 60'000;
    while (!run.windowShown && GetTickCount64() < deadline &&
           WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
        if (const HWND window = ShownWindowOf(process.dwProcessId)) {
            run.windowShown = true;
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    const ULONGLONG now = GetTickCount64();
    if (WaitForSingleObject(process.hProcess, now < deadline ? static_cast<DWORD>(deadline - now) : 0) ==
        WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &run.exitCode);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

class PlantedDll : public testing::TestWithParam<const wchar_t*> {};

TEST_P(PlantedDll, IsLoadedByAProgramThatLoadsItsNamePlainly)
{
    const std::wstring name = GetParam();
    const TFolder folder(name + L"-plain");
    const fs::path loader = Plant(folder, LoadByName, name);

    const TRun run = RunUntilClosed(loader, name + L".dll", name);

    EXPECT_EQ(run.exitCode, PlantedExitCode);
    EXPECT_TRUE(fs::exists(folder.Path() / PlantedMarker));
}

TEST_P(PlantedDll, IsNotLoadedByPassgen)
{
    const std::wstring name = GetParam();
    const TFolder folder(name + L"-passgen");
    const fs::path program = Plant(folder, Passgen, name);

    const TRun run = RunUntilClosed(program, L"", name);

    EXPECT_FALSE(fs::exists(folder.Path() / PlantedMarker));
    EXPECT_TRUE(run.windowShown);
    EXPECT_EQ(run.exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedDll, testing::ValuesIn(PlantedNames),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             return fs::path(info.param).string();
                         });

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        fprintf(stderr, "usage: test_planted_dlls PASSGEN.EXE PLANTED.DLL LOAD_BY_NAME.EXE\n");
        return 2;
    }
    Passgen = argv[1];
    Planted = argv[2];
    LoadByName = argv[3];
    return RUN_ALL_TESTS();
}
