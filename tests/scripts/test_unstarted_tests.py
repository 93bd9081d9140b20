#!/usr/bin/env python3
"""scripts/unstarted-tests.py: only a test whose program never started may be run again."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "unstarted-tests.py"


def section(number, name, output, seconds, passed):
    return (f"{number}/9 Testing: {name}\n{number}/9 Test: {name}\n"
            f'Command: "wine-run.sh" "test.exe" "--gtest_filter={name}"\nDirectory: /build\n'
            f'"{name}" start time: Dec 14 20:00 UTC\nOutput:\n'
            f"----------------------------------------------------------\n{output}<end of output>\n"
            f"Test time = {seconds:8.2f} sec\n----------------------------------------------------------\n"
            f"Test {'Passed' if passed else 'Failed'}.\n\n")


RAN = "Running main() from gtest_main.cc\n[  FAILED  ] 1 test\nwine-run.sh: exit status 1\n"
# What a test's log holds when Wine did not start its program: the wrapper's line alone.
UNSTARTED = "wine-run.sh: exit status 53\n"


def judge(tests):
    """tests: (number, name, output, seconds, passed). Returns (exit code, printed text)."""
    with tempfile.TemporaryDirectory() as build:
        logs = pathlib.Path(build) / "Testing" / "Temporary"
        logs.mkdir(parents=True)
        (logs / "LastTest.log").write_text("".join(section(*t) for t in tests))
        (logs / "LastTestsFailed.log").write_text("".join(f"{t[0]}:{t[1]}\n" for t in tests if not t[4]))
        run = subprocess.run([sys.executable, SCRIPT, build], capture_output=True, text=True)
        return run.returncode, run.stdout.strip()


class UnstartedTests(unittest.TestCase):
    def test_tests_wine_did_not_start_are_listed_for_one_more_run(self):
        self.assertEqual(judge([(1, "A.Passes", RAN, 0.5, True),
                                (2, "Suite/B.NeverStarted/0", UNSTARTED, 0.03, False),
                                (5, "C.NeverStarted", "\nwine-gui-run.sh: exit status 53\n", 0.02, False)]),
                         (0, "2,5"))

    def test_any_other_failure_stands(self):
        cases = {
            "a test that ran and failed": (3, "Two.Instances", RAN, 0.4, False),
            "silent but slow: a hang or a crash, not a start failure": (3, "Log.Off", UNSTARTED, 12.0, False),
            "silent and quick, but a crash: abort()": (3, "Early.Abort", "wine-run.sh: exit status 3\n", 0.3, False),
            "silent and quick, but a crash: an access violation": (3, "Early.Fault", "wine-run.sh: exit status 5\n",
                                                                   0.3, False),
            "quick, with Wine's status, but the program spoke": (3, "Own.Status", "missing.dll\n" + UNSTARTED, 0.3,
                                                                 False),
            "no status told": (3, "No.Status", "", 0.03, False),
        }
        for what, failure in cases.items():
            with self.subTest(what):
                code, printed = judge([(2, "Suite/B.NeverStarted/0", UNSTARTED, 0.03, False), failure])
                self.assertEqual(code, 1)
                self.assertIn(failure[1], printed)
                self.assertNotIn("NeverStarted", printed)


if __name__ == "__main__":
    unittest.main()
