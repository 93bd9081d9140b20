#pragma once

#include "FormTable.h"
#include "ReadableColour.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <windows.h>

#include <commctrl.h>

class TShell;
struct TControlLook;

// A top-level window built from a form's table: one native control per entry (panels are drawn
// by the window itself), all children of the window, placed and lettered at the window's DPI.
// What the stock controls cannot draw with visual styles on (the designed text colours of group
// box captions and check boxes, the links' faces and colours, the panels' raised frames) it has
// FormPainting draw, handing it each control's look.
class TFormWindow {
public:
    TFormWindow(const TFormWindow&) = delete;
    TFormWindow& operator=(const TFormWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    const TFormTable& Table() const { return table_; }
    // The control a table entry made (for a spin box, its edit), or nullptr for a panel.
    HWND Control(std::string_view name) const;
    // A spin box's up-down buttons.
    HWND UpDown(std::string_view name) const;
    // The window's dots per inch, 96 where Windows cannot tell it per window.
    UINT Dpi() const { return dpi_; }
    // A length of the table's 96-dpi layout at the window's DPI.
    int Scale(int pixels) const;

protected:
    TFormWindow(const TFormTable& row, const wchar_t* windowClass, TShell& shell);
    virtual ~TFormWindow();

    // Makes the window and its controls, sized for the DPI of the monitor it opens on.
    void Create(HWND owner, DWORD style, DWORD exStyle);
    // Styles a window adds to a control's designed ones when making it; some cannot change later.
    virtual DWORD ExtraStyle(const TControlRow&) const { return 0; }
    // What a subclass does with a message; nullopt hands it to the window's own handling.
    virtual std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // What a subclass does with a message to one of the controls before the control has it; nullopt
    // leaves it to the control.
    virtual std::optional<LRESULT> HandleControlMessage(const TControlRow&, HWND, UINT, WPARAM, LPARAM)
    {
        return std::nullopt;
    }

    TShell& Shell() const { return shell_; }
    const TControlRow& RowOf(std::string_view name) const;
    int IdOf(std::string_view name) const;  // the control's id in WM_COMMAND and WM_NOTIFY
    // The table entry whose control this is, or nullptr.
    const TControlRow* RowOf(HWND control) const;

    // A control's text; a link's is all one link.
    void SetText(std::string_view name, const std::wstring& text);
    // A control's designed text colour; none for the system's.
    void SetTextColour(std::string_view name, std::optional<TColour> colour);
    void SetHint(std::string_view name, const std::wstring& hint);
    // A push button's picture and its greyed one for while the button is disabled: icon resources
    // with an image per DPI step.
    void SetPicture(std::string_view name, const wchar_t* normal, const wchar_t* disabled);
    // Moves and sizes a control by its 96-dpi rectangle, which replaces the designed one.
    void SetBounds(std::string_view name, RECT bounds);
    RECT Bounds(std::string_view name) const { return bounds_[Index(name)]; }
    // The size a text takes in a control's font, at 96 dpi.
    SIZE TextSize(std::string_view name, const std::wstring& text) const;
    // Where a check box's caption starts within it, at 96 dpi.
    LONG CheckBoxCaptionLeft(std::string_view name) const;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void Subclass(HWND control);
    // A message handled by the control's own procedure.
    static LRESULT CallControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ControlMessage(std::size_t index, UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> LinkMessage(std::size_t index, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void KeepFocus();
    void RestoreFocus();
    void MoveFocus(HWND control);

    std::size_t Index(std::string_view name) const;
    SIZE FrameSize(DWORD style, DWORD exStyle) const;
    void CreateControls();
    RECT Place(std::size_t index) const;
    void PlaceUpDown(std::size_t index, const RECT& place);
    void PlaceControl(std::size_t index, bool repaint);
    // A length at the window's DPI in the table's 96-dpi layout, rounded up.
    int Unscale(int pixels) const;
    void Layout();
    void CreateTooltips();
    HFONT FontOf(const TControlRow& row);
    void AddTool(HWND control, const std::wstring& hint);
    void LoadPicture(std::size_t index);
    HICON PictureIcon(const wchar_t* name) const;
    void ShowPicture(std::size_t index);

    void ReadColourScheme();
    // Takes in a change of the system's colours or high contrast and draws the window anew.
    void FollowColours();
    // What a control is drawn with, for FormPainting.
    TControlLook LookOf(const TControlRow& row);
    LRESULT ControlColourMessage(HDC dc, HWND control, bool edit);
    void PaintPanels(HDC dc);

    const TFormTable& table_;
    const wchar_t* windowClass_;
    TShell& shell_;
    TColourScheme scheme_ = TColourScheme::Ordinary;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    UINT dpi_ = 96;
    mutable HDC measuring_ = nullptr;  // a memory DC for measuring texts
    HWND focused_ = nullptr;           // the control that had the focus when the window was last deactivated
    std::vector<HWND> controls_;
    std::vector<HWND> upDowns_;
    std::vector<RECT> bounds_;                     // at 96 dpi, as designed unless moved
    std::vector<std::optional<TColour>> colours_;  // as designed or set
    std::vector<std::wstring> hints_;
    std::vector<std::wstring> linkTexts_;  // a link's text without the SysLink markup
    struct TPicture {
        const wchar_t* normalName = nullptr;
        const wchar_t* disabledName = nullptr;
        HICON normal = nullptr;  // at the current DPI
        HICON disabled = nullptr;
    };
    std::vector<TPicture> pictures_;
    std::vector<bool> named_;  // the control's name was handed to the accessibility services
    std::map<std::tuple<std::wstring, int, bool, bool>, HFONT> fonts_;  // at the current DPI
};

// Windows' GetDpiForWindow where it exists (Windows 10 1607 on), else 96.
UINT WindowDpi(HWND hwnd);
