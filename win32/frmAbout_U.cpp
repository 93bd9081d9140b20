#include "frmAbout_U.h"

#include "AboutTexts.h"
#include "Shell.h"
#include "WideText.h"
#include "WindowPlacing.h"
#include "frmAbout_U.form.h"

#include <algorithm>
#include <string>

TfrmAbout* frmAbout = nullptr;

namespace {

constexpr wchar_t WindowClass[] = L"TfrmAbout";

std::wstring MemoText()
{
    std::wstring text;
    for (const std::string& line : AboutTexts::DescriptionLines()) {
        if (!text.empty())
            text += L"\r\n";
        text += Wide(line);
    }
    return text;
}

}  // namespace

TfrmAbout::TfrmAbout(HWND owner, TShell& shell)
    : TFormWindow(frmAbout_U_Form::Form, WindowClass, shell), owner_(owner)
{
    Create(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME);
    SetText("Label4", Wide(AboutTexts::WithVersion(Utf8(RowOf("Label4").text))));
    SetText("Memo2", MemoText());
    SetPicture("BitBtn1", L"OK", L"OK_DISABLED");
    FitToText("Label2", Wide(AboutTexts::IssuesUrl()));
    FitToText("LabelWWW", Wide(AboutTexts::HomeUrl()));
    FitToText("LabelMail", Wide(AboutTexts::WithMail(Utf8(RowOf("LabelMail").text))));
    CentreOver(owner);
}

TfrmAbout::~TfrmAbout() = default;

// The description's lines stand centred in the memo.
DWORD TfrmAbout::ExtraStyle(const TControlRow& control) const
{
    return control.name == "Memo2" ? ES_CENTER : 0;
}

// A link is as wide as its text, as a designer's label sizes itself. The addresses are the
// packager's, so each link keeps the centre it was laid out at and stays inside its panel.
void TfrmAbout::FitToText(const char* link, const std::wstring& text)
{
    SetText(link, text);
    const RECT designed = Bounds(link);
    const LONG room = Bounds("Panel2").right;
    const SIZE wanted = TextSize(link, text);
    const LONG width = std::min<LONG>(wanted.cx + 2, room);
    const LONG left = std::clamp<LONG>((designed.left + designed.right) / 2 - width / 2, 0, room - width);
    SetBounds(link, {left, designed.top, left + width,
                     designed.top + std::max<LONG>(wanted.cy, designed.bottom - designed.top)});
}

void TfrmAbout::CentreOver(HWND owner)
{
    RECT over;
    RECT self;
    GetWindowRect(owner, &over);
    GetWindowRect(Handle(), &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    PlaceWhole(Handle(), {(over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2});
}

void TfrmAbout::ShowModal()
{
    EnableWindow(owner_, FALSE);
    ShowWindow(Handle(), SW_SHOW);
    MSG message;
    while (!closed_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the loop that runs it gets the news too.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!IsDialogMessageW(Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The owner is enabled first, so it gets the activation back when this window goes.
    EnableWindow(owner_, TRUE);
    ShowWindow(Handle(), SW_HIDE);
}

std::optional<LRESULT> TfrmAbout::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if ((id == IdOf("BitBtn1") && HIWORD(wParam) == BN_CLICKED) || id == IDOK || id == IDCANCEL)
                closed_ = true;
            return 0;
        }
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.code != NM_CLICK && header.code != NM_RETURN)
                return std::nullopt;
            if (header.hwndFrom == Control("LabelWWW"))
                LabelWWWClick();
            else if (header.hwndFrom == Control("Label2"))
                Label2Click();
            else if (header.hwndFrom == Control("LabelMail"))
                LabelMailClick();
            return 0;
        }
        case DM_GETDEFID: return MAKELRESULT(IdOf("BitBtn1"), DC_HASDEFID);
        case WM_CLOSE: closed_ = true; return 0;
        default: return std::nullopt;
    }
}

void TfrmAbout::LabelWWWClick()
{
    Shell().OpenLink(Wide(AboutTexts::HomeUrl()));
}

void TfrmAbout::Label2Click()
{
    Shell().OpenLink(Wide(AboutTexts::IssuesUrl()));
}

void TfrmAbout::LabelMailClick()
{
    Shell().OpenLink(Wide(AboutTexts::MailUrl()));
}
