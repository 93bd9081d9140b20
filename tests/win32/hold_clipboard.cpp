// Another program that has the clipboard open, as a clipboard manager or a remote desktop client
// may have it. It opens the clipboard, signals the event named first, and keeps the clipboard open
// until the event named second is signalled or the given milliseconds have passed.
// Usage: hold_clipboard HELD-EVENT RELEASE-EVENT MILLISECONDS
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 4)
        return 2;
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    if (!held || !release || !OpenClipboard(nullptr))
        return 1;
    SetEvent(held);
    WaitForSingleObject(release, static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    CloseClipboard();
    return 0;
}
