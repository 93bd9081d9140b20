#!/usr/bin/env python3
"""Makes the Debian package passgen_<version>_amd64.deb from the installed program.

The package's files are what `cmake --install --prefix /usr` laid out in a staging folder, with
Debian's own beside them: the copyright file and the changelog in /usr/share/doc, the control file
and the files' checksums. The same inputs give the same bytes: every file and folder has fixed
permissions (executable or not, as staged) and the given time (the commit's), compressed files carry
no name or time, and dpkg-deb packs them sorted, owned by root, with SOURCE_DATE_EPOCH for its own
times. Depends is what dpkg-shlibdeps finds the program needs; Qt's Wayland plugin is recommended,
for a native window in Wayland sessions.

Usage: make_deb.py --version V --epoch SECONDS --staging DIR --maintainer "NAME <MAIL>" --home-url URL
                   --out DIR
"""
import argparse
import gzip
import hashlib
import os
import pathlib
import stat
import subprocess
import tempfile
import time

from make_archives import ROOT

PACKAGE = "passgen"
DESCRIPTION = """\
Russian-language password generator
 A small desktop program (Qt 6) that makes random passwords of 3 to 50
 characters from digits, Latin letters and Russian letters, taken from the
 operating system's cryptographically strong random source, and copies them to
 the clipboard if asked, marked as secret so that clipboard histories leave
 them out. Its window shows how strong a password from the chosen settings is.
 The window and its messages are in Russian."""


def gzipped(data: bytes) -> bytes:
    """gzip -n -9: no name, no time."""
    return gzip.compress(data, compresslevel=9, mtime=0)


def copyright_file(args) -> str:
    """LICENSE in Debian's machine-readable form: MIT's text is the licence Debian calls Expat."""
    lines = (ROOT / "LICENSE").read_text(encoding="utf-8").splitlines()
    at = next(i for i, line in enumerate(lines) if line.startswith("Copyright"))
    holder = lines[at].removeprefix("Copyright (c) ")
    text = "\n".join(lines[at + 1:]).strip()
    body = "\n".join(f" {line}" if line else " ." for line in text.splitlines())
    return (f"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            f"Upstream-Name: {PACKAGE}\nSource: {args.home_url}\n\n"
            f"Files: *\nCopyright: {holder}\nLicense: Expat\n{body}\n")


def changelog(args) -> str:
    stamp = time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(args.epoch))
    return (f"{PACKAGE} ({args.version}) unstable; urgency=medium\n\n"
            f"  * Release {args.version}.\n\n -- {args.maintainer}  {stamp}\n")


def staged(staging: pathlib.Path):
    """(path in the system, bytes, mode) of every file cmake --install laid out in the staging folder."""
    entries = []
    for folder, _, names in os.walk(staging):
        for name in names:
            path = pathlib.Path(folder, name)
            if not path.is_file() or path.is_symlink():
                raise SystemExit(f"make_deb.py: {path} is not a plain file")
            mode = 0o755 if path.stat().st_mode & stat.S_IXUSR else 0o644
            entries.append((path.relative_to(staging).as_posix(), path.read_bytes(), mode))
    return entries


def files(args):
    """(path in the system, bytes, mode) of everything the package installs."""
    doc = f"usr/share/doc/{PACKAGE}"
    return sorted(staged(args.staging) + [
        (f"{doc}/copyright", copyright_file(args).encode("utf-8"), 0o644),
        (f"{doc}/changelog.gz", gzipped(changelog(args).encode("utf-8")), 0o644),
    ])


def dependencies(program: pathlib.Path, work: pathlib.Path) -> str:
    """The Depends line dpkg-shlibdeps makes from the libraries the program links and their packages."""
    (work / "debian").mkdir(exist_ok=True)
    (work / "debian/control").write_text(f"Source: {PACKAGE}\n\nPackage: {PACKAGE}\nArchitecture: amd64\n")
    result = subprocess.run(["dpkg-shlibdeps", "-O", f"-e{program}"], cwd=work, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"make_deb.py: dpkg-shlibdeps failed:\n{result.stderr}")
    return result.stdout.strip().removeprefix("shlibs:Depends=")


def installed_size(entries) -> int:
    """In KiB, counted as dpkg-gencontrol does: each file rounded up, one for each folder."""
    folders = {str(pathlib.PurePosixPath(path).parents[i]) for path, _, _ in entries
               for i in range(len(pathlib.PurePosixPath(path).parents) - 1)}
    return sum((len(data) + 1023) // 1024 for _, data, _ in entries) + len(folders)


def control(args, entries, depends: str) -> str:
    return (f"Package: {PACKAGE}\nVersion: {args.version}\nArchitecture: amd64\n"
            f"Maintainer: {args.maintainer}\nInstalled-Size: {installed_size(entries)}\n"
            f"Depends: {depends}\n"
            # Without Qt's Wayland plugin a Wayland session runs the program through Xwayland.
            f"Recommends: qt6-wayland\nSection: utils\nPriority: optional\nHomepage: {args.home_url}\n"
            f"Description: {DESCRIPTION}\n")


def write_tree(root: pathlib.Path, entries, epoch: int) -> None:
    for path, data, mode in entries:
        target = root / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        target.chmod(mode)
    for folder, _, names in sorted(os.walk(root), reverse=True):
        for name in names:
            os.utime(os.path.join(folder, name), (epoch, epoch))
        os.chmod(folder, 0o755)
        os.utime(folder, (epoch, epoch))


def main() -> None:
    parser = argparse.ArgumentParser()
    for option in ("--version", "--maintainer", "--home-url"):
        parser.add_argument(option, required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--staging", type=pathlib.Path, required=True)
    parser.add_argument("--out", type=pathlib.Path, required=True)
    args = parser.parse_args()

    args.out.mkdir(parents=True, exist_ok=True)
    deb = args.out / f"{PACKAGE}_{args.version}_amd64.deb"
    with tempfile.TemporaryDirectory() as temp:
        work = pathlib.Path(temp)
        root = work / "debian" / PACKAGE  # where dpkg-shlibdeps expects a package's files
        entries = files(args)
        write_tree(root, entries, args.epoch)
        depends = dependencies(root / "usr/bin/passgen", work)
        sums = "".join(f"{hashlib.md5(data).hexdigest()}  {path}\n" for path, data, _ in entries)
        write_tree(root / "DEBIAN", [("control", control(args, entries, depends).encode("utf-8"), 0o644),
                                     ("md5sums", sums.encode("utf-8"), 0o644)], args.epoch)
        os.utime(root, (args.epoch, args.epoch))
        # One compressor thread, so that the bytes cannot depend on how many cores the machine has.
        subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--threads-max=1", "--build",
                        str(root), str(deb)], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, SOURCE_DATE_EPOCH=str(args.epoch)))


if __name__ == "__main__":
    main()
