#!/usr/bin/env python3
"""Makes the Debian package passgen_<version>_amd64.deb from the built Linux program.

The same inputs give the same bytes: every file and folder has fixed permissions and the given time
(the commit's), compressed files carry no name or time, and dpkg-deb packs them sorted, owned by
root, with SOURCE_DATE_EPOCH for its own times. Depends is what dpkg-shlibdeps finds the program
needs.

Usage: make_deb.py --version V --epoch SECONDS --program PASSGEN --app-id ID --maintainer "NAME <MAIL>"
                   --home-url URL --issues-url URL --out DIR
"""
import argparse
import gzip
import hashlib
import os
import pathlib
import subprocess
import tempfile
import time

from make_archives import ICON_SIZES, ROOT, stripped

PACKAGE = "passgen"
DESCRIPTION = """\
Russian-language password generator
 A small desktop program (Qt 6) that makes random passwords of 3 to 50
 characters from digits, Latin letters and Russian letters, taken from the
 operating system's cryptographically strong random source, and copies them to
 the clipboard if asked, marked as secret so that clipboard histories leave
 them out. Its window shows how strong a password from the chosen settings is.
 The window and its messages are in Russian."""


def filled(path: pathlib.Path, args) -> str:
    """A template of packaging/debian with the release's values in place of its @NAMES@."""
    text = path.read_text(encoding="utf-8")
    # The developers' id is the app id's reverse-DNS domain: org.example.passgen → org.example.
    developer_id = args.app_id.rpartition(".")[0]
    for name, value in (("APP_ID", args.app_id), ("DEVELOPER_ID", developer_id),
                        ("VERSION", args.version), ("DATE", args.date),
                        ("HOME_URL", args.home_url), ("ISSUES_URL", args.issues_url)):
        text = text.replace(f"@{name}@", value)
    return text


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


def files(args, work: pathlib.Path):
    """(path in the system, bytes, mode) of everything the package installs."""
    doc = f"usr/share/doc/{PACKAGE}"
    entries = [
        ("usr/bin/passgen", stripped(args.program, work), 0o755),
        (f"usr/share/applications/{args.app_id}.desktop", (ROOT / "packaging/linux/passgen.desktop").read_bytes(), 0o644),
        (f"usr/share/metainfo/{args.app_id}.metainfo.xml",
         filled(ROOT / "packaging/debian/passgen.metainfo.xml", args).encode("utf-8"), 0o644),
        ("usr/share/man/man1/passgen.1.gz", gzipped(filled(ROOT / "packaging/debian/passgen.1", args).encode("utf-8")), 0o644),
        (f"{doc}/copyright", copyright_file(args).encode("utf-8"), 0o644),
        (f"{doc}/changelog.gz", gzipped(changelog(args).encode("utf-8")), 0o644),
    ]
    for size in ICON_SIZES:
        entries.append((f"usr/share/icons/hicolor/{size}x{size}/apps/passgen.png",
                        (ROOT / f"ui/pictures/passgen-{size}.png").read_bytes(), 0o644))
    return sorted(entries)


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
            f"Depends: {depends}\nSection: utils\nPriority: optional\nHomepage: {args.home_url}\n"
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
    for option in ("--version", "--app-id", "--maintainer", "--home-url", "--issues-url"):
        parser.add_argument(option, required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--program", type=pathlib.Path, required=True)
    parser.add_argument("--out", type=pathlib.Path, required=True)
    args = parser.parse_args()
    args.date = time.strftime("%Y-%m-%d", time.gmtime(args.epoch))

    args.out.mkdir(parents=True, exist_ok=True)
    deb = args.out / f"{PACKAGE}_{args.version}_amd64.deb"
    with tempfile.TemporaryDirectory() as temp:
        work = pathlib.Path(temp)
        root = work / "debian" / PACKAGE  # where dpkg-shlibdeps expects a package's files
        entries = files(args, work)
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
