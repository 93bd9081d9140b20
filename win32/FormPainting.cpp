#include "FormPainting.h"

#include "DpiScale.h"
#include "SystemLibrary.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace {

constexpr int CheckBoxGap = 4;  // between a check box's glyph and its caption, at 96 dpi

// uxtheme.dll is not one of the KnownDLLs: the themed check box's functions come from the system
// folder, and without them the boxes keep the classic look.
struct TThemeFunctions {
    template <typename TFunction>
    static TFunction Load(const char* name)
    {
        return SystemFunction<TFunction>(L"uxtheme.dll", name);
    }
    decltype(&GetWindowTheme) getWindowTheme = Load<decltype(&GetWindowTheme)>("GetWindowTheme");
    decltype(&GetThemePartSize) getThemePartSize = Load<decltype(&GetThemePartSize)>("GetThemePartSize");
    decltype(&DrawThemeBackground) drawThemeBackground =
        Load<decltype(&DrawThemeBackground)>("DrawThemeBackground");
};

const TThemeFunctions& Theme()
{
    static const TThemeFunctions functions;
    return functions;
}

TColour ColourOf(COLORREF colour)
{
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The system colour for a control's kind of text: the one the user's colour scheme makes read on
// that control's face, as the system's own controls draw it.
int SystemTextColour(TControlKind kind)
{
    switch (kind) {
        case TControlKind::GroupBox:
        case TControlKind::CheckBox:
        case TControlKind::Button: return COLOR_BTNTEXT;
        case TControlKind::Link: return COLOR_HOTLIGHT;
        default: return COLOR_WINDOWTEXT;
    }
}

// The check box glyph's size in the theme.
SIZE CheckBoxGlyph(HWND box, HDC dc, int state, UINT dpi)
{
    SIZE glyph{ScaleToDpi(13, dpi), ScaleToDpi(13, dpi)};
    const TThemeFunctions& ux = Theme();
    if (HTHEME theme = ux.getWindowTheme ? ux.getWindowTheme(box) : nullptr)
        ux.getThemePartSize(theme, dc, BP_CHECKBOX, state, nullptr, TS_DRAW, &glyph);
    return glyph;
}

// The colour a control's text is drawn in on the system colour `background`.
COLORREF TextColour(const TControlLook& look, int background)
{
    if (!IsWindowEnabled(look.control))
        return GetSysColor(COLOR_GRAYTEXT);
    const COLORREF systemColour = GetSysColor(SystemTextColour(look.row.kind));
    if (!look.colour)
        return systemColour;
    const TColour colour =
        ReadableColour(*look.colour, ColourOf(systemColour), ColourOf(GetSysColor(background)), look.scheme);
    return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace

// A themed box is drawn here, its caption after the theme's glyph.
std::optional<int> ThemedCheckBoxCaptionLeft(HWND box, UINT dpi)
{
    const TThemeFunctions& ux = Theme();
    if (!ux.getWindowTheme || !ux.getWindowTheme(box))
        return std::nullopt;
    HDC dc = GetDC(box);
    const SIZE glyph = CheckBoxGlyph(box, dc, CBS_UNCHECKEDNORMAL, dpi);
    ReleaseDC(box, dc);
    return glyph.cx + ScaleToDpi(CheckBoxGap, dpi);
}

LRESULT ColourControl(HDC dc, const TControlLook* look, bool edit)
{
    const int background = look && look->row.kind == TControlKind::Memo ? COLOR_MENU
                           : edit                                       ? COLOR_WINDOW
                                                                        : COLOR_BTNFACE;
    SetTextColor(dc, look ? TextColour(*look, background) : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

// With visual styles on, a check box draws its caption in the theme's colour whatever its parent
// says; so a themed check box is drawn here, glyph from the theme and caption in its own colour.
std::optional<LRESULT> DrawCheckBox(NMCUSTOMDRAW& draw, const TControlLook& box)
{
    if (draw.dwDrawStage != CDDS_PREPAINT)
        return std::nullopt;
    const TThemeFunctions& ux = Theme();
    HTHEME theme = ux.getWindowTheme ? ux.getWindowTheme(box.control) : nullptr;
    if (!theme)
        return CDRF_DODEFAULT;  // the classic look takes the colour from WM_CTLCOLORSTATIC
    const TControlRow& row = box.row;
    const bool enabled = IsWindowEnabled(box.control);
    const bool checked = SendMessageW(box.control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    int state = checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL;
    if (!enabled)
        state += CBS_UNCHECKEDDISABLED - CBS_UNCHECKEDNORMAL;
    else if (draw.uItemState & CDIS_SELECTED)
        state += CBS_UNCHECKEDPRESSED - CBS_UNCHECKEDNORMAL;
    else if (draw.uItemState & CDIS_HOT)
        state += CBS_UNCHECKEDHOT - CBS_UNCHECKEDNORMAL;

    HDC dc = draw.hdc;
    RECT area = draw.rc;
    // Every box lies on the window's plain face (group boxes paint theirs the same colour), so its
    // background is that colour; asking the window to paint beneath it would cost two messages a box.
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const SIZE glyph = CheckBoxGlyph(box.control, dc, state, box.dpi);
    const int middle = (area.top + area.bottom) / 2;
    RECT glyphRect{area.left, middle - glyph.cy / 2, area.left + glyph.cx, middle - glyph.cy / 2 + glyph.cy};
    ux.drawThemeBackground(theme, dc, BP_CHECKBOX, state, &glyphRect, nullptr);

    const HGDIOBJ oldFont = SelectObject(dc, box.font);
    SetTextColor(dc, TextColour(box, COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    const bool wrap = Has(row.flags, TControlFlag::WordWrap);
    const UINT format = DT_NOPREFIX | DT_LEFT | (wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    RECT text{glyphRect.right + ScaleToDpi(CheckBoxGap, box.dpi), area.top, area.right, area.bottom};
    RECT measured = text;
    DrawTextW(dc, row.text, -1, &measured, format | DT_CALCRECT);
    if (wrap)
        OffsetRect(&measured, 0, (text.bottom - text.top - (measured.bottom - measured.top)) / 2);
    else
        OffsetRect(&measured, 0, middle - (measured.top + measured.bottom) / 2);
    DrawTextW(dc, row.text, -1, wrap ? &measured : &text, format);
    if ((draw.uItemState & CDIS_FOCUS) && !(SendMessageW(box.control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        InflateRect(&measured, 1, 0);
        IntersectRect(&measured, &measured, &area);
        DrawFocusRect(dc, &measured);
    }
    SelectObject(dc, oldFont);
    return CDRF_SKIPDEFAULT;
}

// A group box's caption in its designed colour: drawn here, as a themed group box would ignore it.
void PaintGroupBox(const TControlLook& groupBox)
{
    const TControlRow& row = groupBox.row;
    const auto scale = [&groupBox](int pixels) { return ScaleToDpi(pixels, groupBox.dpi); };
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(groupBox.control, &paint);
    RECT area;
    GetClientRect(groupBox.control, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(dc, groupBox.font);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    RECT frame = area;
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    RECT caption{area.left + scale(8), area.top, area.right - scale(8), area.top + metrics.tmHeight};
    DrawTextW(dc, row.text, -1, &caption, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
    InflateRect(&caption, scale(2), 0);
    FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&caption, -scale(2), 0);
    SetTextColor(dc, TextColour(groupBox, COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, row.text, -1, &caption, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT);
    SelectObject(dc, oldFont);
    EndPaint(groupBox.control, &paint);
}

// A link in its designed face, weight, underline and colour, which the SysLink control would draw in
// the system's link colour and its own underline. The control itself still answers the mouse, the
// keyboard and screen readers, which hear a link.
void PaintLink(const TControlLook& link, const std::wstring& text, HDC dc)
{
    RECT area;
    GetClientRect(link.control, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(dc, link.font);
    SetTextColor(dc, TextColour(link, COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    constexpr UINT format = DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_TOP;
    RECT measured = area;
    DrawTextW(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
    DrawTextW(dc, text.c_str(), -1, &area, format);
    if (GetFocus() == link.control && !(SendMessageW(link.control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        InflateRect(&measured, 1, 0);
        IntersectRect(&measured, &measured, &area);
        DrawFocusRect(dc, &measured);
    }
    SelectObject(dc, oldFont);
}

void PaintPanel(HDC dc, RECT place)
{
    DrawEdge(dc, &place, BDR_RAISEDINNER, BF_RECT);
}
