// Loads a DLL by its bare name, as a program that never limits its DLL search does: the check that
// a planted DLL beside a program is taken under this Wine and its overrides at all.
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    return LoadLibraryW(argv[1]) ? 0 : 1;
}
