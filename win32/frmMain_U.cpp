#include "frmMain_U.h"

#include "LengthText.h"
#include "SecretClipboard.h"
#include "SecureWipe.h"
#include "Shell.h"
#include "WideText.h"
#include "WindowPlacing.h"
#include "frmAbout_U.h"
#include "frmMain_U.form.h"

#include <commctrl.h>

#include <algorithm>

TfrmMain* frmMain = nullptr;

namespace {

constexpr wchar_t WindowClass[] = L"TfrmMain";
// Posted when focus has moved from a box to another control of the window: the box's exit rule
// runs once the move is complete, so a rule that disables controls never meets focus half-way.
constexpr UINT WM_BOXEXIT = WM_APP + 1;
// Posted by the link's click: the About window's modal loop runs once the link's notification has
// returned, so closing the main window meanwhile never destroys the link inside its own handler.
constexpr UINT WM_OPENABOUT = WM_APP + 2;
// The timer that saves the settings shortly after a change.
constexpr UINT_PTR SaveTimer = 1;
// The timer that tells the window's place once the window system has settled it
// (TMainForm::SettleDelay). Windows leaves a window where it is shown, but a window manager (one
// frames Wine's windows on Linux) may move it as it first shows it: to fit its own frame, or the
// screen when the window is wider.
constexpr UINT_PTR ShownTimer = 2;

constexpr const TControlRow& Length = FindControl(frmMain_U_Form::Form, "SpinEdit1");
static_assert(Length.minimum == MinLength && Length.maximum == MaxLength && Length.value == DefaultLength,
              "the length box's designed range and value are the option model's");

std::wstring TextOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string DecimalPoint()
{
    wchar_t separator[8] = L".";
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    return Utf16(separator);
}

}  // namespace

TfrmMain::TfrmMain(TSettingsFiles settingsFiles, TShell& shell, TRandomSourceFactory randomSource)
    : TFormWindow(frmMain_U_Form::Form, WindowClass, shell)
{
    Create(nullptr, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    FitCaptions();
    BindBoxes();
    SetPicture("BitBtn1", L"GENERATE", L"GENERATE_DISABLED");
    form_ = std::make_unique<TMainForm>(static_cast<TMainView&>(*this), std::move(settingsFiles),
                                        std::move(randomSource));
    form_->FormCreate();
}

TfrmMain::~TfrmMain()
{
    form_.reset();
}

int TfrmMain::Run(HWND dialog)
{
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}

// Labels and one-line check boxes grow to their text, so a face wider than the designed one cuts no
// caption off. Hinted bold letters may draw a few pixels past the advance widths GDI reports (Tahoma
// Bold's closing bracket does under Wine), hence the margin.
void TfrmMain::FitCaptions()
{
    constexpr LONG InkMargin = 4;
    std::optional<LONG> boxCaption;
    for (const TControlRow& row : Table().controls) {
        const bool box = row.kind == TControlKind::CheckBox && !Has(row.flags, TControlFlag::WordWrap);
        if (!box && row.name != "Label1" && row.name != "Label2")
            continue;
        const SIZE text = TextSize(row.name, row.text);
        const RECT designed = Bounds(row.name);
        RECT bounds = designed;
        // Every check box's glyph is the same size.
        if (box && !boxCaption)
            boxCaption = CheckBoxCaptionLeft(row.name);
        const LONG caption = box ? *boxCaption : 0;
        bounds.right = std::max<LONG>(bounds.right, bounds.left + caption + text.cx + InkMargin);
        bounds.bottom = std::max<LONG>(bounds.bottom, bounds.top + text.cy);
        if (!EqualRect(&bounds, &designed))
            SetBounds(row.name, bounds);
    }
}

void TfrmMain::BindBoxes()
{
    for (TBox box : AllBoxes) boxes_[static_cast<std::size_t>(box)] = Control(BoxName(box));
}

std::optional<LRESULT> TfrmMain::HandleControlMessage(const TControlRow& row, HWND control, UINT message,
                                                      WPARAM wParam, LPARAM)
{
    // The length box takes digits, signs and the decimal separator; any other printable key is
    // refused with a beep.
    if (message == WM_CHAR && row.name == Length.name) {
        const auto c = static_cast<char16_t>(wParam);
        static const std::u16string decimalPoint = DecimalPoint();
        if (c >= u' ' && c != 0x7F && !IsLengthChar(c, decimalPoint)) {
            MessageBeep(MB_OK);
            return 0;
        }
    }
    // Copy and Cut in the password field, by keys or its context menu, put the password on the
    // clipboard with the marks the auto-copy sets, not as the plain text the edit control would.
    // Ctrl+C and the context menu send the edit WM_COPY; Ctrl+Insert and Shift+Delete copy and cut
    // inside it, without a message.
    if (row.name == "EditPasw") {
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        if (message == WM_KEYDOWN && wParam == VK_INSERT && ctrl && !shift)
            message = WM_COPY;
        else if (message == WM_KEYDOWN && wParam == VK_DELETE && shift && !ctrl)
            message = WM_CUT;
        if (message == WM_COPY || message == WM_CUT) {
            if (CopySelection(control) && message == WM_CUT)
                SendMessageW(control, WM_CLEAR, 0, 0);
            return 0;
        }
    }
    // Focus leaving a box for another control of the same window runs the box's exit rule; focus
    // leaving the window altogether (another program, a message box) does not.
    if (message == WM_KILLFOCUS) {
        const auto box = std::find(boxes_.begin(), boxes_.end(), control);
        const auto gaining = reinterpret_cast<HWND>(wParam);
        if (box != boxes_.end() && HasExitRule(static_cast<TBox>(box - boxes_.begin())) && gaining &&
            GetAncestor(gaining, GA_ROOT) == Handle())
            PostMessageW(Handle(), WM_BOXEXIT, static_cast<WPARAM>(box - boxes_.begin()), 0);
    }
    return std::nullopt;
}

std::optional<LRESULT> TfrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!form_)
        return std::nullopt;  // still being built: nothing of the user's yet
    switch (message) {
        case WM_COMMAND: Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
        case WM_NOTIFY: return Notify(*reinterpret_cast<NMHDR*>(lParam));
        case DM_GETDEFID: return MAKELRESULT(IdOf("BitBtn1"), DC_HASDEFID);
        case WM_BOXEXIT: form_->BoxExit(static_cast<TBox>(wParam)); return 0;
        case WM_OPENABOUT: form_->Label2Click(); return 0;
        case WM_SHOWWINDOW:
            if (wParam)
                SetTimer(Handle(), ShownTimer, static_cast<UINT>(TMainForm::SettleDelay.count()), nullptr);
            return std::nullopt;
        case WM_TIMER:
            if (wParam == ShownTimer) {
                KillTimer(Handle(), ShownTimer);
                form_->WindowShown();
                return 0;
            }
            if (wParam != SaveTimer)
                return std::nullopt;
            KillTimer(Handle(), SaveTimer);
            form_->SaveTimerFired();
            return 0;
        // Every move, whether dragged, made with the keyboard or by another program, arrives here
        // (while dragging, again and again); the logic saves where the window comes to rest.
        case WM_MOVE: form_->WindowMoved(); return std::nullopt;
        case WM_CLOSE:
            form_->FormClose();
            DestroyWindow(Handle());
            return 0;
        // The session ends (log-off, shutdown) once every program has answered, or the Restart
        // Manager asks the program to end (ENDSESSION_CLOSEAPP) so that an installer can replace
        // its files: the settings are saved, as a close saves them, and the program ends. At a
        // log-off the process may be ended as soon as this returns.
        case WM_QUERYENDSESSION: return TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                form_->FormClose();
                DestroyWindow(Handle());
            }
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return std::nullopt;
    }
}

void TfrmMain::Command(int id, int code, HWND control)
{
    if (id == IdOf("BitBtn1") || id == IDOK) {
        if (code == BN_CLICKED && IsWindowEnabled(Control("BitBtn1")))
            form_->BitBtn1Click();
        return;
    }
    if (id == IdOf("SpinEdit1")) {
        if (code == EN_CHANGE && !showingLength_)
            form_->LengthTextChanged();
        else if (code == EN_KILLFOCUS)
            LengthLeft();
        return;
    }
    for (TBox box : AllBoxes) {
        if (control && control == boxes_[static_cast<std::size_t>(box)] && code == BN_CLICKED) {
            const bool checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
            form_->BoxClick(box, !checked);
        }
    }
    // IDCANCEL (Escape) closes nothing here.
}

LRESULT TfrmMain::Notify(NMHDR& header)
{
    if (header.hwndFrom == UpDown("SpinEdit1") && header.code == UDN_DELTAPOS) {
        LengthStep(reinterpret_cast<NMUPDOWN&>(header).iDelta);
        return TRUE;  // the box's text is the value; the up-down keeps no position of its own
    }
    if (header.hwndFrom == Control("Label2") && (header.code == NM_CLICK || header.code == NM_RETURN))
        PostMessageW(Handle(), WM_OPENABOUT, 0, 0);
    return 0;
}

// A busy clipboard leaves the copy undone, as it leaves an edit control's own.
bool TfrmMain::CopySelection(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::wstring text = TextOf(edit);
    bool copied = false;
    if (start < end && end <= text.size()) {
        const std::u16string_view selection(reinterpret_cast<const char16_t*>(text.data()) + start, end - start);
        copied = CopySecretToClipboard(Handle(), selection);
    }
    SecureWipe(text.data(), text.size() * sizeof(wchar_t));
    return copied;
}

void TfrmMain::LengthStep(int delta)
{
    const int value = SteppedLength(LengthText(), delta);
    SetWindowTextW(Control("SpinEdit1"), std::to_wstring(value).c_str());
    form_->LengthValueChanged(value);
}

// Leaving the box shows the value its text reads as, brought into range.
void TfrmMain::LengthLeft()
{
    const int value = LengthFromText(LengthText());
    const std::wstring shown = std::to_wstring(value);
    if (TextOf(Control("SpinEdit1")) != shown)
        SetWindowTextW(Control("SpinEdit1"), shown.c_str());
    form_->LengthValueChanged(value);
}

// Mirrors the model without a click: BM_SETCHECK sends no BN_CLICKED.
void TfrmMain::ShowBox(TBox box, bool checked, bool enabled)
{
    HWND control = boxes_[static_cast<std::size_t>(box)];
    // Reading the settings shows every box; one already showing its state is not drawn anew.
    if ((SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked)
        SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (static_cast<bool>(IsWindowEnabled(control)) == enabled)
        return;
    const bool hadFocus = GetFocus() == control;
    EnableWindow(control, enabled);
    // Windows leaves a disabled control's focus to nobody; it goes on to the next control instead.
    if (hadFocus && !enabled)
        SetFocus(GetNextDlgTabItem(Handle(), control, FALSE));
}

std::u16string TfrmMain::LengthText() const
{
    return Utf16(TextOf(Control("SpinEdit1")));
}

void TfrmMain::ShowLength(int length)
{
    showingLength_ = true;
    SetWindowTextW(Control("SpinEdit1"), std::to_wstring(length).c_str());
    showingLength_ = false;
}

// Every option read at start shows the strength anew; the label is touched only when it changes.
void TfrmMain::ShowStrength(const TStrengthText& strength)
{
    if (strength == shownStrength_)
        return;
    shownStrength_ = strength;
    SetWindowTextW(Control("LabelStrength"), Wide(strength.text).c_str());
    SetHint("LabelStrength", Wide(strength.hint));
    SetTextColour("LabelStrength", strength.colour);
}

void TfrmMain::ShowPassword(std::u16string_view password)
{
    std::wstring text = Wide(password);
    SetWindowTextW(Control("EditPasw"), text.c_str());
    SecureWipe(text.data(), text.size() * sizeof(wchar_t));
    SendMessageW(Control("EditPasw"), EM_SETSEL, 0, -1);
}

bool TfrmMain::CopySecret(std::u16string_view password)
{
    return CopySecretToClipboard(Handle(), password);
}

void TfrmMain::SetGenerateEnabled(bool enabled)
{
    EnableWindow(Control("BitBtn1"), enabled);
}

// A plain message carries the window's title as its caption.
void TfrmMain::ShowMessage(std::string_view text)
{
    Shell().ShowMessageBox(Handle(), Wide(text), Table().title, MB_OK);
}

void TfrmMain::ShowWarning(std::string_view caption, std::string_view text)
{
    Shell().ShowMessageBox(Handle(), Wide(text), Wide(caption), MB_OK | MB_ICONWARNING);
}

// A fresh About window each time, modal over this one, and gone once it is closed.
void TfrmMain::OpenAbout()
{
    TfrmAbout about(Handle(), Shell());
    frmAbout = &about;
    about.ShowModal();
    frmAbout = nullptr;
}

// A minimised window's place is the one it will come back to.
std::optional<TPoint> TfrmMain::WindowPosition() const
{
    RECT frame;
    GetWindowRect(Handle(), &frame);
    if (IsIconic(Handle())) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(Handle(), &placement);
        // The restored place is given within the work area of the monitor it lies on.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTOPRIMARY), &monitor);
        return TPoint{placement.rcNormalPosition.left + monitor.rcWork.left - monitor.rcMonitor.left,
                      placement.rcNormalPosition.top + monitor.rcWork.top - monitor.rcMonitor.top};
    }
    return TPoint{frame.left, frame.top};
}

void TfrmMain::PlaceWindow(TPoint position)
{
    PlaceWhole(Handle(), position);
}

// SetTimer with the same id starts the timer afresh.
void TfrmMain::ScheduleSave(std::chrono::milliseconds delay)
{
    SetTimer(Handle(), SaveTimer, static_cast<UINT>(delay.count()), nullptr);
}
