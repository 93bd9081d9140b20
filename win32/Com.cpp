#include "Com.h"

#include <windows.h>

#include <objbase.h>

bool UseCom()
{
    // Balanced by no CoUninitialize: COM stays with the thread for its life.
    static thread_local const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(started) || started == RPC_E_CHANGED_MODE;  // the latter: the thread's own kind of COM
}
