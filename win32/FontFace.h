#pragma once

#include <string>

// The face a window shows for a designed one: the designed face where the system has it as an
// outline font with Russian letters, else the first such of "Microsoft Sans Serif", "Tahoma" and
// the system's message font, else the face the system gives for that. Bitmap faces (Windows' own
// "MS Sans Serif" among them) have a few sizes and no true bold.
std::wstring ResolvedFace(const wchar_t* designed);
