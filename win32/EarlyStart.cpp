// The first thing the Windows program does, in passgen.exe and in its start-up benchmark alike.
// Linked into the executable itself: a static library's member that nothing calls would be left out.
#include "SystemLibrary.h"

// Before the other constructors of the program and its runtime, among them the stack protector's,
// which loads the system's cryptography DLLs to draw its guard value.
[[gnu::constructor(101)]] static void BeforeAnyDllIsLoaded()
{
    LoadDllsFromSystemFolderOnly();
    // Wine's uxtheme binds msimg32 when it first draws, searching the folders the process started
    // with rather than the system folder alone; loaded from there now, it is found already loaded.
    LoadSystemLibrary(L"msimg32.dll");
}
