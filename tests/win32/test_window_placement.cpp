// Where the windows stand: laid out by their form tables, whole in the work area, and so at each
// DPI step and in the classic look, each checked in a run of this program of its own.
#include "WindowPictures.h"
#include "WindowsFixture.h"

#include <uxtheme.h>

#include <string>
#include <vector>

namespace {

// The window stands where its table says, at the table's DPI scaled to the window's.
TEST_F(MainWindow, ControlsStandWhereTheFormTableSays)
{
    Open();
    const TfrmMain& window = *window_;
    RECT client;
    GetClientRect(Handle(), &client);
    EXPECT_EQ(client.right, window.Scale(frmMain_U_Form::Form.width));
    EXPECT_EQ(client.bottom, window.Scale(frmMain_U_Form::Form.height));
    EXPECT_EQ(TextOf(Handle()), frmMain_U_Form::Form.title);
    for (const TControlRow& row : frmMain_U_Form::Form.controls) {
        SCOPED_TRACE(std::string(row.name));
        HWND control = Control(row.name);
        if (row.kind == TControlKind::Panel) {
            EXPECT_EQ(control, nullptr);
            continue;
        }
        RECT r;
        GetWindowRect(control, &r);
        if (row.kind == TControlKind::SpinEdit) {
            RECT arrows;
            GetWindowRect(window.UpDown(row.name), &arrows);
            UnionRect(&r, &r, &arrows);
        }
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, window.Scale(row.x));
        EXPECT_EQ(r.top, window.Scale(row.y));
        // Labels and one-line check boxes may grow to their text; nothing shrinks.
        const bool oneLineBox = row.kind == TControlKind::CheckBox && !Has(row.flags, TControlFlag::WordWrap);
        if (row.name == "Label1" || row.name == "Label2" || oneLineBox) {
            EXPECT_GE(r.right, window.Scale(row.x + row.width));
        } else {
            EXPECT_EQ(r.right, window.Scale(row.x + row.width));
        }
        EXPECT_EQ(r.bottom, window.Scale(row.y + row.height));
        const bool designedText = row.kind == TControlKind::CheckBox || row.kind == TControlKind::Button ||
                                  row.kind == TControlKind::GroupBox || row.kind == TControlKind::Label;
        if (designedText && row.name != "LabelStrength") {
            EXPECT_EQ(TextOf(control), row.text);
        }
        EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0, Has(row.flags, TControlFlag::TabStop));
    }
}

RECT WorkAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

void ExpectWhollyWithin(HWND window, const RECT& area)
{
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_GE(frame.left, area.left);
    EXPECT_GE(frame.top, area.top);
    EXPECT_LE(frame.right, area.right);
    EXPECT_LE(frame.bottom, area.bottom);
}

// A stored position at which the window is whole in its monitor's work area is used as stored; any
// other moves it as little as keeps it whole. The About window, centred over it, stays whole too:
// it is taller than the main window, so centred over one at the top of the screen its title bar
// would stand above it.
TEST_F(MainWindow, WindowsOpenWholeInTheWorkArea)
{
    Open();
    const RECT work = WorkAreaOf(Handle());
    RECT frame;
    GetWindowRect(Handle(), &frame);
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    if (width > work.right - work.left || height > work.bottom - work.top)
        GTEST_SKIP() << "the window is larger than this screen's work area at " << window_->Dpi() << " dpi";
    struct TCase {
        const char* name;
        POINT stored;
        POINT expected;
    };
    const TCase cases[] = {
        {"whole", {work.left + 140, work.top + 120}, {work.left + 140, work.top + 120}},
        {"at the top", {work.left + 140, work.top}, {work.left + 140, work.top}},
        {"title bar on screen, the rest past the bottom right",
         {work.right - width / 2, work.bottom - height / 2},
         {work.right - width, work.bottom - height}},
        {"saved on a larger screen",
         {work.right + 276, work.bottom - 68},
         {work.right - width, work.bottom - height}},
        {"above and left of the screen", {work.left - 50, work.top - 20}, {work.left, work.top}},
    };
    for (const TCase& place : cases) {
        SCOPED_TRACE(place.name);
        WriteSettings("[Form]\r\nTop=" + std::to_string(place.stored.y) +
                      "\r\nLeft=" + std::to_string(place.stored.x) + "\r\n");
        Open();
        GetWindowRect(Handle(), &frame);
        EXPECT_EQ(frame.left, place.expected.x);
        EXPECT_EQ(frame.top, place.expected.y);
        EXPECT_EQ(frame.right - frame.left, width);
        EXPECT_EQ(frame.bottom - frame.top, height);
        InAboutWindow([&](TfrmAbout& about) { ExpectWhollyWithin(about.Handle(), work); });
    }
}

// What a child run of these tests was started for (PASSGEN_TEST_RUN): "dpi 144" (a run of its own
// in a Wine session at that DPI, tests/win32/CMakeLists.txt), "classic", or empty in a plain run.
std::wstring ChildRun()
{
    wchar_t value[32]{};
    return GetEnvironmentVariableW(L"PASSGEN_TEST_RUN", value, 32) ? value : L"";
}

// A child run at another DPI really runs at it.
TEST_F(MainWindow, OpensAtTheAskedDpi)
{
    const std::wstring run = ChildRun();
    if (run.size() < 5 || run.compare(0, 4, L"dpi ") != 0)
        GTEST_SKIP() << "only in a run at another DPI";
    Open();
    EXPECT_EQ(window_->Dpi(), static_cast<UINT>(_wtoi(run.c_str() + 4)));
}

// A value in the current user's registry set for a while; what was there (or nothing) comes back
// when this goes. Windows and Wine read these settings when a program starts.
class TUserSetting {
public:
    TUserSetting(const wchar_t* key, const wchar_t* name, DWORD type, std::vector<BYTE> value) : name_(name)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr);
        DWORD bytes = 0;
        had_ = RegQueryValueExW(key_, name_, nullptr, &oldType_, nullptr, &bytes) == ERROR_SUCCESS;
        old_.resize(bytes);
        if (had_)
            RegQueryValueExW(key_, name_, nullptr, &oldType_, old_.data(), &bytes);
        RegSetValueExW(key_, name_, 0, type, value.data(), static_cast<DWORD>(value.size()));
    }
    ~TUserSetting()
    {
        if (had_)
            RegSetValueExW(key_, name_, 0, oldType_, old_.data(), static_cast<DWORD>(old_.size()));
        else
            RegDeleteValueW(key_, name_);
        RegCloseKey(key_);
    }
    TUserSetting(const TUserSetting&) = delete;
    TUserSetting& operator=(const TUserSetting&) = delete;

private:
    HKEY key_ = nullptr;
    const wchar_t* name_;
    bool had_ = false;
    DWORD oldType_ = 0;
    std::vector<BYTE> old_;
};

// Runs the tests `filter` names in a new process of this program, for the run `run` names (see
// ChildRun); their output is this one's. True when they all pass.
bool RunTestsIn(const std::wstring& run, const std::wstring& filter)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + filter;
    SetEnvironmentVariableW(L"PASSGEN_TEST_RUN", run.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"PASSGEN_TEST_RUN", nullptr);
    if (!started)
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
}

// The rightmost column of `picture` holding anything but its background colour (its top-left
// pixel's), or -1.
int RightmostInk(const TPicture& picture)
{
    for (int x = picture.width - 1; x >= 0; --x) {
        for (int y = 0; y < picture.height; ++y) {
            if (picture.At(x, y) != picture.At(0, 0))
                return x;
        }
    }
    return -1;
}

// In the classic look the check box draws its own glyph, of another size and with another gap
// than the theme's, and its caption still fits: drawn with room to spare, it ends inside the box.
TEST_F(MainWindow, ClassicCheckBoxCaptionsFit)
{
    if (ChildRun() != L"classic")
        GTEST_SKIP() << "only in a run with visual styles off";
    Open();
    for (const TControlRow& row : frmMain_U_Form::Form.controls) {
        if (row.kind != TControlKind::CheckBox || Has(row.flags, TControlFlag::WordWrap))
            continue;
        SCOPED_TRACE(std::string(row.name));
        HWND box = Control(row.name);
        ASSERT_EQ(GetWindowTheme(box), nullptr) << "visual styles are on";
        RECT fitted;
        GetClientRect(box, &fitted);
        SetWindowPos(box, nullptr, 0, 0, fitted.right + 100, fitted.bottom, SWP_NOMOVE | SWP_NOZORDER);
        const int ink = RightmostInk(Render(box));
        SetWindowPos(box, nullptr, 0, 0, fitted.right, fitted.bottom, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_GT(ink, 0);
        EXPECT_LT(ink, fitted.right);
    }
}

// Visual styles are off where Windows' classic look is chosen, as Wine runs without a theme.
TEST(ChildRuns, ClassicLook)
{
    if (!RunsUnderWine())
        GTEST_SKIP() << "turns the theme off where Wine reads it";
    const wchar_t off[] = L"0";
    const auto* bytes = reinterpret_cast<const BYTE*>(off);
    const TUserSetting theme(L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", L"ThemeActive", REG_SZ,
                             {bytes, bytes + sizeof off});
    EXPECT_TRUE(RunTestsIn(
        L"classic", L"MainWindow.ClassicCheckBoxCaptionsFit:MainWindow.ControlsStandWhereTheFormTableSays"));
}

}  // namespace
