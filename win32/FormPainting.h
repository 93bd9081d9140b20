#pragma once

#include "FormTable.h"
#include "ReadableColour.h"

#include <optional>
#include <string>

#include <windows.h>

#include <commctrl.h>

// Draws what the stock controls cannot with visual styles on: the designed text colours of group
// box captions and check boxes, the links' faces and colours, and the panels' raised frames. Every
// text is drawn in a colour that reads on what it is drawn on (ReadableColour). It draws with what
// the window that owns a control hands it, and asks that window nothing.

// What a control is drawn with, as the window that owns it has it.
struct TControlLook {
    HWND control;
    const TControlRow& row;         // its kind, caption and flags
    std::optional<TColour> colour;  // its text's designed colour; none for the system's
    TColourScheme scheme;           // of the whole window
    HFONT font;                     // at the window's DPI
    UINT dpi;                       // the window's
};

// Where a themed check box's caption starts within it, at `dpi`; nullopt without visual styles,
// where the box draws itself.
std::optional<int> ThemedCheckBoxCaptionLeft(HWND box, UINT dpi);
// Sets up `dc` for a control that draws its own text (WM_CTLCOLOR...) and returns the brush for its
// background; `look` is null for a control that is no entry of the table.
LRESULT ColourControl(HDC dc, const TControlLook* look, bool edit);
// A check box drawn whole where visual styles would draw its caption in the theme's colour;
// nullopt leaves the drawing stage to the box.
std::optional<LRESULT> DrawCheckBox(NMCUSTOMDRAW& draw, const TControlLook& box);
void PaintGroupBox(const TControlLook& groupBox);
// `text` is the link's without the SysLink markup.
void PaintLink(const TControlLook& link, const std::wstring& text, HDC dc);
// A panel's raised frame, `place` being at the window's DPI.
void PaintPanel(HDC dc, RECT place);
