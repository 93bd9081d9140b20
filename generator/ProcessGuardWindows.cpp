#include "ProcessGuard.h"

#include <windows.h>

// Kernel32's own function, declared here because MinGW's werapi.h does not compile on its own.
extern "C" HRESULT WINAPI WerSetFlags(DWORD flags);

namespace {

// WER_FAULT_REPORTING_FLAG_NOHEAP.
constexpr DWORD NoHeapInReports = 1;

}  // namespace

void KeepSecretsInProcess()
{
    // A crash report leaves out the heap, where the passwords and the option texts live. Processes
    // of the same user can still open this one and read its memory: on Windows the owner of a
    // process may always give itself that right, so a stricter access list would be a hurdle, not a wall.
    WerSetFlags(NoHeapInReports);
}
