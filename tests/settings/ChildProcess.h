#pragma once
// Tests that need a real second process run this test program again, told through an environment
// variable what to do before any test runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

// The fields of an environment variable, separated by bars; none when it is not set.
inline std::vector<std::wstring> EnvironmentFields(const wchar_t* variable)
{
    std::wstring value(32768, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size()));
    std::vector<std::wstring> fields;
    if (length == 0 || length >= value.size())
        return fields;
    value.resize(length);
    for (std::size_t start = 0;;) {
        const std::size_t bar = value.find(L'|', start);
        fields.push_back(value.substr(start, bar - start));
        if (bar == std::wstring::npos)
            return fields;
        start = bar + 1;
    }
}

// This test program started again with `variable` set to `value`; ended at once if it still runs
// when the test is done with it.
class TChild {
public:
    TChild(const wchar_t* variable, const std::wstring& value)
    {
        wchar_t program[MAX_PATH];
        ::GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(program) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ::SetEnvironmentVariableW(variable, value.c_str());
        started_ = ::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                    &startup, &process_);
        ::SetEnvironmentVariableW(variable, nullptr);
        EXPECT_TRUE(started_);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    ~TChild()
    {
        if (!started_)
            return;
        ::TerminateProcess(process_.hProcess, 9);
        ::WaitForSingleObject(process_.hProcess, INFINITE);
        ::CloseHandle(process_.hProcess);
        ::CloseHandle(process_.hThread);
    }

    HANDLE Process() const { return process_.hProcess; }

    DWORD ExitCode() const
    {
        ::WaitForSingleObject(process_.hProcess, INFINITE);
        DWORD code = 1;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// A named event the parent and a child share.
class TEvent {
public:
    TEvent() : name_(L"passgen-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++made_))
    {
        handle_ = ::CreateEventW(nullptr, TRUE, FALSE, name_.c_str());
    }
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;
    ~TEvent() { ::CloseHandle(handle_); }
    const std::wstring& Name() const { return name_; }
    HANDLE Get() const { return handle_; }

private:
    static inline unsigned made_ = 0;
    std::wstring name_;
    HANDLE handle_;
};
