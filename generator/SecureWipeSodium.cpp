#include "SecureWipe.h"

#include <sodium.h>

void SecureWipe(void* data, std::size_t size)
{
    sodium_memzero(data, size);
}
