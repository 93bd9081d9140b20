#include "FormWindow.h"

#include "Shell.h"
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

}  // namespace

// A themed box is drawn here, its caption after the theme's glyph. Without visual styles the box
// draws itself, glyph and gap as each Windows version does, so its caption is given the room
// Windows' layout rule for check boxes leaves: 12 dialog units of its font from its left edge.
LONG TFormWindow::CheckBoxCaptionLeft(std::string_view name) const
{
    HWND box = Control(name);
    const TThemeFunctions& ux = Theme();
    if (ux.getWindowTheme && ux.getWindowTheme(box)) {
        HDC dc = GetDC(box);
        const SIZE glyph = CheckBoxGlyph(box, dc, CBS_UNCHECKEDNORMAL);
        ReleaseDC(box, dc);
        return Unscale(glyph.cx + Scale(CheckBoxGap));
    }
    // A dialog unit is a quarter of the font's average letter width, rounded as Windows rounds it.
    const LONG letters = TextSize(name, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
    return MulDiv(12, (letters / 26 + 1) / 2, 4);
}

// The check box glyph's size in the theme.
SIZE TFormWindow::CheckBoxGlyph(HWND box, HDC dc, int state) const
{
    SIZE glyph{Scale(13), Scale(13)};
    const TThemeFunctions& ux = Theme();
    if (HTHEME theme = ux.getWindowTheme ? ux.getWindowTheme(box) : nullptr)
        ux.getThemePartSize(theme, dc, BP_CHECKBOX, state, nullptr, TS_DRAW, &glyph);
    return glyph;
}

COLORREF TFormWindow::TextColour(std::size_t index, int system, int background) const
{
    if (!IsWindowEnabled(controls_[index]))
        return GetSysColor(COLOR_GRAYTEXT);
    const COLORREF systemColour = GetSysColor(system);
    if (!colours_[index])
        return systemColour;
    const TColour colour =
        ReadableColour(*colours_[index], ColourOf(systemColour), ColourOf(GetSysColor(background)), scheme_);
    return RGB(colour.red, colour.green, colour.blue);
}

void TFormWindow::ReadColourScheme()
{
    scheme_ = shell_.HighContrast() ? TColourScheme::HighContrast : TColourScheme::Ordinary;
}

void TFormWindow::FollowColours()
{
    ReadColourScheme();
    // Common controls learn of new system colours only from their window.
    for (const std::vector<HWND>* windows : {&controls_, &upDowns_}) {
        for (HWND control : *windows) {
            if (control)
                SendMessageW(control, WM_SYSCOLORCHANGE, 0, 0);
        }
    }
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT TFormWindow::ColourControl(HDC dc, HWND control, bool edit)
{
    const TControlRow* row = RowOf(control);
    const int background = row && row->kind == TControlKind::Memo ? COLOR_MENU
                           : edit                                 ? COLOR_WINDOW
                                                                  : COLOR_BTNFACE;
    SetTextColor(dc, row ? TextColour(static_cast<std::size_t>(row - table_.controls.data()),
                                      SystemTextColour(row->kind), background)
                         : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

// With visual styles on, a check box draws its caption in the theme's colour whatever its parent
// says; so a themed check box is drawn here, glyph from the theme and caption in its own colour.
std::optional<LRESULT> TFormWindow::DrawCheckBox(NMCUSTOMDRAW& draw)
{
    if (draw.dwDrawStage != CDDS_PREPAINT)
        return std::nullopt;
    HWND box = draw.hdr.hwndFrom;
    const TThemeFunctions& ux = Theme();
    HTHEME theme = ux.getWindowTheme ? ux.getWindowTheme(box) : nullptr;
    if (!theme)
        return CDRF_DODEFAULT;  // the classic look takes the colour from WM_CTLCOLORSTATIC
    const TControlRow& row = *RowOf(box);
    const bool enabled = IsWindowEnabled(box);
    const bool checked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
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
    const SIZE glyph = CheckBoxGlyph(box, dc, state);
    const int middle = (area.top + area.bottom) / 2;
    RECT glyphRect{area.left, middle - glyph.cy / 2, area.left + glyph.cx, middle - glyph.cy / 2 + glyph.cy};
    ux.drawThemeBackground(theme, dc, BP_CHECKBOX, state, &glyphRect, nullptr);

    const std::size_t index = static_cast<std::size_t>(&row - table_.controls.data());
    const HGDIOBJ oldFont = SelectObject(dc, FontOf(row));
    SetTextColor(dc, TextColour(index, SystemTextColour(row.kind), COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    const bool wrap = Has(row.flags, TControlFlag::WordWrap);
    const UINT format = DT_NOPREFIX | DT_LEFT | (wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    RECT text{glyphRect.right + Scale(CheckBoxGap), area.top, area.right, area.bottom};
    RECT measured = text;
    DrawTextW(dc, row.text, -1, &measured, format | DT_CALCRECT);
    if (wrap)
        OffsetRect(&measured, 0, (text.bottom - text.top - (measured.bottom - measured.top)) / 2);
    else
        OffsetRect(&measured, 0, middle - (measured.top + measured.bottom) / 2);
    DrawTextW(dc, row.text, -1, wrap ? &measured : &text, format);
    if ((draw.uItemState & CDIS_FOCUS) && !(SendMessageW(box, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        InflateRect(&measured, 1, 0);
        IntersectRect(&measured, &measured, &area);
        DrawFocusRect(dc, &measured);
    }
    SelectObject(dc, oldFont);
    return CDRF_SKIPDEFAULT;
}

// A group box's caption in its designed colour: drawn here, as a themed group box would ignore it.
void TFormWindow::PaintGroupBox(HWND groupBox)
{
    const TControlRow& row = *RowOf(groupBox);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(groupBox, &paint);
    RECT area;
    GetClientRect(groupBox, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(dc, FontOf(row));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    RECT frame = area;
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    RECT caption{area.left + Scale(8), area.top, area.right - Scale(8), area.top + metrics.tmHeight};
    DrawTextW(dc, row.text, -1, &caption, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
    InflateRect(&caption, Scale(2), 0);
    FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&caption, -Scale(2), 0);
    const std::size_t index = static_cast<std::size_t>(&row - table_.controls.data());
    SetTextColor(dc, TextColour(index, SystemTextColour(row.kind), COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, row.text, -1, &caption, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT);
    SelectObject(dc, oldFont);
    EndPaint(groupBox, &paint);
}

// A link in its designed face, weight, underline and colour, which the SysLink control would draw in
// the system's link colour and its own underline. The control itself still answers the mouse, the
// keyboard and screen readers, which hear a link.
void TFormWindow::PaintLink(HWND link, HDC dc)
{
    const TControlRow& row = *RowOf(link);
    const std::size_t index = static_cast<std::size_t>(&row - table_.controls.data());
    RECT area;
    GetClientRect(link, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(dc, FontOf(row));
    SetTextColor(dc, TextColour(index, SystemTextColour(row.kind), COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    const wchar_t* text = linkTexts_[index].c_str();
    constexpr UINT format = DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | DT_TOP;
    RECT measured = area;
    DrawTextW(dc, text, -1, &measured, format | DT_CALCRECT);
    DrawTextW(dc, text, -1, &area, format);
    if (GetFocus() == link && !(SendMessageW(link, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        InflateRect(&measured, 1, 0);
        IntersectRect(&measured, &measured, &area);
        DrawFocusRect(dc, &measured);
    }
    SelectObject(dc, oldFont);
}

void TFormWindow::PaintPanels(HDC dc)
{
    for (std::size_t i = 0; i < table_.controls.size(); ++i) {
        if (table_.controls[i].kind != TControlKind::Panel)
            continue;
        RECT r = bounds_[i];
        r = {Scale(r.left), Scale(r.top), Scale(r.right), Scale(r.bottom)};
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
}
