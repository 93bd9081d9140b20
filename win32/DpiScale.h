#pragma once

#include <windows.h>

// A length of a form's 96-dpi layout at `dpi`.
inline int ScaleToDpi(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}
