#pragma once

#include <cstddef>

// Overwrites a secret with zeros in a way the compiler may not drop as a dead store.
void SecureWipe(void* data, std::size_t size);
