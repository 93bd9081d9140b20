#!/usr/bin/env python3
"""Turns a Qt Designer form (.ui) into the C++ table the Win32 windows are built from.

The .ui file is the one place where a form's designed state is written: geometry, captions,
hints, fonts, colours and tab order. Qt reads it through uic; the Win32 front end reads this
table, made from it at build time, so a control moved in the .ui moves in both programs.

Usage: ui_to_table.py FORM.ui OUTPUT.h NAMESPACE

What the table holds per control, with Qt's inheritance already resolved:
  - the position within the form's client area (the Win32 controls are all children of the
    top-level window, so nested offsets are added up here) and the size;
  - the font (Qt hands a widget's font down to its children, property by property);
  - the text colour (a palette is handed down the same way; edits use the Text role, everything
    else WindowText), or none for the system's own;
  - the creation order: tab stops in the .ui's <tabstops> order, every other control just before
    the next tab stop that follows it in the file, containers last (they lie beneath the rest).
"""
import os
import sys
import xml.etree.ElementTree as ET

KINDS = {
    "QWidget": "Form",
    "QDialog": "Form",
    "QLineEdit": "Edit",
    "TPasswordEdit": "Edit",
    "QTextEdit": "Memo",
    "QGroupBox": "GroupBox",
    "QLabel": "Label",
    "TLinkLabel": "Link",
    "QCheckBox": "CheckBox",
    "TWrapCheckBox": "CheckBox",
    "TSpinEdit": "SpinEdit",
    "QPushButton": "Button",
}


class Font:
    def __init__(self, family="", points=0, bold=False, underline=False):
        self.family, self.points, self.bold, self.underline = family, points, bold, underline

    def merged(self, node):
        """This font with whatever the <font> element sets replaced, as Qt resolves it."""
        font = Font(self.family, self.points, self.bold, self.underline)
        if node is None:
            return font
        if node.findtext("family"):
            font.family = node.findtext("family")
        if node.findtext("pointsize"):
            font.points = int(node.findtext("pointsize"))
        if node.findtext("bold"):
            font.bold = node.findtext("bold") == "true"
        if node.findtext("underline"):
            font.underline = node.findtext("underline") == "true"
        return font


def prop(widget, name):
    for p in widget.findall("property"):
        if p.get("name") == name:
            return p
    return None


def font_node(widget):
    p = prop(widget, "font")
    return None if p is None else p.find("font")


def text_of(widget, name):
    p = prop(widget, name)
    if p is None:
        return ""
    node = p.find("string")
    return node.text or "" if node is not None else ""


def colour_of(widget, role):
    """The palette's colour for a role in the active group, as (r, g, b), or None."""
    p = prop(widget, "palette")
    if p is None:
        return None
    for entry in p.findall("./palette/active/colorrole"):
        if entry.get("role") == role:
            c = entry.find("./brush/color")
            return tuple(int(c.findtext(part)) for part in ("red", "green", "blue"))
    return None


def rect_of(widget):
    p = prop(widget, "geometry")
    r = p.find("rect")
    return [int(r.findtext(part)) for part in ("x", "y", "width", "height")]


def flags_of(widget, cls, tab_stops, name):
    flags = []
    alignment = prop(widget, "alignment")
    if alignment is not None and "AlignCenter" in alignment.findtext("set"):
        flags.append("Centre")
    if prop(widget, "wordWrap") is not None or cls == "TWrapCheckBox":
        flags.append("WordWrap")
    default = prop(widget, "default")
    if default is not None and default.findtext("bool") == "true":
        flags.append("Default")
    read_only = prop(widget, "readOnly")
    if read_only is not None and read_only.findtext("bool") == "true":
        flags.append("ReadOnly")
    scroll = prop(widget, "verticalScrollBarPolicy")
    if scroll is not None and scroll.findtext("enum").endswith("ScrollBarAlwaysOn"):
        flags.append("VerticalScrollBar")
    cursor = prop(widget, "cursor")
    if cursor is not None and cursor.findtext("cursorShape") == "PointingHandCursor":
        flags.append("HandCursor")
    if name in tab_stops:
        flags.append("TabStop")
    return flags


def number(widget, name, fallback):
    p = prop(widget, name)
    return int(p.findtext("number")) if p is not None else fallback


def cpp_text(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return 'L"' + escaped + '"'


def walk(widget, parent_name, origin, font, colours, tab_stops, out):
    """Collects the children of `widget`, in the file's order, with their resolved settings."""
    for child in widget.findall("widget"):
        cls = child.get("class")
        name = child.get("name")
        x, y, w, h = rect_of(child)
        left, top = origin[0] + x, origin[1] + y
        child_font = font.merged(font_node(child))
        child_colours = {role: colour_of(child, role) or colours[role] for role in colours}
        if cls == "QFrame":
            shape = prop(child, "frameShape")
            kind = "Panel" if shape is not None and shape.findtext("enum") == "QFrame::Panel" else "Bevel"
        else:
            if cls not in KINDS:
                sys.exit(f"ui_to_table.py: {name}: no Win32 control for {cls}")
            kind = KINDS[cls]
        role = "Text" if kind in ("Edit", "Memo", "SpinEdit") else "WindowText"
        title = text_of(child, "title") if kind == "GroupBox" else text_of(child, "text")
        out.append({
            "name": name,
            "kind": kind,
            "parent": parent_name,
            "rect": (left, top, w, h),
            "text": title,
            "hint": text_of(child, "toolTip"),
            "accessible": text_of(child, "accessibleName"),
            "font": child_font,
            "colour": child_colours[role],
            "flags": flags_of(child, cls, tab_stops, name),
            "range": (number(child, "minimum", 0), number(child, "maximum", 0), number(child, "value", 0)),
            "container": kind in ("Panel", "GroupBox"),
        })
        walk(child, name, (left, top), child_font, child_colours, tab_stops, out)


def creation_order(controls, tab_stops):
    """Tab stops in their tab order, each other control just before the next tab stop after it in
    the file (a label thus precedes the control it names), containers beneath everything."""
    order = {}
    pending = []
    for index, c in enumerate(controls):
        if c["container"]:
            continue
        if c["name"] in tab_stops:
            stop = tab_stops.index(c["name"])
            for sub, p in enumerate(pending):
                order[p] = (stop, sub, index)
            order[index] = (stop, len(pending), index)
            pending = []
        else:
            pending.append(index)
    for sub, p in enumerate(pending):
        order[p] = (len(tab_stops), sub, p)
    ordered = sorted(order, key=lambda i: order[i])
    # Containers last, innermost first: each is pushed beneath all that came before it.
    containers = [i for i, c in enumerate(controls) if c["container"]]
    return [controls[i] for i in ordered + list(reversed(containers))]


def emit(controls, form, namespace):
    lines = [
        "// Made by win32/ui_to_table.py from " + form["source"] + "; edit the .ui file, not this one.",
        "#pragma once",
        "",
        '#include "FormTable.h"',
        "",
        f"namespace {namespace} {{",
        "",
        "inline constexpr TControlRow Controls[] = {",
    ]
    for c in controls:
        font = c["font"]
        colour = c["colour"]
        colour_text = f"TRowColour{{true, {colour[0]}, {colour[1]}, {colour[2]}}}" if colour else "TRowColour{}"
        flags = " | ".join(f"TControlFlag::{f}" for f in c["flags"]) or "TControlFlag::None"
        x, y, w, h = c["rect"]
        lo, hi, value = c["range"]
        lines.append(
            f'    {{"{c["name"]}", TControlKind::{c["kind"]}, "{c["parent"]}", {x}, {y}, {w}, {h}, '
            f'{cpp_text(c["text"])}, {cpp_text(c["hint"])}, {cpp_text(c["accessible"])}, '
            f'{cpp_text(font.family)}, {font.points}, {str(font.bold).lower()}, {str(font.underline).lower()}, '
            f'{colour_text}, {flags}, {lo}, {hi}, {value}}},'
        )
    lines += [
        "};",
        "",
        f'inline constexpr TFormTable Form{{"{form["name"]}", {cpp_text(form["title"])}, {form["width"]}, '
        f'{form["height"]}, Controls}};',
        "",
        f"}}  // namespace {namespace}",
        "",
    ]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: ui_to_table.py FORM.ui OUTPUT.h NAMESPACE")
    source, output, namespace = sys.argv[1:]
    root = ET.parse(source).getroot()
    top = root.find("widget")
    tab_stops = [t.text for t in root.findall("./tabstops/tabstop")]
    font = Font().merged(font_node(top))
    controls = []
    walk(top, top.get("name"), (0, 0), font, {"WindowText": None, "Text": None}, tab_stops, controls)
    missing = [t for t in tab_stops if t not in {c["name"] for c in controls}]
    if missing:
        sys.exit(f"ui_to_table.py: tab stops name no control: {missing}")
    _, _, width, height = rect_of(top)
    form = {"source": os.path.basename(source), "name": top.get("name"), "title": text_of(top, "windowTitle"), "width": width, "height": height}
    text = emit(creation_order(controls, tab_stops), form, namespace)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
