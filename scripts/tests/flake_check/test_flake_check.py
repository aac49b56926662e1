#!/usr/bin/env python3
"""scripts/flake-check on a small CTest project: a case that fails in one run of several is listed by its name
with the runs it failed in, a run that fails without naming a case by its CTest entry, a steady test not at all,
and the check fails only when something did."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "flake-check")

# Each test counts its runs in a file of the build folder, and fails in the runs it is told to.
FAILS_IN = textwrap.dedent("""\
    import os, sys
    name, failing, output = sys.argv[1], {int(run) for run in sys.argv[2].split(",") if run}, sys.argv[3]
    count_file = os.path.join(os.getcwd(), name + ".count")
    run = int(open(count_file).read()) + 1 if os.path.exists(count_file) else 1
    open(count_file, "w").write(str(run))
    if run in failing:
        print(output.replace("\\\\n", "\\n"))
        sys.exit(1 if output else 3)
    print("[  PASSED  ] 1 test.")
    """)

PROJECT = textwrap.dedent("""\
    cmake_minimum_required(VERSION 3.25)
    project(Flaky NONE)
    enable_testing()
    set(fails ${CMAKE_SOURCE_DIR}/fails_in.py)
    add_test(NAME steady COMMAND python3 ${fails} steady "" "")
    add_test(NAME flaky/0 COMMAND python3 ${fails} flaky 2 "[  FAILED  ] Gate.HoldAppears (5 ms)")
    add_test(NAME crashing COMMAND python3 ${fails} crashing 1 "")
    # Verdicts by CTest's properties, not the exit status: each fails in its second run only.
    add_test(NAME says_so COMMAND python3 ${fails} says_so 1,3 "the check says\\nwhat it must")
    set_tests_properties(says_so PROPERTIES PASS_REGULAR_EXPRESSION "says.*what it must")
    add_test(NAME refuses COMMAND python3 ${fails} refuses 1,3 "refused")
    set_tests_properties(refuses PROPERTIES WILL_FAIL ON)
    """)


class FlakeCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        source, self.build = os.path.join(self.folder.name, "source"), os.path.join(self.folder.name, "build")
        os.makedirs(source)
        for name, text in (("CMakeLists.txt", PROJECT), ("fails_in.py", FAILS_IN)):
            with open(os.path.join(source, name), "w", encoding="utf-8") as file:
                file.write(text)
        subprocess.run(["cmake", "-S", source, "-B", self.build, "-G", "Ninja"], check=True, capture_output=True)

    def tearDown(self):
        self.folder.cleanup()

    def check(self, *extra):
        cores = ",".join(str(core) for core in sorted(os.sched_getaffinity(0))[:2])
        done = subprocess.run([sys.executable, SCRIPT, "--release", self.build, "--release-runs", "3", "--cores", cores,
                               "--log", os.path.join(self.folder.name, "failures.log"), *extra],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_each_test_that_failed_once_is_listed_with_its_runs(self):
        status, output = self.check()
        self.assertEqual(status, 1, output)
        self.assertIn("optimised: 15 CTest entry runs, 4 tests failed", output)
        self.assertIn("  Gate.HoldAppears: failed in 1 run(s) (2)", output)
        self.assertIn("  crashing (exit status 3): failed in 1 run(s) (1)", output)
        self.assertIn("  says_so (exit status 0): failed in 1 run(s) (2)", output)
        self.assertIn("  refuses (exit status 0): failed in 1 run(s) (2)", output)
        self.assertNotIn("steady", output.split("tests failed", 1)[1])
        with open(os.path.join(self.folder.name, "failures.log"), encoding="utf-8") as log:
            self.assertIn("optimised run 2: flaky/0: Gate.HoldAppears", log.read())

    def test_tests_that_always_pass_pass_the_check(self):
        status, output = self.check("--regex", "steady")
        self.assertEqual(status, 0, output)
        self.assertIn("optimised: 3 CTest entry runs, 0 tests failed", output)

    def test_a_folder_that_is_not_a_build_is_refused(self):
        log = os.path.join(self.folder.name, "failures.log")
        done = subprocess.run([sys.executable, SCRIPT, "--release", self.folder.name, "--release-runs", "1", "--log", log],
                              capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("holds no tests", done.stdout + done.stderr)
        self.assertFalse(os.path.exists(log), "nothing ran, so nothing is written")


if __name__ == "__main__":
    unittest.main()
