// How the main window is drawn: pictures, fonts, links, and texts that read in every colour scheme.
#include "ReadableColour.h"
#include "WindowPictures.h"
#include "WindowsFixture.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace {

TEST_F(MainWindow, GenerateButtonCarriesItsPicture)
{
    Open();
    ExpectButtonPictures(*window_, Control("BitBtn1"), L"GENERATE", L"GENERATE_DISABLED");
}

TEST_F(MainWindow, CaptionsAreBoldWhereDesigned)
{
    Open();
    ExpectDesignedFonts(*window_);
}

// "О программе" is bold maroon and not underlined, whatever the system's link colours.
TEST_F(MainWindow, AboutLinkIsDrawnAsDesigned)
{
    Open();
    ExpectDesignedLink(*window_, "Label2");
}

// System colours set for a while, as the user's colour scheme sets them; the old ones come back
// when this goes.
class TSystemColours {
public:
    explicit TSystemColours(std::vector<std::pair<int, COLORREF>> colours)
    {
        std::vector<int> indices;
        std::vector<COLORREF> values;
        for (const auto& [index, value] : colours) {
            indices.push_back(index);
            values.push_back(value);
            old_.push_back(GetSysColor(index));
        }
        indices_ = indices;
        SetSysColors(static_cast<int>(indices.size()), indices.data(), values.data());
    }
    ~TSystemColours() { SetSysColors(static_cast<int>(indices_.size()), indices_.data(), old_.data()); }
    TSystemColours(const TSystemColours&) = delete;
    TSystemColours& operator=(const TSystemColours&) = delete;

private:
    std::vector<int> indices_;
    std::vector<COLORREF> old_;
};

TColour ColourOf(std::uint32_t rgb)
{
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

// What a text area shows: its background (the colour most of it has) and its text's colour (the
// one most of the rest has: the letters' solid strokes, not their smoothed edges).
struct TInk {
    std::uint32_t background = 0;
    std::uint32_t text = 0;
    int textPixels = 0;
};

TInk InkIn(const TPicture& picture, RECT area)
{
    std::map<std::uint32_t, int> counts;
    for (int y = std::max(0, int(area.top)); y < std::min(picture.height, int(area.bottom)); ++y) {
        for (int x = std::max(0, int(area.left)); x < std::min(picture.width, int(area.right)); ++x)
            ++counts[picture.At(x, y)];
    }
    std::vector<std::pair<int, std::uint32_t>> ranked;
    for (const auto& [colour, count] : counts) ranked.push_back({count, colour});
    std::sort(ranked.rbegin(), ranked.rend());
    TInk ink;
    if (!ranked.empty())
        ink.background = ranked[0].second;
    if (ranked.size() > 1) {
        ink.text = ranked[1].second;
        ink.textPixels = ranked[1].first;
    }
    return ink;
}

// Where a control's text is drawn, in its window's client area: its client area, a check box's
// right of its glyph, a group box's caption.
RECT TextArea(const TFormWindow& window, const TControlRow& row)
{
    HWND control = window.Control(row.name);
    RECT area;
    GetClientRect(control, &area);
    if (row.kind == TControlKind::CheckBox)
        area.left += window.Scale(17);
    if (row.kind == TControlKind::GroupBox) {
        HDC dc = GetDC(control);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE caption{};
        GetTextExtentPoint32W(dc, row.text, lstrlenW(row.text), &caption);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        area = {window.Scale(8), 0, window.Scale(8) + caption.cx, caption.cy};
    }
    MapWindowPoints(control, window.Handle(), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// The system colour a control's kind of text takes: links the link colour, disabled controls grey
// text, check boxes and group boxes button text, the rest window text.
COLORREF SystemTextColour(const TFormWindow& window, const TControlRow& row)
{
    if (!IsWindowEnabled(window.Control(row.name)))
        return GetSysColor(COLOR_GRAYTEXT);
    switch (row.kind) {
        case TControlKind::Link: return GetSysColor(COLOR_HOTLIGHT);
        case TControlKind::CheckBox:
        case TControlKind::GroupBox: return GetSysColor(COLOR_BTNTEXT);
        default: return GetSysColor(COLOR_WINDOWTEXT);
    }
}

enum class TExpectedText { Designed, Readable, System };

// Every text of the window as drawn on the screen: in its designed colour, in a colour that reads
// at 4.5:1 or better on what it is drawn on, or in the system's colour for its kind.
void ExpectTextColours(const TFormWindow& window, TExpectedText expected)
{
    const TPicture picture = Capture(window.Handle());
    for (const TControlRow& row : window.Table().controls) {
        const bool text =
            row.kind != TControlKind::Panel && row.kind != TControlKind::Bevel && row.kind != TControlKind::Button;
        if (!text)
            continue;
        SCOPED_TRACE(std::string(row.name));
        const TInk ink = InkIn(picture, TextArea(window, row));
        ASSERT_GT(ink.textPixels, 4) << "no text found";
        const double contrast = ContrastRatio(ColourOf(ink.text), ColourOf(ink.background));
        SCOPED_TRACE(testing::Message() << std::hex << "text " << ink.text << " on " << ink.background);
        switch (expected) {
            case TExpectedText::Designed:
                if (row.colour.set && IsWindowEnabled(window.Control(row.name))) {
                    EXPECT_EQ(ColourOf(ink.text), (TColour{row.colour.red, row.colour.green, row.colour.blue}));
                }
                break;
            case TExpectedText::Readable: EXPECT_GE(contrast, ReadableContrast); break;
            case TExpectedText::System:
                EXPECT_EQ(ink.text, Rgb(SystemTextColour(window, row)));
                EXPECT_GE(contrast, ReadableContrast);
                break;
        }
    }
}

struct TColourCase {
    const char* name;
    std::vector<std::pair<int, COLORREF>> colours;
    bool highContrast;
    TExpectedText expected;
};

// Windows' own high-contrast schemes and a dark one of a user's making.
const TColourCase ColourCases[] = {
    {"Windows' standard colours", {}, false, TExpectedText::Designed},
    {"a dark colour set",
     {{COLOR_BTNFACE, RGB(0x20, 0x20, 0x20)},
      {COLOR_BTNTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_WINDOW, RGB(0x19, 0x19, 0x19)},
      {COLOR_WINDOWTEXT, RGB(0xF0, 0xF0, 0xF0)},
      {COLOR_MENU, RGB(0x2B, 0x2B, 0x2B)},
      {COLOR_MENUTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_HOTLIGHT, RGB(0x4C, 0xC2, 0xFF)},
      {COLOR_GRAYTEXT, RGB(0x8A, 0x8A, 0x8A)}},
     false,
     TExpectedText::Readable},
    {"high contrast black",
     {{COLOR_BTNFACE, RGB(0, 0, 0)},
      {COLOR_BTNTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_WINDOW, RGB(0, 0, 0)},
      {COLOR_WINDOWTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_MENU, RGB(0, 0, 0)},
      {COLOR_MENUTEXT, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_HOTLIGHT, RGB(0xFF, 0xFF, 0)},
      {COLOR_GRAYTEXT, RGB(0x3F, 0xF2, 0x3F)}},
     true,
     TExpectedText::System},
    // Here the designed colours would read; high contrast still asks for the system's.
    {"high contrast white",
     {{COLOR_BTNFACE, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_WINDOW, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_MENU, RGB(0xFF, 0xFF, 0xFF)},
      {COLOR_MENUTEXT, RGB(0, 0, 0)},
      {COLOR_HOTLIGHT, RGB(0, 0, 0x9F)},
      {COLOR_GRAYTEXT, RGB(0x60, 0, 0)}},
     true,
     TExpectedText::System},
};

// The user changes the colour scheme while the window is open: the window follows at once, and
// the About window opens in the new scheme.
TEST_F(MainWindow, TextsReadInEveryColourScheme)
{
    for (const TColourCase& scheme : ColourCases) {
        SCOPED_TRACE(scheme.name);
        Open();
        SetWindowTextW(Control("EditPasw"), L"Пароль12345");
        shell_.highContrast = scheme.highContrast;
        const TSystemColours colours(scheme.colours);
        SendMessageW(Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        ExpectTextColours(*window_, scheme.expected);
        InAboutWindow([&](TfrmAbout& about) { ExpectTextColours(about, scheme.expected); });
        shell_.highContrast = false;
    }
}

}  // namespace
