#!/usr/bin/env python3
"""Writes a Qt Designer form with the program's own widget classes replaced by the Qt classes they
extend and without its resources, so that uic builds the same controls with none of the program's
code: the start-up benchmark's controls yardstick.

Usage: plain_form.py FORM.ui OUT.ui
"""
import sys
import xml.etree.ElementTree as ET


def main(source: str, target: str) -> None:
    tree = ET.parse(source)
    root = tree.getroot()
    bases = {}
    for group in root.findall("customwidgets"):
        for custom in group.findall("customwidget"):
            bases[custom.findtext("class")] = custom.findtext("extends")
        root.remove(group)
    for resources in root.findall("resources"):
        root.remove(resources)
    for widget in root.iter("widget"):
        name = widget.get("class")
        while name in bases:
            name = bases[name]
        widget.set("class", name)
    tree.write(target, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
