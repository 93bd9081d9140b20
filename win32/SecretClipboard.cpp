#include "SecretClipboard.h"

#include "SecureWipe.h"

#include <cstring>

namespace {

// Memory handed to the clipboard, which owns it once SetClipboardData succeeds.
HGLOBAL CopyToGlobal(const void* data, std::size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return nullptr;
    std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    return memory;
}

bool Put(UINT format, const void* data, std::size_t size)
{
    HGLOBAL memory = CopyToGlobal(data, size);
    if (!memory)
        return false;
    if (!SetClipboardData(format, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

}  // namespace

bool CopySecretToClipboard(HWND owner, std::u16string_view password)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    // The text goes straight from the password into the clipboard's memory, terminator included,
    // so no copy of it is left behind here.
    const std::size_t bytes = password.size() * sizeof(char16_t);
    bool done = false;
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes + sizeof(char16_t))) {
        std::memcpy(GlobalLock(memory), password.data(), bytes);
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!done) {
            SecureWipe(GlobalLock(memory), bytes);
            GlobalUnlock(memory);
            GlobalFree(memory);
        }
    }
    if (done) {
        const DWORD no = 0;
        Put(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"), &no, sizeof no);
        Put(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"), &no, sizeof no);
        Put(RegisterClipboardFormatW(L"CanUploadToCloudClipboard"), &no, sizeof no);
    }
    CloseClipboard();
    return done;
}
