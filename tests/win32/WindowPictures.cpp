#include "WindowPictures.h"

#include "FontFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

// The image that icon resource `name` holds for `size` pixels, exactly as stored: no other image
// scaled to that size. Null when it holds none of that size.
HICON NativeImage(const wchar_t* name, int size)
{
#pragma pack(push, 2)
    struct TGroupEntry {
        BYTE width;
        BYTE height;
        BYTE colours;
        BYTE reserved;
        WORD planes;
        WORD bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const HMODULE module = GetModuleHandleW(nullptr);
    const auto resource = [module](const wchar_t* id, const wchar_t* type) {
        HRSRC found = FindResourceW(module, id, type);
        return std::pair{static_cast<const BYTE*>(LockResource(LoadResource(module, found))),
                         found ? SizeofResource(module, found) : 0};
    };
    const BYTE* group = resource(name, RT_GROUP_ICON).first;
    if (!group)
        return nullptr;
    const WORD count = reinterpret_cast<const WORD*>(group)[2];
    const auto* entries = reinterpret_cast<const TGroupEntry*>(group + 3 * sizeof(WORD));
    for (WORD i = 0; i < count; ++i) {
        if (entries[i].width != size % 256)
            continue;
        const auto [image, bytes] = resource(MAKEINTRESOURCEW(entries[i].id), RT_ICON);
        return CreateIconFromResourceEx(const_cast<BYTE*>(image), bytes, TRUE, 0x00030000, size, size, 0);
    }
    return nullptr;
}

// The size of the buttons' pictures at each DPI step, each drawn for it.
int PictureSize(UINT dpi)
{
    switch (dpi) {
        case 96: return 16;
        case 120: return 20;
        case 144: return 24;
        case 168: return 28;
        case 192: return 32;
        case 240: return 40;
        case 288: return 48;
        default: return 0;
    }
}

// A picture of `width` x `height` pixels that `draw` paints on a memory DC.
TPicture Draw(int width, int height, const std::function<void(HDC)>& draw)
{
    TPicture picture{width, height, {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    draw(dc);
    GdiFlush();
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<const std::uint32_t*>(bits)[i] & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
}

// What a control's font really is on this system.
struct TSelectedFont {
    std::wstring face;
    LONG weight = 0;
    bool outline = false;
    bool cyrillic = false;
};

TSelectedFont SelectedFont(HWND control)
{
    TSelectedFont font;
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE]{};
    GetTextFaceW(dc, LF_FACESIZE, face);
    font.face = face;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    font.weight = metrics.tmWeight;
    font.outline = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    WORD glyphs[4]{};
    GetGlyphIndicesW(dc, L"ЖжЯя", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    font.cyrillic = std::find(std::begin(glyphs), std::end(glyphs), 0xFFFF) == std::end(glyphs);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return font;
}

}  // namespace

std::vector<std::uint32_t> PixelsOf(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap.bmWidth, bitmap.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

std::uint32_t Rgb(COLORREF colour)
{
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

TPicture Render(HWND control)
{
    RECT area;
    GetClientRect(control, &area);
    return Draw(area.right, area.bottom, [control](HDC dc) {
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    });
}

TPicture Capture(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT area;
    GetClientRect(window, &area);
    return Draw(area.right, area.bottom, [&](HDC dc) {
        HDC screen = GetDC(window);
        BitBlt(dc, 0, 0, area.right, area.bottom, screen, 0, 0, SRCCOPY);
        ReleaseDC(window, screen);
    });
}

void ExpectDesignedFonts(const TFormWindow& window)
{
    for (const TControlRow& row : window.Table().controls) {
        if (row.kind == TControlKind::Panel || row.kind == TControlKind::Bevel)
            continue;
        SCOPED_TRACE(std::string(row.name));
        const TSelectedFont font = SelectedFont(window.Control(row.name));
        EXPECT_EQ(font.face, ResolvedFace(row.fontFamily));
        EXPECT_TRUE(font.outline);
        EXPECT_TRUE(font.cyrillic);
        if (row.bold) {
            EXPECT_GE(font.weight, FW_BOLD);
        } else {
            EXPECT_LE(font.weight, FW_NORMAL);
        }
    }
}

void ExpectDesignedLink(const TFormWindow& window, std::string_view name)
{
    SCOPED_TRACE(std::string(name));
    const TControlRow& row = FindControl(window.Table(), name);
    ASSERT_TRUE(row.colour.set);
    const std::uint32_t designed = (row.colour.red << 16) | (row.colour.green << 8) | row.colour.blue;
    const TPicture picture = Render(window.Control(name));
    ASSERT_GT(picture.width, 0);
    int designedPixels = 0;
    int linkBluePixels = 0;
    int longestRun = 0;
    for (int y = 0; y < picture.height; ++y) {
        int run = 0;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.At(x, y);
            designedPixels += pixel == designed;
            linkBluePixels += pixel == Rgb(GetSysColor(COLOR_HOTLIGHT)) && pixel != designed;
            run = pixel == designed ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(designedPixels, 20);
    EXPECT_EQ(linkBluePixels, 0);
    // An underline is one unbroken line under nearly all the text; no letter has a stroke that long.
    EXPECT_EQ(longestRun > picture.width * 3 / 4, row.underline) << longestRun << " of " << picture.width;
}

void ExpectButtonPictures(const TFormWindow& window, HWND button, const wchar_t* normal, const wchar_t* disabled)
{
    const int size = PictureSize(window.Dpi());
    ASSERT_NE(size, 0) << "a DPI between Windows' steps: " << window.Dpi();
    for (const auto& [enabled, name] : {std::pair{true, normal}, std::pair{false, disabled}}) {
        SCOPED_TRACE(testing::Message() << "enabled " << enabled);
        EnableWindow(button, enabled);
        const auto shown = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
        ASSERT_NE(shown, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(shown, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        HICON picture = NativeImage(name, size);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(PixelsOf(shown), PixelsOf(picture));
        DestroyIcon(picture);
    }
    EnableWindow(button, TRUE);
}
