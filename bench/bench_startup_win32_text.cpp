// The yardstick for the Windows program's start-up: a window with the program's manifest (Common
// Controls 6, visual styles) that makes the main window's native controls where its table puts
// them, with their captions in the window's two faces (the designed face, resolved as the program
// resolves it, regular and bold). No logic, no settings, no pictures and no drawing of its own: no
// window showing these controls with visual styles can start faster.
// Usage: bench_startup_win32_text [FACE]   (a face named on the command line is taken as it is)
#include "bench_startup_win32_probe.h"

#include "FontFace.h"
#include "FormTable.h"
#include "frmMain_U.form.h"

#include <commctrl.h>

namespace {

const wchar_t* ClassOf(TControlKind kind)
{
    switch (kind) {
        case TControlKind::Label: return WC_STATICW;
        case TControlKind::Link: return WC_LINK;
        case TControlKind::Edit:
        case TControlKind::SpinEdit: return WC_EDITW;
        case TControlKind::CheckBox:
        case TControlKind::Button:
        case TControlKind::GroupBox: return WC_BUTTONW;
        default: return nullptr;
    }
}

DWORD StyleOf(const TControlRow& row)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | (Has(row.flags, TControlFlag::TabStop) ? WS_TABSTOP : 0);
    switch (row.kind) {
        case TControlKind::Label: return style | SS_NOPREFIX;
        case TControlKind::Edit:
        case TControlKind::SpinEdit: return style | ES_AUTOHSCROLL;
        case TControlKind::CheckBox: return style | BS_CHECKBOX | BS_MULTILINE;
        case TControlKind::Button: return style | BS_DEFPUSHBUTTON;
        case TControlKind::GroupBox: return style | BS_GROUPBOX;
        default: return style;
    }
}

std::wstring CaptionOf(const TControlRow& row)
{
    if (row.kind == TControlKind::Link)
        return std::wstring(L"<a>") + row.text + L"</a>";
    if (row.kind == TControlKind::SpinEdit)
        return std::to_wstring(row.value);
    if (row.name == "LabelStrength")
        return L"Стойкость: 59 бит (слабый)";
    return row.text;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    const TFormTable& form = frmMain_U_Form::Form;
    HWND window = CreateProbeWindow(instance, L"TYardstickWindow", form.title, form.width, form.height);

    LOGFONTW face{};
    face.lfHeight = -MulDiv(8, 96, 72);
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfQuality = CLEARTYPE_QUALITY;
    // The face the program resolves the designed one to, when the caller names it: finding it is the
    // program's work, not the yardstick's.
    const std::wstring faceName =
        __argc > 1 ? std::wstring(__wargv[1]) : ResolvedFace(form.controls[0].fontFamily);
    lstrcpynW(face.lfFaceName, faceName.c_str(), LF_FACESIZE);
    face.lfWeight = FW_NORMAL;
    const HFONT regular = CreateFontIndirectW(&face);
    face.lfWeight = FW_BOLD;
    const HFONT bold = CreateFontIndirectW(&face);

    for (const TControlRow& row : form.controls) {
        const wchar_t* className = ClassOf(row.kind);
        if (!className)
            continue;
        const bool framed = row.kind == TControlKind::Edit || row.kind == TControlKind::SpinEdit;
        HWND control =
            CreateWindowExW(framed ? WS_EX_CLIENTEDGE : 0, className, CaptionOf(row).c_str(), StyleOf(row), row.x,
                            row.y, row.width, row.height, window, nullptr, instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(row.bold ? bold : regular), FALSE);
        if (row.kind == TControlKind::SpinEdit) {
            HWND arrows = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                          WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                          0, 0, 0, 0, window, nullptr, instance, nullptr);
            SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
            SendMessageW(arrows, UDM_SETRANGE32, row.minimum, row.maximum);
        }
        if (row.kind == TControlKind::GroupBox)
            SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    return ReportFirstPaint(window);
}
