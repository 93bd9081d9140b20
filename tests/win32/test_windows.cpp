// The Win32 windows, made for real and driven through their messages: clicks, keys through the
// dialog message loop, focus moving; read back through the controls and the clipboard.
#include "FontFace.h"
#include "ReadableColour.h"
#include "Shell.h"
#include "StrengthText.h"
#include "WideText.h"
#include "frmAbout_U.form.h"
#include "frmAbout_U.h"
#include "frmMain_U.form.h"
#include "frmMain_U.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <oleacc.h>
#include <uxtheme.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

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

std::wstring TextOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool Checked(HWND box)
{
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Runs what is queued the way the program's loop runs it: through IsDialogMessage first.
void Pump(HWND dialog)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// A key pressed and released on the control that has the focus.
void Key(HWND dialog, UINT key)
{
    HWND target = GetFocus();
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Pump(dialog);
}

void Type(HWND dialog, const std::wstring& text)
{
    for (wchar_t c : text) PostMessageW(GetFocus(), WM_CHAR, c, 1);
    Pump(dialog);
}

// The same with Shift held down, as IsDialogMessage and the controls read it.
void ShiftKey(HWND dialog, UINT key)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] |= 0x80;
    SetKeyboardState(keys);
    Key(dialog, key);
    keys[VK_SHIFT] &= 0x7F;
    SetKeyboardState(keys);
}

// Another program's window takes the activation and the focus, then goes, and `window` is
// activated again.
void AwayAndBack(HWND window)
{
    HWND elsewhere =
        CreateWindowExW(0, WC_EDITW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(elsewhere);
    SetFocus(elsewhere);
    Pump(window);
    EXPECT_EQ(GetFocus(), elsewhere);
    DestroyWindow(elsewhere);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    Pump(window);
}

// Runs `check` from inside the About window's own modal loop, as soon as it runs.
void WhileAboutIsOpen(std::function<void()> check)
{
    static std::function<void()> pending;
    pending = std::move(check);
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        pending();
    });
}

std::wstring Clipboard()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void ClearClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void SetClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

// Another process that has the clipboard open (tests/win32/hold_clipboard.cpp) from the moment this
// is made until it is released or `milliseconds` have passed.
class TClipboardHolder {
public:
    explicit TClipboardHolder(DWORD milliseconds)
    {
        static int serial = 0;
        const std::wstring name =
            L"passgen-test-clipboard-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
        held_ = CreateEventW(nullptr, TRUE, FALSE, (name + L"-held").c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, (name + L"-release").c_str());
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::filesystem::path program = std::filesystem::path(self).parent_path() / L"hold_clipboard.exe";
        std::wstring command = L"\"" + program.wstring() + L"\" " + name + L"-held " + name + L"-release " +
                               std::to_wstring(milliseconds);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                            nullptr, &startup, &process))
            return;
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        const HANDLE either[] = {held_, process_};
        holding_ = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
    }
    ~TClipboardHolder()
    {
        Release();
        CloseHandle(held_);
        CloseHandle(release_);
    }
    TClipboardHolder(const TClipboardHolder&) = delete;
    TClipboardHolder& operator=(const TClipboardHolder&) = delete;

    bool Holding() const { return holding_; }
    // Lets go of the clipboard and waits until the holder has ended.
    void Release()
    {
        SetEvent(release_);
        if (process_) {
            WaitForSingleObject(process_, 30000);
            CloseHandle(process_);
            process_ = nullptr;
        }
    }

private:
    HANDLE held_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE process_ = nullptr;
    bool holding_ = false;
};

// An icon's colour pixels, to tell two pictures apart.
std::vector<std::uint32_t> PixelsOf(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap.bmWidth, bitmap.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// The image that icon resource `name` holds for `size` pixels, exactly as stored: no other image
// scaled to that size. Null when it holds none of that size.
HICON NativeImage(const wchar_t* name, int size)
{
#pragma pack(push, 2)
    struct TGroupEntry {
        BYTE width;
        BYTE height;
        BYTE colours;
        BYTE reserved;
        WORD planes;
        WORD bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const HMODULE module = GetModuleHandleW(nullptr);
    const auto resource = [module](const wchar_t* id, const wchar_t* type) {
        HRSRC found = FindResourceW(module, id, type);
        return std::pair{static_cast<const BYTE*>(LockResource(LoadResource(module, found))),
                         found ? SizeofResource(module, found) : 0};
    };
    const BYTE* group = resource(name, RT_GROUP_ICON).first;
    if (!group)
        return nullptr;
    const WORD count = reinterpret_cast<const WORD*>(group)[2];
    const auto* entries = reinterpret_cast<const TGroupEntry*>(group + 3 * sizeof(WORD));
    for (WORD i = 0; i < count; ++i) {
        if (entries[i].width != size % 256)
            continue;
        const auto [image, bytes] = resource(MAKEINTRESOURCEW(entries[i].id), RT_ICON);
        return CreateIconFromResourceEx(const_cast<BYTE*>(image), bytes, TRUE, 0x00030000, size, size, 0);
    }
    return nullptr;
}

// The size of the buttons' pictures at each DPI step, each drawn for it.
int PictureSize(UINT dpi)
{
    switch (dpi) {
        case 96: return 16;
        case 120: return 20;
        case 144: return 24;
        case 168: return 28;
        case 192: return 32;
        case 240: return 40;
        case 288: return 48;
        default: return 0;
    }
}

// A control as it draws itself, as rows of 0x00RRGGBB pixels.
struct TPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::uint32_t Rgb(COLORREF colour)
{
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// A picture of `width` x `height` pixels that `draw` paints on a memory DC.
TPicture Draw(int width, int height, const std::function<void(HDC)>& draw)
{
    TPicture picture{width, height, {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    draw(dc);
    GdiFlush();
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<const std::uint32_t*>(bits)[i] & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
}

TPicture Render(HWND control)
{
    RECT area;
    GetClientRect(control, &area);
    return Draw(area.right, area.bottom, [control](HDC dc) {
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    });
}

// A window's client area as it stands on the screen, its controls included, once all is painted.
TPicture Capture(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT area;
    GetClientRect(window, &area);
    return Draw(area.right, area.bottom, [&](HDC dc) {
        HDC screen = GetDC(window);
        BitBlt(dc, 0, 0, area.right, area.bottom, screen, 0, 0, SRCCOPY);
        ReleaseDC(window, screen);
    });
}

// What a control's font really is on this system.
struct TSelectedFont {
    std::wstring face;
    LONG weight = 0;
    bool outline = false;
    bool cyrillic = false;
};

TSelectedFont SelectedFont(HWND control)
{
    TSelectedFont font;
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE]{};
    GetTextFaceW(dc, LF_FACESIZE, face);
    font.face = face;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    font.weight = metrics.tmWeight;
    font.outline = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    WORD glyphs[4]{};
    GetGlyphIndicesW(dc, L"ЖжЯя", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    font.cyrillic = std::find(std::begin(glyphs), std::end(glyphs), 0xFFFF) == std::end(glyphs);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return font;
}

// Every control with a caption of its own shows it in an outline face with Russian letters, bold
// exactly where the table says.
void ExpectDesignedFonts(const TFormWindow& window)
{
    for (const TControlRow& row : window.Table().controls) {
        if (row.kind == TControlKind::Panel || row.kind == TControlKind::Bevel)
            continue;
        SCOPED_TRACE(std::string(row.name));
        const TSelectedFont font = SelectedFont(window.Control(row.name));
        EXPECT_EQ(font.face, ResolvedFace(row.fontFamily));
        EXPECT_TRUE(font.outline);
        EXPECT_TRUE(font.cyrillic);
        if (row.bold) {
            EXPECT_GE(font.weight, FW_BOLD);
        } else {
            EXPECT_LE(font.weight, FW_NORMAL);
        }
    }
}

// A link shows its text in its designed colour, underlined exactly where the table says, and
// nowhere in the system's link colour.
void ExpectDesignedLink(const TFormWindow& window, std::string_view name)
{
    SCOPED_TRACE(std::string(name));
    const TControlRow& row = FindControl(window.Table(), name);
    ASSERT_TRUE(row.colour.set);
    const std::uint32_t designed = (row.colour.red << 16) | (row.colour.green << 8) | row.colour.blue;
    const TPicture picture = Render(window.Control(name));
    ASSERT_GT(picture.width, 0);
    int designedPixels = 0;
    int linkBluePixels = 0;
    int longestRun = 0;
    for (int y = 0; y < picture.height; ++y) {
        int run = 0;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.At(x, y);
            designedPixels += pixel == designed;
            linkBluePixels += pixel == Rgb(GetSysColor(COLOR_HOTLIGHT)) && pixel != designed;
            run = pixel == designed ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(designedPixels, 20);
    EXPECT_EQ(linkBluePixels, 0);
    // An underline is one unbroken line under nearly all the text; no letter has a stroke that long.
    EXPECT_EQ(longestRun > picture.width * 3 / 4, row.underline) << longestRun << " of " << picture.width;
}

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

// A button shows the picture drawn for the window's DPI step, and the greyed one while it is
// disabled.
void ExpectButtonPictures(const TFormWindow& window, HWND button, const wchar_t* normal, const wchar_t* disabled)
{
    const int size = PictureSize(window.Dpi());
    ASSERT_NE(size, 0) << "a DPI between Windows' steps: " << window.Dpi();
    for (const auto& [enabled, name] : {std::pair{true, normal}, std::pair{false, disabled}}) {
        SCOPED_TRACE(testing::Message() << "enabled " << enabled);
        EnableWindow(button, enabled);
        const auto shown = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
        ASSERT_NE(shown, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(shown, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        HICON picture = NativeImage(name, size);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(PixelsOf(shown), PixelsOf(picture));
        DestroyIcon(picture);
    }
    EnableWindow(button, TRUE);
}

TEST_F(MainWindow, GenerateButtonCarriesItsPicture)
{
    Open();
    ExpectButtonPictures(*window_, Control("BitBtn1"), L"GENERATE", L"GENERATE_DISABLED");
}

TEST_F(MainWindow, CaptionsAreBoldWhereDesigned)
{
    Open();
    ExpectDesignedFonts(*window_);
}

// "О программе" is bold maroon and not underlined, whatever the system's link colours.
TEST_F(MainWindow, AboutLinkIsDrawnAsDesigned)
{
    Open();
    ExpectDesignedLink(*window_, "Label2");
}

// The hint window of `window`: a pop-up of the tooltip class that the window owns.
HWND HintWindowOf(HWND window)
{
    std::pair<HWND, HWND> search{window, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) {
            auto& [owner, hints] = *reinterpret_cast<std::pair<HWND, HWND>*>(found);
            wchar_t name[64]{};
            GetClassNameW(candidate, name, 64);
            if (GetWindow(candidate, GW_OWNER) == owner && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
                hints = candidate;
            return hints == nullptr ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

std::wstring HintOf(HWND hints, HWND window, HWND control)
{
    wchar_t text[512]{};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(hints, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return text;
}

// The hints come once the mouse is first over the window: each control's designed one, the spin
// box's on its buttons too, and the strength's for the settings shown, before and after a change.
TEST_F(MainWindow, HintsComeWithTheMouseAndFollowTheStrength)
{
    Open();
    SendMessageW(Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    HWND hints = HintWindowOf(Handle());
    ASSERT_NE(hints, nullptr);
    for (const TControlRow& row : frmMain_U_Form::Form.controls) {
        if (!*row.hint || row.name == "LabelStrength")
            continue;
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(HintOf(hints, Handle(), Control(row.name)), row.hint);
        if (row.kind == TControlKind::SpinEdit) {
            EXPECT_EQ(HintOf(hints, Handle(), window_->UpDown(row.name)), row.hint);
        }
    }
    TGeneratorOptions options;  // as a missing settings file leaves them: digits and Latin letters
    for (TBox box : {TBox::cb_Namber, TBox::cb_LatinAlf, TBox::cb_PropLat, TBox::cb_StrochLat})
        options.SetChecked(box, true);
    EXPECT_EQ(HintOf(hints, Handle(), Control("LabelStrength")),
              Wide(DescribeStrength(options, DefaultLength).hint));
    Click("cb_Namber");
    options.SetChecked(TBox::cb_Namber, false);
    EXPECT_EQ(HintOf(hints, Handle(), Control("LabelStrength")),
              Wide(DescribeStrength(options, DefaultLength).hint));
}

// Without a strong random source no password is ever made: a plain message under the window's
// title says so, and the button stays disabled, with its greyed picture.
TEST_F(MainWindow, NoRandomSourceDisablesGenerating)
{
    Open([]() -> std::unique_ptr<TRandomSource> { throw TRandomSourceError("no generator here"); });
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].caption, frmMain_U_Form::Form.title);
    EXPECT_EQ(shell_.messages[0].type, static_cast<UINT>(MB_OK));
    HWND button = Control("BitBtn1");
    EXPECT_FALSE(IsWindowEnabled(button));
    const auto shown = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
    const int size = window_->Scale(16);
    for (const auto& [name, same] : {std::pair{L"GENERATE_DISABLED", true}, std::pair{L"GENERATE", false}}) {
        HICON picture = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, 0));
        EXPECT_EQ(PixelsOf(shown) == PixelsOf(picture), same) << name;
        DestroyIcon(picture);
    }
    Focus("EditPasw");
    Key(Handle(), VK_RETURN);
    EXPECT_EQ(TextOf(Control("EditPasw")), L"");
}

// Without a settings file: digits and both Latin cases, the Russian case boxes disabled.
TEST_F(MainWindow, OpensWithTheDefaultSettingsWhenThereIsNoFile)
{
    Open();
    EXPECT_TRUE(Checked(Control("cb_Namber")));
    EXPECT_TRUE(Checked(Control("cb_LatinAlf")));
    EXPECT_TRUE(Checked(Control("cb_PropLat")));
    EXPECT_FALSE(Checked(Control("cb_RusAlf")));
    EXPECT_FALSE(IsWindowEnabled(Control("cb_PropRus")));
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"10");
    EXPECT_TRUE(shell_.messages.empty());
}

// A click asks the logic, which decides; the box shows its answer once, without echoing it back.
TEST_F(MainWindow, ClickingAnAlphabetRunsTheInterlockOnce)
{
    Open();
    Click("cb_RusAlf");
    EXPECT_TRUE(Checked(Control("cb_RusAlf")));
    EXPECT_FALSE(Checked(Control("cb_LatinAlf")));
    EXPECT_FALSE(IsWindowEnabled(Control("cb_PropLat")));
    EXPECT_TRUE(IsWindowEnabled(Control("cb_PropRus")));
    EXPECT_TRUE(Checked(Control("cb_PropRus")));
    EXPECT_TRUE(Checked(Control("cb_StrochRus")));

    Click("cb_Namber");
    EXPECT_FALSE(Checked(Control("cb_Namber")));
}

TEST_F(MainWindow, SpaceTogglesTheFocusedBox)
{
    Open();
    Focus("cb_Namber");
    Key(Handle(), VK_SPACE);
    EXPECT_FALSE(Checked(Control("cb_Namber")));
    Key(Handle(), VK_SPACE);
    EXPECT_TRUE(Checked(Control("cb_Namber")));
}

TEST_F(MainWindow, GenerateShowsTheWholePasswordSelected)
{
    Open();
    ClearClipboard();
    Click("BitBtn1");
    const std::wstring password = TextOf(Control("EditPasw"));
    EXPECT_EQ(password.size(), 10u);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(Control("EditPasw"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, password.size());
    EXPECT_EQ(Clipboard(), L"");  // auto-copy is off
}

TEST_F(MainWindow, AutoCopyPutsThePasswordOnTheClipboardMarkedSecret)
{
    Open();
    Click("cb_AUtoCopyToClip");
    Click("BitBtn1");
    EXPECT_EQ(Clipboard(), TextOf(Control("EditPasw")));
    for (const wchar_t* format : {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory",
                                  L"CanUploadToCloudClipboard"})
        EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(format))) << format;
}

// A clipboard another program keeps open throughout is left as it was, and the user is told; the
// password stays in its field, selected.
TEST_F(MainWindow, AutoCopyToAClipboardHeldThroughoutIsReportedAndChangesNothing)
{
    Open();
    Click("cb_AUtoCopyToClip");
    SetClipboard(L"kept");
    TClipboardHolder holder(60000);
    ASSERT_TRUE(holder.Holding());
    Click("BitBtn1");
    holder.Release();

    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].text,
              L"Пароль не скопирован в буфер обмена: его занимает другая программа. Пароль "
              L"показан в поле, его можно скопировать вручную.");
    EXPECT_EQ(shell_.messages[0].caption, frmMain_U_Form::Form.title);
    EXPECT_EQ(shell_.messages[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(Clipboard(), L"kept");
    const std::wstring password = TextOf(Control("EditPasw"));
    EXPECT_EQ(password.size(), 10u);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(Control("EditPasw"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, password.size());
}

// A clipboard held for a moment is waited for.
TEST_F(MainWindow, AutoCopyWaitsForAClipboardHeldBriefly)
{
    Open();
    Click("cb_AUtoCopyToClip");
    SetClipboard(L"kept");
    TClipboardHolder holder(400);
    ASSERT_TRUE(holder.Holding());
    Click("BitBtn1");
    EXPECT_TRUE(shell_.messages.empty());
    EXPECT_EQ(Clipboard(), TextOf(Control("EditPasw")));
}

TEST_F(MainWindow, NoGroupChosenWarnsAndKeepsThePassword)
{
    Open();
    Click("BitBtn1");
    const std::wstring before = TextOf(Control("EditPasw"));
    Click("cb_Namber");
    Click("cb_LatinAlf");
    Click("BitBtn1");
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].caption, L"ОШИБКА");
    EXPECT_EQ(shell_.messages[0].text, L"Необходимо выбрать хотябы один параметр генерации пароля!");
    EXPECT_EQ(shell_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(TextOf(Control("EditPasw")), before);
}

// Enter presses the default button from the length box, which keeps the text as typed.
TEST_F(MainWindow, EnterInTheLengthBoxUsesTheTypedText)
{
    Open();
    const struct {
        const wchar_t* typed;
        std::size_t length;
    } cases[] = {{L"99", 50}, {L"-5", 3}, {L"4", 4}, {L"", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length);
        Focus("SpinEdit1");
        SetWindowTextW(Control("SpinEdit1"), L"");
        Type(Handle(), c.typed);
        Key(Handle(), VK_RETURN);
        EXPECT_EQ(TextOf(Control("EditPasw")).size(), c.length);
        EXPECT_EQ(TextOf(Control("SpinEdit1")), c.typed);
        EXPECT_EQ(FocusedName(), "SpinEdit1");
    }
}

TEST_F(MainWindow, LengthBoxRefusesLettersAndStepsWithinTheRange)
{
    Open();
    Focus("SpinEdit1");
    SetWindowTextW(Control("SpinEdit1"), L"");
    Type(Handle(), L"4a7x");
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"47");
    Key(Handle(), VK_UP);
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"48");
    for (int i = 0; i < 5; ++i) Key(Handle(), VK_UP);
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"50");
    SetWindowTextW(Control("SpinEdit1"), L"4");
    Key(Handle(), VK_DOWN);
    Key(Handle(), VK_DOWN);
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"3");
}

// Up and Down, keys or buttons, step from the number as typed and only then bring it into range.
TEST_F(MainWindow, SteppingTheLengthStartsFromTheTypedNumber)
{
    Open();
    const auto arrow = [this](bool up) {
        HWND arrows = window_->UpDown("SpinEdit1");
        RECT r;
        GetClientRect(arrows, &r);
        const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
        SendMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(arrows, WM_LBUTTONUP, 0, at);
        Pump(Handle());
    };
    const struct {
        const wchar_t* typed;
        std::function<void()> step;
        const wchar_t* shown;
    } cases[] = {
        {L"1", [this] { Key(Handle(), VK_UP); }, L"3"},
        {L"99", [this] { Key(Handle(), VK_DOWN); }, L"50"},
        {L"2", [this] { Key(Handle(), VK_DOWN); }, L"3"},
        {L"10", [this] { Key(Handle(), VK_DOWN); }, L"9"},
        {L"", [this] { Key(Handle(), VK_UP); }, L"4"},
        {L"1", [&] { arrow(true); }, L"3"},
        {L"99", [&] { arrow(false); }, L"50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << Utf8(c.typed));
        Focus("SpinEdit1");
        SetWindowTextW(Control("SpinEdit1"), L"");
        Type(Handle(), c.typed);
        c.step();
        EXPECT_EQ(TextOf(Control("SpinEdit1")), c.shown);
    }
}

TEST_F(MainWindow, LeavingTheLengthBoxBringsItsTextIntoRange)
{
    Open();
    Focus("SpinEdit1");
    SetWindowTextW(Control("SpinEdit1"), L"70");
    Focus("BitBtn1");
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"50");
    Click("BitBtn1");
    EXPECT_EQ(TextOf(Control("EditPasw")).size(), 50u);
}

// Tab follows the .ui's tab order and skips disabled boxes.
TEST_F(MainWindow, TabFollowsTheDesignedOrder)
{
    Open();
    Focus("EditPasw");
    std::vector<std::string> visited{FocusedName()};
    for (int i = 0; i < 9; ++i) {
        Key(Handle(), VK_TAB);
        visited.push_back(FocusedName());
    }
    const std::vector<std::string> expected{"EditPasw",     "SpinEdit1", "cb_LatinAlf", "cb_PropLat",
                                            "cb_StrochLat", "cb_RusAlf", "cb_Namber",   "cb_AUtoCopyToClip",
                                            "BitBtn1",      "EditPasw"};
    EXPECT_EQ(visited, expected);
}

// The window opens with the first control of its tab order focused and, once another program has
// had the activation, gets back the control that had the focus.
TEST_F(MainWindow, FocusStartsOnThePasswordFieldAndComesBackWithTheWindow)
{
    Open();
    EXPECT_EQ(FocusedName(), "EditPasw");

    Focus("cb_Namber");
    AwayAndBack(Handle());
    EXPECT_EQ(FocusedName(), "cb_Namber");
}

// The link's notification returns before the About window's modal loop starts: a close of the
// main window that comes while the About window is open (taskkill posts one) then destroys the link
// after its handler has returned, never inside it.
TEST_F(MainWindow, TheAboutWindowOpensOnceTheLinksClickHasReturned)
{
    Open();
    bool opened = false;
    WhileAboutIsOpen([&] {
        opened = frmAbout != nullptr;
        if (frmAbout)
            PostMessageW(frmAbout->Handle(), WM_CLOSE, 0, 0);
    });
    NotifyAboutLinkClick();
    EXPECT_FALSE(opened);
    EXPECT_EQ(frmAbout, nullptr);
    Pump(Handle());
    EXPECT_TRUE(opened);
    EXPECT_EQ(frmAbout, nullptr);
}

TEST_F(MainWindow, FocusComesBackWhenTheAboutWindowCloses)
{
    Open();
    Focus("cb_AUtoCopyToClip");
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        PostMessageW(frmAbout->Handle(), WM_CLOSE, 0, 0);
    });
    ClickAboutLink();
    Pump(Handle());
    EXPECT_TRUE(ran);
    EXPECT_EQ(FocusedName(), "cb_AUtoCopyToClip");
}

TEST_F(MainWindow, EscapeClosesNothing)
{
    Open();
    Focus("cb_Namber");
    Key(Handle(), VK_ESCAPE);
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_TRUE(IsWindowVisible(Handle()));
}

// Focus leaving a box for another control runs its exit rule; leaving the window does not.
TEST_F(MainWindow, LeavingABoxWithinTheWindowRunsItsExitRule)
{
    WriteSettings("[Enabled]\r\ncb_PropLat=0\r\n");
    Open();
    ASSERT_FALSE(IsWindowEnabled(Control("cb_PropLat")));

    Focus("cb_LatinAlf");
    HWND elsewhere =
        CreateWindowExW(0, WC_EDITW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(elsewhere);
    SetFocus(elsewhere);
    Pump(Handle());
    EXPECT_FALSE(IsWindowEnabled(Control("cb_PropLat")));
    DestroyWindow(elsewhere);

    SetForegroundWindow(Handle());
    Focus("cb_LatinAlf");
    Focus("cb_Namber");
    EXPECT_TRUE(IsWindowEnabled(Control("cb_PropLat")));
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(MainWindow, ClosingSavesTheSettingsOnce)
{
    Open();
    Click("cb_AUtoCopyToClip");
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Handle()));
    const std::string text = ReadFile(settings_);
    EXPECT_NE(text.find("cb_AUtoCopyToClip=1"), std::string::npos) << text;
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Log-off and shutdown: every window is asked whether the session may end, then told that it
// does, and the process may be ended right after. The session's changes are saved then, once.
TEST_F(MainWindow, EndingTheSessionSavesAsClosingDoes)
{
    const std::string stored =
        "[Form]\r\nTop=120\r\nLeft=140\r\n[Checked]\r\nSpinEdit1=17\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\n"
        "cb_PropLat=1\r\ncb_StrochLat=1\r\ncb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n"
        "cb_AUtoCopyToClip=0\r\n[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";
    std::string saved = stored;
    saved.replace(saved.find("cb_AUtoCopyToClip=0"), 19, "cb_AUtoCopyToClip=1");
    WriteSettings(stored);
    Open();
    Click("cb_AUtoCopyToClip");

    EXPECT_EQ(SendMessageW(Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(ReadFile(settings_), stored);
    // Another program refused: the session goes on.
    SendMessageW(Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(ReadFile(settings_), stored);
    SendMessageW(Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(ReadFile(settings_), saved);

    // Had the process lived on, its close would not save a second time.
    Click("cb_Namber");
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Handle()));
    EXPECT_EQ(ReadFile(settings_), saved);
    EXPECT_TRUE(shell_.messages.empty());
}

// What a screen reader hears a control called.
std::wstring AccessibleName(HWND control)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return L"(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result = L"(no name)";
    if (accessible->get_accName(self, &name) == S_OK && name)
        result = name;
    SysFreeString(name);
    accessible->Release();
    return result;
}

bool RunsUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The length box takes its name from the label before it.
TEST_F(MainWindow, ScreenReadersHearTheLengthBoxByItsLabel)
{
    Open();
    EXPECT_EQ(AccessibleName(Control("SpinEdit1")), L"Количество букв");
}

// The password field has no label: it carries the name the .ui gives it.
TEST_F(MainWindow, ScreenReadersHearThePasswordFieldByItsDesignedName)
{
    if (RunsUnderWine())
        GTEST_SKIP() << "Wine's accessibility layer keeps no names given through IAccPropServices";
    Open();
    EXPECT_EQ(AccessibleName(Control("EditPasw")), L"Пароль");
}

TEST_F(MainWindow, AboutIsModalShowsTheVersionAndHandsLinksToTheShell)
{
    Open();
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        HWND about = frmAbout->Handle();
        EXPECT_FALSE(IsWindowEnabled(Handle()));
        EXPECT_EQ(GetWindow(about, GW_OWNER), Handle());
        EXPECT_EQ(TextOf(about), L"О программе");
        EXPECT_EQ(TextOf(frmAbout->Control("Label4")), L"Генератор паролей 1.0.0");
        for (const char* link : {"LabelWWW", "Label2", "LabelMail"}) {
            NMLINK click{};
            click.hdr.hwndFrom = frmAbout->Control(link);
            click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(click.hdr.hwndFrom));
            click.hdr.code = NM_CLICK;
            SendMessageW(about, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
        }
        EXPECT_TRUE(IsWindowVisible(about));  // links leave the window open
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ClickAboutLink();
    EXPECT_TRUE(ran);
    EXPECT_EQ(frmAbout, nullptr);
    EXPECT_TRUE(IsWindowEnabled(Handle()));
    ASSERT_EQ(shell_.links.size(), 3u);
    EXPECT_EQ(shell_.links[0].rfind(L"http", 0), 0u);
    EXPECT_EQ(shell_.links[2].rfind(L"Mailto:", 0), 0u);
}

// Enter presses the About window's OK from its memo, the first control to have the focus.
TEST_F(MainWindow, EnterClosesTheAboutWindow)
{
    Open();
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        EXPECT_EQ(GetFocus(), frmAbout->Control("Memo2"));
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
    });
    ClickAboutLink();
    EXPECT_TRUE(ran);
    EXPECT_EQ(frmAbout, nullptr);
}

// Tab and Shift+Tab go between the memo and OK (the memo asks its window for the next control);
// a control focused when another program takes the activation has the focus again when it is back.
TEST_F(MainWindow, AboutTabsBetweenItsMemoAndOkAndKeepsItsFocus)
{
    Open();
    std::vector<std::string> visited;
    WhileAboutIsOpen([&] {
        ASSERT_NE(frmAbout, nullptr);
        HWND about = frmAbout->Handle();
        const auto focused = [&] {
            for (const char* name : {"Memo2", "BitBtn1"}) {
                if (GetFocus() == frmAbout->Control(name))
                    return std::string(name);
            }
            return std::string("(other)");
        };
        visited.push_back(focused());
        for (const bool shift : {false, false, true, true}) {
            if (shift)
                ShiftKey(about, VK_TAB);
            else
                Key(about, VK_TAB);
            visited.push_back(focused());
        }
        AwayAndBack(about);
        visited.push_back(focused());
        Key(about, VK_TAB);
        AwayAndBack(about);
        visited.push_back(focused());
        PostMessageW(about, WM_CLOSE, 0, 0);
    });
    ClickAboutLink();
    const std::vector<std::string> expected{"Memo2", "BitBtn1", "Memo2", "BitBtn1", "Memo2", "Memo2", "BitBtn1"};
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(frmAbout, nullptr);
}

// The About window stands where its table says; the links keep their designed line and centre,
// sized to their addresses.
TEST_F(MainWindow, AboutControlsStandWhereTheFormTableSays)
{
    Open();
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        const TfrmAbout& about = *frmAbout;
        RECT client;
        GetClientRect(about.Handle(), &client);
        EXPECT_EQ(client.right, about.Scale(frmAbout_U_Form::Form.width));
        EXPECT_EQ(client.bottom, about.Scale(frmAbout_U_Form::Form.height));
        for (const TControlRow& row : frmAbout_U_Form::Form.controls) {
            SCOPED_TRACE(std::string(row.name));
            if (row.kind == TControlKind::Panel || row.kind == TControlKind::Bevel)
                continue;
            RECT r;
            GetWindowRect(about.Control(row.name), &r);
            MapWindowPoints(nullptr, about.Handle(), reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.top, about.Scale(row.y));
            if (row.kind == TControlKind::Link) {
                const int designedCentre = about.Scale(row.x) + about.Scale(row.width) / 2;
                EXPECT_NEAR((r.left + r.right) / 2, designedCentre, 1);
                EXPECT_LE(r.right - r.left, client.right);
                continue;
            }
            EXPECT_EQ(r.left, about.Scale(row.x));
            EXPECT_EQ(r.right, about.Scale(row.x + row.width));
            EXPECT_EQ(r.bottom, about.Scale(row.y + row.height));
        }
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ClickAboutLink();
    EXPECT_TRUE(ran);
}

TEST_F(MainWindow, AboutWindowLooksAsDesigned)
{
    Open();
    InAboutWindow([](TfrmAbout& about) {
        ExpectDesignedFonts(about);
        for (const char* link : {"Label2", "LabelWWW", "LabelMail"}) ExpectDesignedLink(about, link);
        ExpectButtonPictures(about, about.Control("BitBtn1"), L"OK", L"OK_DISABLED");
    });
}

// A link that has the focus opens with Space or Enter, as a button presses.
TEST_F(MainWindow, SpaceAndEnterOpenTheFocusedLink)
{
    Open();
    bool opened = false;
    WhileAboutIsOpen([&] {
        opened = true;
        ASSERT_NE(frmAbout, nullptr);
        HWND about = frmAbout->Handle();
        for (const auto& [link, key] : {std::pair{"LabelWWW", VK_RETURN}, std::pair{"LabelMail", VK_SPACE}}) {
            SetFocus(frmAbout->Control(link));
            PostMessageW(GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 1);
            PostMessageW(GetFocus(), WM_KEYUP, static_cast<WPARAM>(key), static_cast<LPARAM>(0xC0000001u));
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (!IsDialogMessageW(about, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
        }
        PostMessageW(about, WM_CLOSE, 0, 0);
    });
    Focus("Label2");
    Key(Handle(), VK_SPACE);
    EXPECT_TRUE(opened);
    ASSERT_EQ(shell_.links.size(), 2u);
    EXPECT_EQ(shell_.links[0].rfind(L"http", 0), 0u);
    EXPECT_EQ(shell_.links[1].rfind(L"Mailto:", 0), 0u);
}

// System colours set for a while, as the user's colour scheme sets them; the old ones come back
// when this goes.
class TSystemColours {
public:
    explicit TSystemColours(std::vector<std::pair<int, COLORREF>> colours)
    {
        std::vector<int> indices;
        std::vector<COLORREF> values;
        for (const auto& [index, value] : colours) {
            indices.push_back(index);
            values.push_back(value);
            old_.push_back(GetSysColor(index));
        }
        indices_ = indices;
        SetSysColors(static_cast<int>(indices.size()), indices.data(), values.data());
    }
    ~TSystemColours() { SetSysColors(static_cast<int>(indices_.size()), indices_.data(), old_.data()); }
    TSystemColours(const TSystemColours&) = delete;
    TSystemColours& operator=(const TSystemColours&) = delete;

private:
    std::vector<int> indices_;
    std::vector<COLORREF> old_;
};

TColour ColourOf(std::uint32_t rgb)
{
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

// What a text area shows: its background (the colour most of it has) and its text's colour (the
// one most of the rest has: the letters' solid strokes, not their smoothed edges).
struct TInk {
    std::uint32_t background = 0;
    std::uint32_t text = 0;
    int textPixels = 0;
};

TInk InkIn(const TPicture& picture, RECT area)
{
    std::map<std::uint32_t, int> counts;
    for (int y = std::max(0, int(area.top)); y < std::min(picture.height, int(area.bottom)); ++y) {
        for (int x = std::max(0, int(area.left)); x < std::min(picture.width, int(area.right)); ++x)
            ++counts[picture.At(x, y)];
    }
    std::vector<std::pair<int, std::uint32_t>> ranked;
    for (const auto& [colour, count] : counts) ranked.push_back({count, colour});
    std::sort(ranked.rbegin(), ranked.rend());
    TInk ink;
    if (!ranked.empty())
        ink.background = ranked[0].second;
    if (ranked.size() > 1) {
        ink.text = ranked[1].second;
        ink.textPixels = ranked[1].first;
    }
    return ink;
}

// Where a control's text is drawn, in its window's client area: its client area, a check box's
// right of its glyph, a group box's caption.
RECT TextArea(const TFormWindow& window, const TControlRow& row)
{
    HWND control = window.Control(row.name);
    RECT area;
    GetClientRect(control, &area);
    if (row.kind == TControlKind::CheckBox)
        area.left += window.Scale(17);
    if (row.kind == TControlKind::GroupBox) {
        HDC dc = GetDC(control);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE caption{};
        GetTextExtentPoint32W(dc, row.text, lstrlenW(row.text), &caption);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        area = {window.Scale(8), 0, window.Scale(8) + caption.cx, caption.cy};
    }
    MapWindowPoints(control, window.Handle(), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// The system colour a control's kind of text takes: links the link colour, disabled controls grey
// text, check boxes and group boxes button text, the rest window text.
COLORREF SystemTextColour(const TFormWindow& window, const TControlRow& row)
{
    if (!IsWindowEnabled(window.Control(row.name)))
        return GetSysColor(COLOR_GRAYTEXT);
    switch (row.kind) {
        case TControlKind::Link: return GetSysColor(COLOR_HOTLIGHT);
        case TControlKind::CheckBox:
        case TControlKind::GroupBox: return GetSysColor(COLOR_BTNTEXT);
        default: return GetSysColor(COLOR_WINDOWTEXT);
    }
}

enum class TExpectedText { Designed, Readable, System };

// Every text of the window as drawn on the screen: in its designed colour, in a colour that reads
// at 4.5:1 or better on what it is drawn on, or in the system's colour for its kind.
void ExpectTextColours(const TFormWindow& window, TExpectedText expected)
{
    const TPicture picture = Capture(window.Handle());
    for (const TControlRow& row : window.Table().controls) {
        const bool text =
            row.kind != TControlKind::Panel && row.kind != TControlKind::Bevel && row.kind != TControlKind::Button;
        if (!text)
            continue;
        SCOPED_TRACE(std::string(row.name));
        const TInk ink = InkIn(picture, TextArea(window, row));
        ASSERT_GT(ink.textPixels, 4) << "no text found";
        const double contrast = ContrastRatio(ColourOf(ink.text), ColourOf(ink.background));
        SCOPED_TRACE(testing::Message() << std::hex << "text " << ink.text << " on " << ink.background);
        switch (expected) {
            case TExpectedText::Designed:
                if (row.colour.set && IsWindowEnabled(window.Control(row.name))) {
                    EXPECT_EQ(ColourOf(ink.text), (TColour{row.colour.red, row.colour.green, row.colour.blue}));
                }
                break;
            case TExpectedText::Readable: EXPECT_GE(contrast, ReadableContrast); break;
            case TExpectedText::System:
                EXPECT_EQ(ink.text, Rgb(SystemTextColour(window, row)));
                EXPECT_GE(contrast, ReadableContrast);
                break;
        }
    }
}

struct TColourCase {
    const char* name;
    std::vector<std::pair<int, COLORREF>> colours;
    bool highContrast;
    TExpectedText expected;
};

// Windows' own high-contrast schemes and a dark one of a user's making.
const TColourCase ColourCases[] = {
    {"Windows' standard colours", {}, false, TExpectedText::Designed},
    {"a dark colour set",
     {{COLOR_BTNFACE, RGB(0x20, 0x20, 0x20)},
      {COLOR_BTNTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_WINDOW, RGB(0x19, 0x19, 0x19)},
      {COLOR_WINDOWTEXT, RGB(0xF0, 0xF0, 0xF0)},
      {COLOR_MENU, RGB(0x2B, 0x2B, 0x2B)},
      {COLOR_MENUTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_HOTLIGHT, RGB(0x4C, 0xC2, 0xFF)},
      {COLOR_GRAYTEXT, RGB(0x8A, 0x8A, 0x8A)}},
     false,
     TExpectedText::Readable},
    {"high contrast black",
     {{COLOR_BTNFACE, RGB(0, 0, 0)},
      {COLOR_BTNTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_WINDOW, RGB(0, 0, 0)},
      {COLOR_WINDOWTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_MENU, RGB(0, 0, 0)},
      {COLOR_MENUTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_HOTLIGHT, RGB(0xFF, 0xFF, 0)},
      {COLOR_GRAYTEXT, RGB(0x3F, 0xF2, 0x3F)}},
     true,
     TExpectedText::System},
    // Here the designed colours would read; high contrast still asks for the system's.
    {"high contrast white",
     {{COLOR_BTNFACE, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_WINDOW, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_MENU, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_MENUTEXT, RGB(0, 0, 0)},
      {COLOR_HOTLIGHT, RGB(0, 0, 0x9F)},
      {COLOR_GRAYTEXT, RGB(0x60, 0, 0)}},
     true,
     TExpectedText::System},
};

// The user changes the colour scheme while the window is open: the window follows at once, and
// the About window opens in the new scheme.
TEST_F(MainWindow, TextsReadInEveryColourScheme)
{
    for (const TColourCase& scheme : ColourCases) {
        SCOPED_TRACE(scheme.name);
        Open();
        SetWindowTextW(Control("EditPasw"), L"Пароль12345");
        shell_.highContrast = scheme.highContrast;
        const TSystemColours colours(scheme.colours);
        SendMessageW(Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        ExpectTextColours(*window_, scheme.expected);
        InAboutWindow([&](TfrmAbout& about) { ExpectTextColours(about, scheme.expected); });
        shell_.highContrast = false;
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

// Screen readers hear a link as a link, by its text.
TEST_F(MainWindow, ScreenReadersHearLinksAsLinks)
{
    if (RunsUnderWine())
        GTEST_SKIP() << "Wine's SysLink has no accessible object of its own";
    Open();
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(Control("Label2"), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    accessible->get_accRole(self, &role);
    accessible->Release();
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LINK);
    EXPECT_EQ(AccessibleName(Control("Label2")), L"О программе");
}

}  // namespace
