#include "FontFace.h"
#include "SystemLibrary.h"

#include <windows.h>

#include <map>

namespace {

using TSystemParametersInfoForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

std::wstring MessageFontFace()
{
    // Windows 10 1607 on.
    static const auto forDpi =
        SystemFunction<TSystemParametersInfoForDpi>(L"user32.dll", "SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    const BOOL got = forDpi ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, 96)
                            : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return got ? metrics.lfMessageFont.lfFaceName : L"";
}

struct TSelectedFace {
    std::wstring face;  // the face the system chose for the one asked for
    bool outline;       // sharp and truly bold at any size
    bool cyrillic;
};

TSelectedFace SelectFace(HDC dc, const std::wstring& face)
{
    LOGFONTW request{};
    request.lfHeight = -11;
    request.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(request.lfFaceName, face.c_str(), LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&request);
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t selected[LF_FACESIZE]{};
    GetTextFaceW(dc, LF_FACESIZE, selected);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    WORD glyphs[2]{};
    const bool cyrillic = GetGlyphIndicesW(dc, L"Жж", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == 2 &&
                          glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF;
    SelectObject(dc, old);
    DeleteObject(font);
    return {selected, (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0, cyrillic};
}

}  // namespace

std::wstring ResolvedFace(const wchar_t* designed)
{
    static std::map<std::wstring, std::wstring> resolved;
    const auto [found, added] = resolved.try_emplace(designed);
    if (!added)
        return found->second;
    HDC screen = GetDC(nullptr);
    const std::wstring messageFace = MessageFontFace();
    for (const std::wstring& face :
         {std::wstring(designed), std::wstring(L"Microsoft Sans Serif"), std::wstring(L"Tahoma"), messageFace}) {
        const TSelectedFace selected = SelectFace(screen, face);
        if (lstrcmpiW(selected.face.c_str(), face.c_str()) == 0 && selected.outline && selected.cyrillic) {
            found->second = face;
            break;
        }
    }
    // None of them: whatever the system gives for its message font.
    if (found->second.empty())
        found->second = SelectFace(screen, messageFace).face;
    ReleaseDC(nullptr, screen);
    return found->second;
}
