#include "WindowsFixture.h"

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

// The timer may come round before the About window has opened, while the click or key that opens
// it is still on its way (Wine 10 orders them so at times): it waits for the window, a few seconds
// at most, and then runs the check once, inside the window's modal loop.
void WhileAboutIsOpen(std::function<void()> check)
{
    static std::function<void()> pending;
    static int ticksLeft = 0;
    pending = std::move(check);
    ticksLeft = 500;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (frmAbout == nullptr && --ticksLeft > 0)
            return;
        KillTimer(nullptr, id);
        if (frmAbout != nullptr)
            pending();
    });
}

bool RunsUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
