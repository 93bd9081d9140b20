#!/usr/bin/env python3
"""Makes a late-import library for a system DLL out of MinGW's ordinary import library for it.

A function imported late is bound when it is first called: the DLL is loaded then, with the DLL
search the program has set by that time, rather than by the loader before the program's first
instruction. Every function the ordinary import library names is listed, one object file each, so
the link takes only the functions the program calls, and a function missing here fails the link.

The library is written here rather than by `dlltool --output-delaylib`, because that puts the
addresses it binds among the ordinary imports (.idata), which newer linkers make read-only: the
first late call then faults. Here the bound addresses live in .data, writable whatever the linker
does with .idata, and mingw-w64's __delayLoadHelper2 binds them as the compiler's delay-load does.

Usage: late_import.py NM AS AR IMPORT-LIBRARY DLL-NAME OUTPUT.a
"""
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys


def functions_of(nm: str, import_library: str) -> list[str]:
    symbols = subprocess.run([nm, "-g", "--defined-only", import_library], check=True,
                             capture_output=True, text=True).stdout
    return sorted({line.split()[2] for line in symbols.splitlines()
                   if len(line.split()) == 3 and line.split()[1] == "T"})


# The bound addresses and the names they are bound by are two tables read in step by index: the
# helper takes the index of an address in the first to find its name in the second. Each entry
# sits in a section of its own named for the DLL and the function; the linker sorts such sections
# by name, so both tables come out in the same order, between the head's start and end marks.
# ("." sorts before any letter, digit or "_" a DLL's name holds, so two DLLs never interleave.)
def table_section(kind: str, key: str, part: str) -> str:
    return f".{kind}$late.{key}.{part}"


def table_marks(key: str, kind: str, flags: str, label: str) -> str:
    """A table's start, named `label`, and its end, a zero entry the helper stops at."""
    return f"""\
	.section {table_section(kind, key, "a")},"{flags}"
	.p2align 3
{label}:
	.section {table_section(kind, key, "c")},"{flags}"
	.p2align 3
	.quad 0
"""


def head(key: str, dll_name: str) -> str:
    """The descriptor the helper binds by, the table marks, and the common path of every first call."""
    return f"""\
	.section .rdata,"dr"
.Ldll_name:
	.asciz "{dll_name}"
	.p2align 2
descriptor:
	.long 1                    # its addresses are image-relative
	.rva .Ldll_name
	.rva .Lmodule
	.rva .Laddresses
	.rva .Lnames
	.long 0, 0, 0              # no bound or unload tables, no time stamp

	.data
	.p2align 3
.Lmodule:
	.quad 0

{table_marks(key, "data", "dw", ".Laddresses")}{table_marks(key, "rdata", "dr", ".Lnames")}
# Entered by a function's first call with the address to bind in rax and the call's arguments in
# place, saves the argument registers (xmm0-3 too: a float argument is passed there), binds, and
# goes on to the function as if it had been called.
	.text
	.globl __late_bind_{key}
	.seh_proc __late_bind_{key}
__late_bind_{key}:
	push %rcx
	.seh_pushreg %rcx
	push %rdx
	.seh_pushreg %rdx
	push %r8
	.seh_pushreg %r8
	push %r9
	.seh_pushreg %r9
	sub $0x68, %rsp
	.seh_stackalloc 0x68
	.seh_endprologue
	movdqa %xmm0, 0x20(%rsp)
	movdqa %xmm1, 0x30(%rsp)
	movdqa %xmm2, 0x40(%rsp)
	movdqa %xmm3, 0x50(%rsp)
	mov %rax, %rdx
	lea descriptor(%rip), %rcx
	call __delayLoadHelper2
	movdqa 0x20(%rsp), %xmm0
	movdqa 0x30(%rsp), %xmm1
	movdqa 0x40(%rsp), %xmm2
	movdqa 0x50(%rsp), %xmm3
	add $0x68, %rsp
	pop %r9
	pop %r8
	pop %rdx
	pop %rcx
	jmp *%rax
	.seh_endproc
"""


def function(key: str, name: str) -> str:
    """A function's entry, its bound address (first the way to bind it) and its name."""
    return f"""\
	.text
	.globl {name}
{name}:
	jmp *__imp_{name}(%rip)
.Lfirst_call:
	lea __imp_{name}(%rip), %rax
	jmp __late_bind_{key}

	.section {table_section("data", key, "b." + name)},"dw"
	.p2align 3
	.globl __imp_{name}
__imp_{name}:
	.quad .Lfirst_call
	.section {table_section("rdata", key, "b." + name)},"dr"
	.p2align 3
	.rva .Lname
	.long 0
	.section .rdata,"dr"
	.p2align 1
.Lname:
	.short 0
	.asciz "{name}"
"""


def main() -> None:
    nm, assembler, archiver, import_library, dll_name, output = sys.argv[1:]
    functions = functions_of(nm, import_library)
    if not functions:
        sys.exit(f"late_import.py: no functions in {import_library}")
    key = dll_name.lower().removesuffix(".dll")
    work = pathlib.Path(output).with_suffix(".objects")
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    sources = {work / "head.s": head(key, dll_name)}
    sources.update({work / f"{name}.s": function(key, name) for name in functions})
    for path, text in sources.items():
        path.write_text(text)

    def assemble(source: pathlib.Path) -> pathlib.Path:
        subprocess.run([assembler, "-o", str(source.with_suffix(".o")), str(source)], check=True)
        return source.with_suffix(".o")

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        objects = sorted(pool.map(assemble, sources))
    pathlib.Path(output).unlink(missing_ok=True)
    subprocess.run([archiver, "rcsD", output, *map(str, objects)], check=True)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
