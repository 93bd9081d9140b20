// What the windows draw, read back as pixels and fonts and checked against their form tables.
#pragma once

#include "FormWindow.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include <windows.h>

// A control as it draws itself, as rows of 0x00RRGGBB pixels.
struct TPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An icon's colour pixels, to tell two pictures apart.
std::vector<std::uint32_t> PixelsOf(HICON icon);
std::uint32_t Rgb(COLORREF colour);
TPicture Render(HWND control);
// A window's client area as it stands on the screen, its controls included, once all is painted.
TPicture Capture(HWND window);

// Every control with a caption of its own shows it in an outline face with Russian letters, bold
// exactly where the table says.
void ExpectDesignedFonts(const TFormWindow& window);
// A link shows its text in its designed colour, underlined exactly where the table says, and
// nowhere in the system's link colour.
void ExpectDesignedLink(const TFormWindow& window, std::string_view name);
// A button shows the picture drawn for the window's DPI step, and the greyed one while it is
// disabled.
void ExpectButtonPictures(const TFormWindow& window, HWND button, const wchar_t* normal, const wchar_t* disabled);
