#pragma once
// A copy of passgen.exe run as a process of its own, as a user starts it, by the tests that start
// the program: its folder, its settings file, and its windows found once they are up.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// The passgen.exe the copies are made of, named on the test's command line.
inline std::filesystem::path program;

inline bool RunsUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A top-level window of the given class of the process `id`, once it is there (and shown, if
// `shown`).
inline HWND WindowOf(DWORD id, const wchar_t* windowClass, bool shown = true)
{
    for (int tries = 0; tries < 600; ++tries) {
        for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window;
             window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == id && (!shown || IsWindowVisible(window)))
                return window;
        }
        Sleep(50);
    }
    return nullptr;
}

// The visible main window of the process `id`, once it is up.
inline HWND MainWindowOf(DWORD id)
{
    return WindowOf(id, L"TfrmMain");
}

// A copy of the program in a folder of its own; however the test ends, no copy is left running and
// the folder goes.
struct TProgramCopy {
    std::filesystem::path folder;
    HANDLE process = nullptr;
    ~TProgramCopy()
    {
        if (process) {
            TerminateProcess(process, 1);  // does nothing to a process that has ended
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Copies the program into a folder of its own, named for the test, over the settings `stored`.
    void Prepare(const std::string& name, const std::string& stored)
    {
        folder = std::filesystem::temp_directory_path() /
                 ("passgen-" + name + "-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
        settings = folder / "passgen.INI";
        std::filesystem::copy_file(program, folder / "passgen.exe",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(settings, std::ios::binary) << stored;
    }
    // Starts the copy in its folder; its process id, or 0 when it could not be started.
    DWORD Launch()
    {
        const std::filesystem::path copy = folder / "passgen.exe";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        std::wstring command = L"\"" + copy.wstring() + L"\"";
        if (!CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &started))
            return 0;
        CloseHandle(started.hThread);
        process = started.hProcess;
        return started.dwProcessId;
    }

    std::filesystem::path settings;
};

// The main function of a test program that starts copies: its first argument names passgen.exe.
inline int RunProgramTests(int argc, char* argv[], const char* name)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The program is DPI-aware; a test that is not would be given its windows' places and sizes
    // scaled to 96 dpi (as Wine 10 does, like Windows), and its moves scaled back.
    SetProcessDPIAware();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PASSGEN-EXE [GoogleTest options]\n", name);
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
