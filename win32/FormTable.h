#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// A form's designed state as win32/ui_to_table.py reads it from the form's .ui file: the Win32
// windows are built from these tables, so the .ui stays the one description of each form.

enum class TControlKind {
    Panel,     // a raised frame the form draws; no window of its own
    Bevel,     // a line along its bottom edge
    GroupBox,  // a frame with a caption
    Label,
    Link,  // a label used as a link
    Edit,  // one line
    Memo,  // several lines
    SpinEdit,
    CheckBox,
    Button,
};

enum class TControlFlag : unsigned {
    None = 0,
    Centre = 1u << 0,
    WordWrap = 1u << 1,
    Default = 1u << 2,  // the window's default button
    ReadOnly = 1u << 3,
    VerticalScrollBar = 1u << 4,
    HandCursor = 1u << 5,
    TabStop = 1u << 6,
};

constexpr TControlFlag operator|(TControlFlag a, TControlFlag b)
{
    return static_cast<TControlFlag>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool Has(TControlFlag flags, TControlFlag flag)
{
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) != 0;
}

// A text colour, or none for the system's own.
struct TRowColour {
    bool set = false;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct TControlRow {
    std::string_view name;
    TControlKind kind;
    std::string_view parent;  // the control it sits in within the .ui, for reading the table
    // Within the form's client area, in pixels at 96 dots per inch.
    int x;
    int y;
    int width;
    int height;
    const wchar_t* text;
    const wchar_t* hint;        // the tooltip
    const wchar_t* accessible;  // the name screen readers give it, when its text does not say
    const wchar_t* fontFamily;
    int fontPoints;
    bool bold;
    bool underline;
    TRowColour colour;
    TControlFlag flags;
    int minimum;  // a spin box's range and designed value
    int maximum;
    int value;
};

// Controls are listed in creation order: tab stops in tab order, a label just before the control
// it names, containers last.
struct TFormTable {
    std::string_view name;
    const wchar_t* title;
    int width;  // client area, at 96 dots per inch
    int height;
    std::span<const TControlRow> controls;
};

constexpr const TControlRow& FindControl(const TFormTable& form, std::string_view name)
{
    for (const TControlRow& control : form.controls) {
        if (control.name == name)
            return control;
    }
    throw "no such control in the form";
}
