#!/usr/bin/env python3
"""Reads a ctest run's logs and tells whether every failed test is one whose program never started.

Now and then Wine fails to start a program at all: it ends within a moment with Wine's own status
for a program it could not load, and prints nothing (the wrapper scripts/wine-run.sh or
wine-gui-run.sh adds the status), where a test program that ran always prints GoogleTest's header at
least. A program that crashes before its first line is as quick and as silent, but ends with the
crash's status. Only a start failure may be run again; any other failure stands.

Prints the failed tests' numbers for `ctest -I 0,0,0,N,...` and exits 0 when every failed test is
such a start failure; prints the failures that are not, and exits 1, otherwise.

Usage: unstarted-tests.py BUILD-DIR
"""
import pathlib
import re
import sys

# A program that ran takes longer than this to start under Wine, let alone to run a test.
START_FAILURE_SECONDS = 1.0
# STATUS_DLL_NOT_FOUND (0xC0000135) cut to its low byte, as a Linux exit status is: Wine ends so when
# it cannot load the program or a DLL the program needs. A crash ends with its exception's status
# instead (an access violation 5, abort() 3).
WINE_START_FAILURE_STATUS = 53
# The line the wrapper scripts add to a test's output when its program ended with a status other than 0.
WRAPPER_STATUS = re.compile(r"^wine(?:-gui)?-run\.sh: exit status (\d+)$", re.M)

logs = pathlib.Path(sys.argv[1]) / "Testing" / "Temporary"
failed = {}
failed_log = logs / "LastTestsFailed.log"
for line in failed_log.read_text(encoding="utf-8", errors="replace").splitlines() if failed_log.exists() else []:
    number, _, name = line.partition(":")
    failed[name] = int(number)

section = re.compile(
    r"^\d+/\d+ Test: (?P<name>.*?)\n(?:(?!^\d+/\d+ Test:).)*?^Output:\n-+\n(?P<output>.*?)<end of output>\n"
    r"Test time = *(?P<seconds>[\d.]+) sec", re.S | re.M)


def never_started(output, seconds):
    """Whether a failed test's program ended at once with Wine's start failure, having printed nothing."""
    statuses = [int(status) for status in WRAPPER_STATUS.findall(output)]
    return (statuses == [WINE_START_FAILURE_STATUS] and not WRAPPER_STATUS.sub("", output).strip()
            and seconds < START_FAILURE_SECONDS)


unstarted = set()
for match in section.finditer((logs / "LastTest.log").read_text(encoding="utf-8", errors="replace")):
    if match["name"] in failed and never_started(match["output"], float(match["seconds"])):
        unstarted.add(match["name"])

others = sorted(set(failed) - unstarted)
if not failed or others:
    print("Failures that are not a program failing to start:", *others, sep="\n  ")
    sys.exit(1)
print(",".join(str(number) for number in sorted(failed[name] for name in unstarted)))
