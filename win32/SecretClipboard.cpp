#include "SecretClipboard.h"

#include "Patience.h"
#include "SecureWipe.h"

#include <cstring>

namespace {

// A block of memory for the clipboard, which owns it once it has been handed over. A block that
// was not taken is freed, wiped first when it held the password.
class TClipboardBlock {
public:
    TClipboardBlock(const void* data, std::size_t size, std::size_t capacity, bool secret)
        : memory_(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, capacity)), capacity_(capacity), secret_(secret)
    {
        if (!memory_)
            return;
        void* bytes = GlobalLock(memory_);
        if (!bytes) {
            GlobalFree(memory_);
            memory_ = nullptr;
            return;
        }
        std::memcpy(bytes, data, size);
        GlobalUnlock(memory_);
    }
    ~TClipboardBlock()
    {
        if (!memory_)
            return;
        if (secret_) {
            if (void* bytes = GlobalLock(memory_)) {
                SecureWipe(bytes, capacity_);
                GlobalUnlock(memory_);
            }
        }
        GlobalFree(memory_);
    }
    TClipboardBlock(const TClipboardBlock&) = delete;
    TClipboardBlock& operator=(const TClipboardBlock&) = delete;

    bool Ready() const { return memory_ != nullptr; }

    // Hands the block to the open clipboard under `format`.
    bool Put(UINT format)
    {
        if (!format || !SetClipboardData(format, memory_))
            return false;
        memory_ = nullptr;
        return true;
    }

private:
    HGLOBAL memory_;
    std::size_t capacity_;
    bool secret_;
};

// Another program may have the clipboard open for a moment (a clipboard manager reading what was
// just copied); the system refuses it to everyone else as "access denied" meanwhile.
bool OpenClipboardPatiently(HWND owner)
{
    return Patiently([&] { return OpenClipboard(owner) != FALSE; },
                     [] { return GetLastError() == ERROR_ACCESS_DENIED; });
}

}  // namespace

bool CopySecretToClipboard(HWND owner, std::u16string_view password)
{
    // Everything is made ready before the clipboard is opened, so that once it has been emptied only
    // the hand-overs are left. The text goes straight from the password into the clipboard's memory,
    // its terminator included, so no other copy of it is made.
    const std::size_t bytes = password.size() * sizeof(char16_t);
    TClipboardBlock text(password.data(), bytes, bytes + sizeof(char16_t), true);
    const DWORD no = 0;
    TClipboardBlock exclude(&no, sizeof no, sizeof no, false);
    TClipboardBlock history(&no, sizeof no, sizeof no, false);
    TClipboardBlock cloud(&no, sizeof no, sizeof no, false);
    const UINT excludeFormat = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
    const UINT historyFormat = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    const UINT cloudFormat = RegisterClipboardFormatW(L"CanUploadToCloudClipboard");
    if (!text.Ready() || !exclude.Ready() || !history.Ready() || !cloud.Ready())
        return false;

    if (!OpenClipboardPatiently(owner))
        return false;
    if (!EmptyClipboard()) {
        CloseClipboard();
        return false;
    }
    // The marks go first: the password is never on the clipboard without them.
    const bool done = exclude.Put(excludeFormat) && history.Put(historyFormat) && cloud.Put(cloudFormat) &&
                      text.Put(CF_UNICODETEXT);
    // What was there before is gone by now; rather nothing than marks without a text.
    if (!done)
        EmptyClipboard();
    CloseClipboard();
    return done;
}
