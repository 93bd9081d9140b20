#include "SecureWipe.h"

#include <windows.h>

void SecureWipe(void* data, std::size_t size)
{
    SecureZeroMemory(data, size);
}
