#include "FormWindow.h"
#include "Com.h"
#include "SystemLibrary.h"

#include "DpiScale.h"
#include "FontFace.h"
#include "FormPainting.h"
#include "Shell.h"

#include <commctrl.h>
#include <initguid.h>  // defines the accessibility GUIDs below in this file
#include <oleacc.h>

#include <algorithm>

namespace {

constexpr int FirstControlId = 1000;
constexpr int FirstUpDownId = 2000;

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TGetDpiForSystem = UINT(WINAPI*)();
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// Where one of the DPI functions of Windows 10 1607 on is missing, as on older systems and Wine 8.
template <typename TFunction>
TFunction User32Function(const char* name)
{
    return SystemFunction<TFunction>(L"user32.dll", name);
}

// Gives a control the name screen readers speak when no label names it. Called the first time one
// asks for the control's accessible object, before Windows makes that object: loading COM's
// accessibility services at start would slow every start for no one. Where COM cannot be used the
// control keeps the name Windows finds for it.
void NameForScreenReaders(HWND control, const wchar_t* name)
{
    IAccPropServices* services = nullptr;
    if (UseCom() && SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name);
        services->Release();
    }
}

// A control's window text showing `text`: a link's is all one link.
std::wstring WindowText(const TControlRow& row, const std::wstring& text)
{
    return row.kind == TControlKind::Link ? L"<a>" + text + L"</a>" : text;
}

const wchar_t* ClassOf(TControlKind kind)
{
    switch (kind) {
        case TControlKind::Bevel:
        case TControlKind::Label: return WC_STATICW;
        case TControlKind::Link: return WC_LINK;
        case TControlKind::Edit:
        case TControlKind::Memo:
        case TControlKind::SpinEdit: return WC_EDITW;
        case TControlKind::GroupBox:
        case TControlKind::CheckBox:
        case TControlKind::Button: return WC_BUTTONW;
        case TControlKind::Panel: break;
    }
    return nullptr;
}

DWORD StyleOf(const TControlRow& row)
{
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (Has(row.flags, TControlFlag::TabStop))
        style |= WS_TABSTOP | WS_GROUP;
    const bool centre = Has(row.flags, TControlFlag::Centre);
    switch (row.kind) {
        case TControlKind::Bevel: return style | SS_ETCHEDHORZ;
        case TControlKind::Label:
            style |= SS_NOPREFIX | SS_NOTIFY;  // SS_NOTIFY: hints need the mouse over the label
            if (centre)
                return style | SS_CENTER;
            return style | (Has(row.flags, TControlFlag::WordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP);
        case TControlKind::Link: return style;
        case TControlKind::Edit: return style | ES_AUTOHSCROLL;
        case TControlKind::SpinEdit: return style | ES_AUTOHSCROLL;
        case TControlKind::Memo:
            style |= ES_MULTILINE | ES_AUTOVSCROLL | (centre ? ES_CENTER : ES_LEFT);
            if (Has(row.flags, TControlFlag::ReadOnly))
                style |= ES_READONLY;
            if (Has(row.flags, TControlFlag::VerticalScrollBar))
                style |= WS_VSCROLL;
            return style;
        case TControlKind::GroupBox: return style | BS_GROUPBOX;
        case TControlKind::CheckBox:
            // Not BS_AUTOCHECKBOX: a click only asks; the window logic decides and shows the result.
            return style | BS_CHECKBOX | (Has(row.flags, TControlFlag::WordWrap) ? BS_MULTILINE : 0);
        case TControlKind::Button:
            return style | (Has(row.flags, TControlFlag::Default) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        case TControlKind::Panel: break;
    }
    return style;
}

}  // namespace

UINT WindowDpi(HWND hwnd)
{
    static const auto getDpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(hwnd) : 0;
    return dpi ? dpi : 96;
}

// The DPI of the primary monitor, where a new window most often opens; 96 where Windows cannot
// tell it (before Windows 10 1607, where a window's DPI is 96 too).
UINT SystemDpi()
{
    static const auto getDpiForSystem = User32Function<TGetDpiForSystem>("GetDpiForSystem");
    const UINT dpi = getDpiForSystem ? getDpiForSystem() : 0;
    return dpi ? dpi : 96;
}

TFormWindow::TFormWindow(const TFormTable& row, const wchar_t* windowClass, TShell& shell)
    : table_(row),
      windowClass_(windowClass),
      shell_(shell),
      controls_(row.controls.size()),
      upDowns_(row.controls.size()),
      colours_(row.controls.size()),
      hints_(row.controls.size()),
      linkTexts_(row.controls.size()),
      pictures_(row.controls.size()),
      named_(row.controls.size())
{
    for (const TControlRow& control : row.controls) {
        bounds_.push_back({control.x, control.y, control.x + control.width, control.y + control.height});
        const std::size_t index = bounds_.size() - 1;
        if (control.colour.set)
            colours_[index] = TColour{control.colour.red, control.colour.green, control.colour.blue};
        hints_[index] = control.hint;
    }
}

TFormWindow::~TFormWindow()
{
    // A window that outlives its form object no longer hands it messages.
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (measuring_)
        DeleteDC(measuring_);
    for (const auto& [key, font] : fonts_) DeleteObject(font);
    for (const TPicture& picture : pictures_) {
        DestroyIcon(picture.normal);
        DestroyIcon(picture.disabled);
    }
}

int TFormWindow::Scale(int pixels) const
{
    return ScaleToDpi(pixels, dpi_);
}

std::size_t TFormWindow::Index(std::string_view name) const
{
    for (std::size_t i = 0; i < table_.controls.size(); ++i) {
        if (table_.controls[i].name == name)
            return i;
    }
    // The names are the code's own; one missing from the .ui is a fault of the build.
    FatalAppExitW(0, L"A control of the program's form is missing.");
    return 0;
}

HWND TFormWindow::Control(std::string_view name) const
{
    return controls_[Index(name)];
}

HWND TFormWindow::UpDown(std::string_view name) const
{
    return upDowns_[Index(name)];
}

const TControlRow& TFormWindow::RowOf(std::string_view name) const
{
    return table_.controls[Index(name)];
}

int TFormWindow::IdOf(std::string_view name) const
{
    return FirstControlId + static_cast<int>(Index(name));
}

const TControlRow* TFormWindow::RowOf(HWND control) const
{
    const auto found = std::find(controls_.begin(), controls_.end(), control);
    if (!control || found == controls_.end())
        return nullptr;
    return &table_.controls[static_cast<std::size_t>(found - controls_.begin())];
}

void TFormWindow::Create(HWND owner, DWORD style, DWORD exStyle)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = windowClass_;
    // Shared icons: the system keeps one of each, however often a window of the class is made.
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"PASSGEN");
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(windowClass.hInstance, L"PASSGEN", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
    RegisterClassExW(&windowClass);  // fails harmlessly when a window of the class was made before

    ReadColourScheme();
    // Made at its size for the DPI it most likely opens at, so that it need not be sized twice.
    dpi_ = SystemDpi();
    SIZE frame = FrameSize(style, exStyle);
    CreateWindowExW(exStyle, windowClass_, table_.title, style | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                    frame.cx, frame.cy, owner, nullptr, windowClass.hInstance, this);
    if (!hwnd_)
        return;
    if (const UINT dpi = WindowDpi(hwnd_); dpi != dpi_) {
        dpi_ = dpi;
        frame = FrameSize(style, exStyle);
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateControls();
}

// The window's outer size for the form's client size at the window's DPI.
SIZE TFormWindow::FrameSize(DWORD style, DWORD exStyle) const
{
    RECT frame{0, 0, Scale(table_.width), Scale(table_.height)};
    static const auto adjustForDpi = User32Function<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
    if (adjustForDpi)
        adjustForDpi(&frame, style, FALSE, exStyle, dpi_);
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void TFormWindow::CreateControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (std::size_t i = 0; i < table_.controls.size(); ++i) {
        const TControlRow& row = table_.controls[i];
        if (row.kind == TControlKind::Panel)
            continue;
        const bool framed =
            row.kind == TControlKind::Edit || row.kind == TControlKind::Memo || row.kind == TControlKind::SpinEdit;
        const int id = FirstControlId + static_cast<int>(i);
        const RECT place = Place(i);
        if (row.kind == TControlKind::Link)
            linkTexts_[i] = row.text;
        const std::wstring text = row.kind == TControlKind::SpinEdit ? std::to_wstring(row.value) : row.text;
        HWND control = CreateWindowExW(framed ? WS_EX_CLIENTEDGE : 0, ClassOf(row.kind),
                                       WindowText(row, text).c_str(), StyleOf(row) | ExtraStyle(row), place.left,
                                       place.top, place.right - place.left, place.bottom - place.top, hwnd_,
                                       reinterpret_cast<HMENU>(INT_PTR{id}), instance, nullptr);
        controls_[i] = control;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(row)), FALSE);
        Subclass(control);
        if (row.kind == TControlKind::Edit)
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
        if (row.kind == TControlKind::SpinEdit) {
            upDowns_[i] = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | UDS_ALIGNRIGHT |
                                              UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_HOTTRACK,
                                          0, 0, 0, 0, hwnd_,
                                          reinterpret_cast<HMENU>(INT_PTR{FirstUpDownId + static_cast<int>(i)}),
                                          instance, nullptr);
            SendMessageW(upDowns_[i], UDM_SETRANGE32, row.minimum, row.maximum);
            SendMessageW(upDowns_[i], UDM_SETPOS32, 0, row.value);
            PlaceUpDown(i, place);
        }
    }
    // Containers lie beneath the controls within them, innermost on top; the table lists them
    // last, innermost first.
    for (std::size_t i = 0; i < table_.controls.size(); ++i) {
        if (table_.controls[i].kind == TControlKind::GroupBox)
            SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// Hints show only once the mouse rests on a control, so their window is made when the mouse first
// comes over this window rather than while it opens.
void TFormWindow::CreateTooltips()
{
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    for (std::size_t i = 0; i < table_.controls.size(); ++i) {
        if (hints_[i].empty() || !controls_[i])
            continue;
        AddTool(controls_[i], hints_[i]);
        if (upDowns_[i])
            AddTool(upDowns_[i], hints_[i]);
    }
}

void TFormWindow::AddTool(HWND control, const std::wstring& hint)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(hint.c_str());
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TFormWindow::SetHint(std::string_view name, const std::wstring& hint)
{
    const std::size_t index = Index(name);
    const bool known = !hints_[index].empty();
    hints_[index] = hint;
    if (!tooltip_)
        return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(controls_[index]);
    tool.lpszText = hints_[index].data();
    SendMessageW(tooltip_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

HFONT TFormWindow::FontOf(const TControlRow& row)
{
    const auto key = std::make_tuple(std::wstring(row.fontFamily), row.fontPoints, row.bold, row.underline);
    if (const auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    LOGFONTW font{};
    font.lfHeight = -MulDiv(row.fontPoints, static_cast<int>(dpi_), 72);
    font.lfWeight = row.bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = row.underline;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(font.lfFaceName, ResolvedFace(row.fontFamily).c_str(), LF_FACESIZE);
    const HFONT made = CreateFontIndirectW(&font);
    fonts_[key] = made;
    return made;
}

// A control's rectangle in the window at its DPI.
RECT TFormWindow::Place(std::size_t index) const
{
    RECT r = bounds_[index];
    const bool bevel = table_.controls[index].kind == TControlKind::Bevel;
    if (bevel)
        r.top = r.bottom - 2;  // its one line lies along its bottom edge
    const int left = Scale(r.left);
    const int top = Scale(r.top);
    const int width = bevel ? Scale(r.right - r.left) : Scale(r.right) - left;
    const int height = bevel ? 2 : Scale(r.bottom) - top;
    return {left, top, left + width, top + height};
}

// The buttons take the right end of a spin box's rectangle, the edit the rest.
void TFormWindow::PlaceUpDown(std::size_t index, const RECT& place)
{
    SendMessageW(upDowns_[index], UDM_SETBUDDY, reinterpret_cast<WPARAM>(controls_[index]), 0);
    RECT arrows;
    GetWindowRect(upDowns_[index], &arrows);
    const int arrowsWidth = arrows.right - arrows.left;
    const int height = place.bottom - place.top;
    MoveWindow(upDowns_[index], place.right - arrowsWidth, place.top, arrowsWidth, height, FALSE);
    MoveWindow(controls_[index], place.left, place.top, place.right - place.left - arrowsWidth, height, FALSE);
}

// Places every control at the window's DPI and letters it in its font there.
void TFormWindow::Layout()
{
    auto oldFonts = std::move(fonts_);
    fonts_.clear();
    for (std::size_t i = 0; i < table_.controls.size(); ++i) {
        if (!controls_[i])
            continue;
        PlaceControl(i, false);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(table_.controls[i])), FALSE);
    }
    if (tooltip_)
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    for (const auto& [key, font] : oldFonts) DeleteObject(font);
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        if (pictures_[i].normalName)
            LoadPicture(i);
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Moves a control (and a spin box's buttons) to its rectangle at the window's DPI.
void TFormWindow::PlaceControl(std::size_t index, bool repaint)
{
    const RECT place = Place(index);
    MoveWindow(controls_[index], place.left, place.top, place.right - place.left, place.bottom - place.top,
               repaint);
    if (upDowns_[index])
        PlaceUpDown(index, place);
}

void TFormWindow::SetBounds(std::string_view name, RECT bounds)
{
    const std::size_t index = Index(name);
    bounds_[index] = bounds;
    PlaceControl(index, true);
}

int TFormWindow::Unscale(int pixels) const
{
    const int dpi = static_cast<int>(dpi_);
    return (pixels * 96 + dpi - 1) / dpi;
}

SIZE TFormWindow::TextSize(std::string_view name, const std::wstring& text) const
{
    SIZE size{};
    if (!measuring_)
        measuring_ = CreateCompatibleDC(nullptr);  // kept: a window's own DC costs more to get each time
    const HGDIOBJ old = SelectObject(measuring_, const_cast<TFormWindow*>(this)->FontOf(RowOf(name)));
    GetTextExtentPoint32W(measuring_, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(measuring_, old);
    return {Unscale(size.cx), Unscale(size.cy)};
}

// Without visual styles the box draws itself, glyph and gap as each Windows version does, so its
// caption is given the room Windows' layout rule for check boxes leaves: 12 dialog units of its
// font from its left edge.
LONG TFormWindow::CheckBoxCaptionLeft(std::string_view name) const
{
    if (const std::optional<int> themed = ThemedCheckBoxCaptionLeft(Control(name), dpi_))
        return Unscale(*themed);
    // A dialog unit is a quarter of the font's average letter width, rounded as Windows rounds it.
    const LONG letters = TextSize(name, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
    return MulDiv(12, (letters / 26 + 1) / 2, 4);
}

void TFormWindow::SetText(std::string_view name, const std::wstring& text)
{
    if (RowOf(name).kind == TControlKind::Link)
        linkTexts_[Index(name)] = text;
    SetWindowTextW(Control(name), WindowText(RowOf(name), text).c_str());
}

void TFormWindow::SetPicture(std::string_view name, const wchar_t* normal, const wchar_t* disabled)
{
    const std::size_t index = Index(name);
    pictures_[index].normalName = normal;
    pictures_[index].disabledName = disabled;
    LoadPicture(index);
}

// Pictures come from icons with one image per DPI step, so none is stretched. The greyed one is
// loaded when the button is first disabled at this DPI: most runs never disable it.
void TFormWindow::LoadPicture(std::size_t index)
{
    TPicture& picture = pictures_[index];
    const HICON oldNormal = picture.normal;
    const HICON oldDisabled = picture.disabled;
    picture.normal = PictureIcon(picture.normalName);
    picture.disabled = nullptr;
    ShowPicture(index);
    DestroyIcon(oldNormal);
    DestroyIcon(oldDisabled);
}

HICON TFormWindow::PictureIcon(const wchar_t* name) const
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, Scale(16), Scale(16), 0));
}

void TFormWindow::ShowPicture(std::size_t index)
{
    TPicture& picture = pictures_[index];
    HWND button = controls_[index];
    const bool enabled = IsWindowEnabled(button);
    if (!enabled && !picture.disabled)
        picture.disabled = PictureIcon(picture.disabledName);
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(enabled ? picture.normal : picture.disabled));
}

void TFormWindow::SetTextColour(std::string_view name, std::optional<TColour> colour)
{
    const std::size_t index = Index(name);
    colours_[index] = colour;
    InvalidateRect(controls_[index], nullptr, TRUE);
}

void TFormWindow::KeepFocus()
{
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus))
        focused_ = focus;
}

// The control that had the focus, or else the first of the tab order.
void TFormWindow::RestoreFocus()
{
    const bool usable = focused_ && IsWindow(focused_) && IsWindowEnabled(focused_) && IsWindowVisible(focused_);
    if (HWND control = usable ? focused_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE))
        SetFocus(control);
}

// As IsDialogMessage moves the focus on Tab: an edit's whole text is selected when it gets it.
void TFormWindow::MoveFocus(HWND control)
{
    if (!control)
        return;
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// Every control of the table is subclassed once, here, and keeps this procedure as long as it
// lives, so nothing needs to be undone. Its own procedure waits in its user data. comctl32's
// SetWindowSubclass would look its chain up in a window property at every message, and under
// Wine each such look-up is a round trip to the Wine server.
void TFormWindow::Subclass(HWND control)
{
    SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc));
}

LRESULT TFormWindow::CallControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_USERDATA));
    return CallWindowProcW(own, control, message, wParam, lParam);
}

LRESULT CALLBACK TFormWindow::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null once the window is being destroyed: the controls then go as they would on their own.
    auto* self = reinterpret_cast<TFormWindow*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
    const auto index = static_cast<std::size_t>(GetDlgCtrlID(hwnd) - FirstControlId);
    if (self && index < self->controls_.size() && self->controls_[index] == hwnd) {
        if (const auto result = self->ControlMessage(index, message, wParam, lParam))
            return *result;
    }
    return CallControl(hwnd, message, wParam, lParam);
}

std::optional<LRESULT> TFormWindow::ControlMessage(std::size_t index, UINT message, WPARAM wParam, LPARAM lParam)
{
    const TControlRow& row = table_.controls[index];
    HWND control = controls_[index];
    if (message == WM_GETOBJECT && *row.accessible && !named_[index]) {
        named_[index] = true;
        NameForScreenReaders(control, row.accessible);
    }
    switch (row.kind) {
        case TControlKind::GroupBox:
            if (message == WM_PAINT) {
                PaintGroupBox(LookOf(row));
                return 0;
            }
            if (message == WM_ERASEBKGND)
                return 1;
            break;
        case TControlKind::Link:
            if (const auto result = LinkMessage(index, message, wParam, lParam))
                return result;
            break;
        // A button with a picture shows the disabled one whenever it is disabled, whoever disables it.
        case TControlKind::Button:
            if (message == WM_ENABLE && pictures_[index].normalName) {
                const LRESULT result = CallControl(control, message, wParam, lParam);
                ShowPicture(index);
                return result;
            }
            break;
        default: break;
    }
    return HandleControlMessage(row, control, message, wParam, lParam);
}

std::optional<LRESULT> TFormWindow::LinkMessage(std::size_t index, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND link = controls_[index];
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(link, &paint);
            PaintLink(LookOf(table_.controls[index]), linkTexts_[index], dc);
            EndPaint(link, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintLink(LookOf(table_.controls[index]), linkTexts_[index], reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND: return 1;
        // Space opens a link as Enter does, as it presses a button.
        case WM_KEYDOWN:
            if (wParam == VK_SPACE)
                return CallControl(link, WM_KEYDOWN, VK_RETURN, lParam);
            return std::nullopt;
        default: return std::nullopt;
    }
}

LRESULT CALLBACK TFormWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TFormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TFormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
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

TControlLook TFormWindow::LookOf(const TControlRow& row)
{
    const auto index = static_cast<std::size_t>(&row - table_.controls.data());
    return {controls_[index], row, colours_[index], scheme_, FontOf(row), dpi_};
}

LRESULT TFormWindow::ControlColourMessage(HDC dc, HWND control, bool edit)
{
    const TControlRow* row = RowOf(control);
    if (!row)
        return ColourControl(dc, nullptr, edit);
    const TControlLook look = LookOf(*row);
    return ColourControl(dc, &look, edit);
}

void TFormWindow::PaintPanels(HDC dc)
{
    for (std::size_t i = 0; i < table_.controls.size(); ++i) {
        if (table_.controls[i].kind != TControlKind::Panel)
            continue;
        const RECT& r = bounds_[i];
        PaintPanel(dc, {Scale(r.left), Scale(r.top), Scale(r.right), Scale(r.bottom)});
    }
}

LRESULT TFormWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return ControlColourMessage(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), false);
        case WM_CTLCOLOREDIT:
            return ControlColourMessage(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), true);
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            const TControlRow* row = RowOf(header.hwndFrom);
            if (header.code == NM_CUSTOMDRAW && row && row->kind == TControlKind::CheckBox) {
                if (const auto result = DrawCheckBox(*reinterpret_cast<NMCUSTOMDRAW*>(lParam), LookOf(*row)))
                    return *result;
            }
            break;
        }
        case WM_SETCURSOR:
            if (!tooltip_)
                CreateTooltips();
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd_, &paint);
            PaintPanels(dc);
            EndPaint(hwnd_, &paint);
            return 0;
        }
        // A plain window, unlike a dialog, forgets its focused control when another window takes
        // the activation: it is kept here and given back, as the dialog manager does.
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE)
                KeepFocus();
            else if (!HIWORD(wParam))
                RestoreFocus();
            return 0;
        // A multi-line edit asks its window for the next control on Tab and Shift+Tab.
        case WM_NEXTDLGCTL:
            MoveFocus(LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0));
            return 0;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
        case WM_THEMECHANGED: FollowColours(); break;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            const RECT& suggested = *reinterpret_cast<RECT*>(lParam);
            SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            return 0;
        }
        default: break;
    }
    if (const auto result = HandleMessage(message, wParam, lParam))
        return *result;
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}
