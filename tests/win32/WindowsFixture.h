// The main window made for real, with what drives it through its messages as the program's loop
// does (clicks, keys through the dialog message loop, focus moving) and reads it back.
#pragma once

#include "Shell.h"
#include "frmAbout_U.h"
#include "frmMain_U.form.h"
#include "frmMain_U.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TShownMessage {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

class TRecordingShell final : public TShell {
public:
    void ShowMessageBox(HWND, const std::wstring& text, const std::wstring& caption, UINT type) override
    {
        messages.push_back({text, caption, type});
    }
    void OpenLink(const std::wstring& address) override { links.push_back(address); }
    // Wine 8 never reports high contrast, so the tests say whether it is on.
    bool HighContrast() const override { return highContrast; }

    std::vector<TShownMessage> messages;
    std::vector<std::wstring> links;
    bool highContrast = false;
};

std::wstring TextOf(HWND control);
bool Checked(HWND box);
// Runs what is queued the way the program's loop runs it: through IsDialogMessage first.
void Pump(HWND dialog);
// A key pressed and released on the control that has the focus.
void Key(HWND dialog, UINT key);
void Type(HWND dialog, const std::wstring& text);
// The same with Shift held down, as IsDialogMessage and the controls read it.
void ShiftKey(HWND dialog, UINT key);
// Another program's window takes the activation and the focus, then goes, and `window` is
// activated again.
void AwayAndBack(HWND window);
// Runs `check` from inside the About window's own modal loop, as soon as it runs; never when the
// window has not opened within a few seconds.
void WhileAboutIsOpen(std::function<void()> check);
bool RunsUnderWine();

// The tests of every subject share this fixture, so it stands outside any file's own namespace:
// GoogleTest holds all tests of one suite to one fixture class.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        folder_ = std::filesystem::temp_directory_path() /
                  ("passgen-win32-" + std::to_string(GetCurrentProcessId()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        settings_ = folder_ / "passgen.INI";
    }

    void TearDown() override
    {
        window_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The settings file as it stands before the window opens.
    void WriteSettings(const std::string& text) { std::ofstream(settings_, std::ios::binary) << text; }

    TfrmMain& Open(TRandomSourceFactory randomSource = MakeSystemRandomSource)
    {
        window_ = std::make_unique<TfrmMain>(settings_, shell_, std::move(randomSource));
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        SetActiveWindow(Handle());
        Pump(Handle());
        return *window_;
    }

    HWND Handle() const { return window_->Handle(); }
    HWND Control(std::string_view name) const { return window_->Control(name); }
    void Click(std::string_view name)
    {
        SendMessageW(Control(name), BM_CLICK, 0, 0);
        Pump(Handle());
    }
    // Clicks «О программе»; the notification returns at once.
    void NotifyAboutLinkClick()
    {
        NMHDR click{Control("Label2"), static_cast<UINT_PTR>(GetDlgCtrlID(Control("Label2"))), NM_CLICK};
        SendMessageW(Handle(), WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
    }
    // Clicks «О программе»: the About window opens modally, and this returns once it is closed.
    void ClickAboutLink()
    {
        NotifyAboutLinkClick();
        Pump(Handle());
    }
    // Opens the About window by the main window's link and runs `check` inside it; the window is
    // closed afterwards.
    void InAboutWindow(std::function<void(TfrmAbout&)> check)
    {
        bool ran = false;
        WhileAboutIsOpen([&] {
            ran = true;
            ASSERT_NE(frmAbout, nullptr);
            check(*frmAbout);
            PostMessageW(frmAbout->Handle(), WM_CLOSE, 0, 0);
        });
        ClickAboutLink();
        EXPECT_TRUE(ran);
    }
    void Focus(std::string_view name)
    {
        SetFocus(Control(name));
        Pump(Handle());
    }
    std::string FocusedName() const
    {
        for (const TControlRow& row : frmMain_U_Form::Form.controls) {
            if (Control(row.name) && Control(row.name) == GetFocus())
                return std::string(row.name);
        }
        return "(none)";
    }

    std::filesystem::path folder_;
    std::filesystem::path settings_;
    TRecordingShell shell_;
    std::unique_ptr<TfrmMain> window_;
};
