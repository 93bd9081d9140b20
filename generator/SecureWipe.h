#pragma once

#include <cstddef>

// Overwrites memory that held a secret with zeros, in a way the compiler may not leave out.
void SecureWipe(void* data, std::size_t size);
