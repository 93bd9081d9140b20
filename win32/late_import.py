#!/usr/bin/env python3
"""Makes a late-import library for a system DLL out of MinGW's ordinary import library for it.

A function imported late is bound when it is first called: the DLL is loaded then, with the DLL
search the program has set by that time, rather than by the loader before the program's first
instruction. Every function the ordinary import library names is listed.

Usage: late_import.py NM DLLTOOL IMPORT-LIBRARY DLL-NAME OUTPUT.a
"""
import pathlib
import subprocess
import sys


def main() -> None:
    nm, dlltool, import_library, dll_name, output = sys.argv[1:]
    symbols = subprocess.run([nm, "-g", "--defined-only", import_library], check=True,
                             capture_output=True, text=True).stdout
    functions = sorted({line.split()[2] for line in symbols.splitlines()
                        if len(line.split()) == 3 and line.split()[1] == "T"})
    if not functions:
        sys.exit(f"late_import.py: no functions in {import_library}")
    definition = pathlib.Path(output).with_suffix(".def")
    definition.write_text(f"LIBRARY {dll_name}\nEXPORTS\n" + "".join(f"{f}\n" for f in functions))
    subprocess.run([dlltool, "--input-def", str(definition), "--output-delaylib", output], check=True)


if __name__ == "__main__":
    main()
