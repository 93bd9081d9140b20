#!/usr/bin/env python3
"""Makes the release archives from the built programs.

The Linux archive holds the portable program; its desktop entry and icons are the installed
program's, taken from what `cmake --install --prefix /usr` laid out in a staging folder. The same
inputs give the same bytes: entries sorted, every time the given one (the commit's), no owners,
fixed permissions, and a gzip header with no name and that same time.

Usage: make_archives.py --version V --epoch SECONDS --linux PROGRAM --staging DIR --windows PASSGEN.EXE
                        --out DIR
"""
import argparse
import gzip
import io
import pathlib
import subprocess
import tarfile
import tempfile
import time
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def for_notepad(text: str) -> bytes:
    """UTF-8 with a byte-order mark and CR LF line ends, which every Notepad shows correctly."""
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def readme(path: pathlib.Path, version: str) -> str:
    return path.read_text(encoding="utf-8").replace("@VERSION@", version)


def stripped(program: pathlib.Path, work: pathlib.Path) -> bytes:
    """The Linux program without its symbol table, as distributions ship programs."""
    output = work / "passgen"
    subprocess.run(["strip", "--strip-all", "-o", str(output), str(program)], check=True)
    return output.read_bytes()


def linux_entries(args, work):
    """(path, bytes or None for a folder, mode) of the Linux archive."""
    top = f"passgen-{args.version}"
    share = args.staging / "usr/share"
    entry, = (share / "applications").glob("*.desktop")
    entries = [
        (top, None, 0o755),
        (f"{top}/passgen", stripped(args.linux, work), 0o755),
        (f"{top}/passgen.desktop", entry.read_bytes(), 0o644),
        (f"{top}/README.txt", readme(ROOT / "packaging/linux/README.txt", args.version).encode("utf-8"), 0o644),
        (f"{top}/LICENSE", (ROOT / "LICENSE").read_bytes(), 0o644),
    ]
    icons = share / "icons"
    for path in icons.rglob("*"):
        name = f"{top}/icons/{path.relative_to(icons).as_posix()}"
        entries.append((name, None, 0o755) if path.is_dir() else (name, path.read_bytes(), 0o644))
    return sorted(entries + [(f"{top}/icons", None, 0o755)])


def windows_entries(args):
    top = f"passgen-{args.version}"
    return sorted([
        (f"{top}/LICENSE.txt", for_notepad((ROOT / "LICENSE").read_text(encoding="utf-8"))),
        (f"{top}/README.txt", for_notepad(readme(ROOT / "packaging/windows/README.txt", args.version))),
        (f"{top}/passgen.exe", args.windows.read_bytes()),
    ])


def write_tar_gz(path: pathlib.Path, entries, epoch: int) -> None:
    archive = io.BytesIO()
    with tarfile.open(fileobj=archive, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for name, data, mode in entries:
            info = tarfile.TarInfo(name)
            info.mtime = epoch
            info.mode = mode
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            if data is None:
                info.type = tarfile.DIRTYPE
                tar.addfile(info)
            else:
                info.size = len(data)
                tar.addfile(info, io.BytesIO(data))
    with open(path, "wb") as file, gzip.GzipFile(filename="", mode="wb", fileobj=file, mtime=epoch,
                                                 compresslevel=9) as packed:
        packed.write(archive.getvalue())


def write_zip(path: pathlib.Path, entries, epoch: int) -> None:
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
            archive.writestr(info, data, compresslevel=9)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--linux", type=pathlib.Path, required=True)
    parser.add_argument("--staging", type=pathlib.Path, required=True)
    parser.add_argument("--windows", type=pathlib.Path, required=True)
    parser.add_argument("--out", type=pathlib.Path, required=True)
    args = parser.parse_args()

    args.out.mkdir(parents=True, exist_ok=True)
    linux = args.out / f"passgen-{args.version}-linux-x86_64.tar.gz"
    windows = args.out / f"passgen-{args.version}-windows-x64.zip"
    with tempfile.TemporaryDirectory() as work:
        write_tar_gz(linux, linux_entries(args, pathlib.Path(work)), args.epoch)
    write_zip(windows, windows_entries(args), args.epoch)


if __name__ == "__main__":
    main()
