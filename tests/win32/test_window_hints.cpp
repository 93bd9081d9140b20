// The hints the mouse brings over the main window's controls.
#include "StrengthText.h"
#include "WideText.h"
#include "WindowsFixture.h"

#include <string>
#include <utility>

namespace {

// The hint window of `window`: a pop-up of the tooltip class that the window owns.
HWND HintWindowOf(HWND window)
{
    std::pair<HWND, HWND> search{window, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) {
            auto& [owner, hints] = *reinterpret_cast<std::pair<HWND, HWND>*>(found);
            wchar_t name[64]{};
            GetClassNameW(candidate, name, 64);
            if (GetWindow(candidate, GW_OWNER) == owner && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
                hints = candidate;
            return hints == nullptr ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

std::wstring HintOf(HWND hints, HWND window, HWND control)
{
    wchar_t text[512]{};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(hints, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return text;
}

// The hints come once the mouse is first over the window: each control's designed one, the spin
// box's on its buttons too, and the strength's for the settings shown, before and after a change.
TEST_F(MainWindow, HintsComeWithTheMouseAndFollowTheStrength)
{
    Open();
    SendMessageW(Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    HWND hints = HintWindowOf(Handle());
    ASSERT_NE(hints, nullptr);
    for (const TControlRow& row : frmMain_U_Form::Form.controls) {
        if (!*row.hint || row.name == "LabelStrength")
            continue;
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(HintOf(hints, Handle(), Control(row.name)), row.hint);
        if (row.kind == TControlKind::SpinEdit) {
            EXPECT_EQ(HintOf(hints, Handle(), window_->UpDown(row.name)), row.hint);
        }
    }
    TGeneratorOptions options;  // as a missing settings file leaves them: digits and Latin letters
    for (TBox box : {TBox::cb_Namber, TBox::cb_LatinAlf, TBox::cb_PropLat, TBox::cb_StrochLat})
        options.SetChecked(box, true);
    EXPECT_EQ(HintOf(hints, Handle(), Control("LabelStrength")),
              Wide(DescribeStrength(options, DefaultLength).hint));
    Click("cb_Namber");
    options.SetChecked(TBox::cb_Namber, false);
    EXPECT_EQ(HintOf(hints, Handle(), Control("LabelStrength")),
              Wide(DescribeStrength(options, DefaultLength).hint));
}

}  // namespace
