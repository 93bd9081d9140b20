#!/usr/bin/env python3
"""Reads a ctest run's logs and tells whether every failed test is one whose program never started.

Now and then Wine fails to start a program at all: it ends within a moment and prints nothing,
where a test program that ran always prints GoogleTest's header at least. Such a test may be run
again; any other failure stands.

Prints the failed tests' numbers for `ctest -I 0,0,0,N,...` and exits 0 when every failed test is
such a start failure; prints the failures that are not, and exits 1, otherwise.

Usage: unstarted-tests.py BUILD-DIR
"""
import pathlib
import re
import sys

# A program that ran takes longer than this to start under Wine, let alone to run a test.
START_FAILURE_SECONDS = 1.0

logs = pathlib.Path(sys.argv[1]) / "Testing" / "Temporary"
failed = {}
failed_log = logs / "LastTestsFailed.log"
for line in failed_log.read_text(encoding="utf-8", errors="replace").splitlines() if failed_log.exists() else []:
    number, _, name = line.partition(":")
    failed[name] = int(number)

section = re.compile(
    r"^\d+/\d+ Test: (?P<name>.*?)\n(?:(?!^\d+/\d+ Test:).)*?^Output:\n-+\n(?P<output>.*?)<end of output>\n"
    r"Test time = *(?P<seconds>[\d.]+) sec", re.S | re.M)
unstarted = set()
for match in section.finditer((logs / "LastTest.log").read_text(encoding="utf-8", errors="replace")):
    if (match["name"] in failed and not match["output"].strip()
            and float(match["seconds"]) < START_FAILURE_SECONDS):
        unstarted.add(match["name"])

others = sorted(set(failed) - unstarted)
if not failed or others:
    print("Failures that are not a program failing to start:", *others, sep="\n  ")
    sys.exit(1)
print(",".join(str(number) for number in sorted(failed[name] for name in unstarted)))
