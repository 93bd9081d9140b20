#!/usr/bin/env python3
"""Refuses a Windows image whose late-bound imports cannot be written.

A function imported late is bound at its first call by writing its address into the image: if the
section that address lives in is read-only, that first call faults. For each DLL named, this finds
the image's delay-load descriptor for it (by the DLL's name, so a stripped image will do) and checks
that the sections holding its bound addresses and its module handle are writable.

Usage: late_imports_writable.py IMAGE DLL-NAME...
"""
import struct
import sys

WRITABLE = 0x80000000
RVA_ATTRIBUTES = 1  # the descriptor's addresses are image-relative


class Image:
    def __init__(self, data: bytes):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image")
        count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        table = pe + 24 + optional_size
        self.sections = []
        for i in range(count):
            name, size, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
            flags = struct.unpack_from("<I", data, table + 40 * i + 36)[0]
            self.sections.append((name.rstrip(b"\0").decode(), rva, max(size, raw_size), raw, flags))

    def section_at(self, rva: int):
        return next((s for s in self.sections if s[1] <= rva < s[1] + s[2]), None)

    def rva_of_offset(self, offset: int):
        for _, rva, size, raw, _ in self.sections:
            if raw <= offset < raw + size:
                return rva + offset - raw
        return None

    def offsets_of(self, needle: bytes):
        at = self.data.find(needle)
        while at != -1:
            yield at
            at = self.data.find(needle, at + 1)

    def descriptor(self, dll_name: str):
        """The descriptor's module handle and bound addresses (as RVAs), found by the DLL's name."""
        for name_at in self.offsets_of(dll_name.encode() + b"\0"):
            name_rva = self.rva_of_offset(name_at)
            if name_rva is None:
                continue
            for at in self.offsets_of(struct.pack("<II", RVA_ATTRIBUTES, name_rva)):
                module, addresses = struct.unpack_from("<II", self.data, at + 8)
                return module, addresses
        return None


def main() -> None:
    image_path, *dll_names = sys.argv[1:]
    with open(image_path, "rb") as file:
        image = Image(file.read())
    faults = []
    for dll_name in dll_names:
        found = image.descriptor(dll_name)
        if found is None:
            faults.append(f"no delay-load descriptor for {dll_name}")
            continue
        for what, rva in zip(("module handle", "bound addresses"), found):
            section = image.section_at(rva)
            if section is None or not section[4] & WRITABLE:
                where = section[0] if section else "no section"
                faults.append(f"{dll_name}: {what} at RVA {rva:#x} in {where}, not writable")
    if faults:
        sys.exit(f"{image_path}: " + "; ".join(faults))


if __name__ == "__main__":
    main()
