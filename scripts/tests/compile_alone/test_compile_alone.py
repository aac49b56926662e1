#!/usr/bin/env python3
"""scripts/compile-alone on a small batched project: a file that leans on its batch neighbour's include, or on
a precompiled header lent by another program, is caught, a recorded proof spares the check, also in a clone in
another folder, and a change to anything the check read, a system header included, brings it back."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "compile-alone")

FILES = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.25)
project(Alone LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_UNITY_BUILD ON)
add_library(alone STATIC runner/First.cpp runner/Second.cpp)
target_include_directories(alone PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(alone SYSTEM PRIVATE ${OUTSIDE})
""",
    "runner/First.cpp": "#include <map>\nstd::map<int, int> first;\n",
    "runner/Second.cpp": '#include "runner/Names.h"\nNames second;\n',
    "runner/Names.h": "#pragma once\n#include <map>\n#include <string>\n#include <outside.h>\n"
                      "using Names = std::map<std::string, int>;\n",
}
# A program that takes the precompiled header of another, which brings <map>, as the app's test programs do,
# and writes the text of its own, which does not. Its first file stands alone in its batch.
LENDING = """
add_library(lender STATIC runner/First.cpp)
target_precompile_headers(lender PRIVATE <map> <string>)
add_library(borrower STATIC borrower/Lean.cpp borrower/Whole.cpp borrower/AlsoLean.cpp)
target_precompile_headers(borrower REUSE_FROM lender)
file(WRITE ${CMAKE_BINARY_DIR}/CMakeFiles/borrower.dir/cmake_pch_own.hxx
  "#pragma clang system_header\\n#include <string>\\n")
"""
LENDING_FILES = {
    "borrower/Lean.cpp": "std::map<int, std::string> lean;\n",
    "borrower/Whole.cpp": "#include <map>\nstd::map<int, std::string> whole;\n",
    "borrower/AlsoLean.cpp": "std::map<int, std::string> alsoLean;\n",
}
# A header outside the tree, found on the system include path as a package's would be.
OUTSIDE_HEADER = "#pragma once\nusing Outside = int;\n"


class CompileAlone(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.folder.name, "project")
        self.outside = os.path.join(self.folder.name, "outside")
        for name, text in FILES.items():
            self.write(name, text)
        self.write_outside(OUTSIDE_HEADER)
        os.makedirs(os.path.join(self.root, "scripts"))
        self.configure()

    def tearDown(self):
        self.folder.cleanup()

    def build_dir(self):
        return os.path.join(self.root, "build")

    def configure(self):
        subprocess.run(["cmake", "-S", self.root, "-B", self.build_dir(), "-G", "Ninja",
                        "-DCMAKE_CXX_COMPILER=clang++", f"-DOUTSIDE={self.outside}"], check=True, capture_output=True)

    def build(self):
        subprocess.run(["cmake", "--build", self.build_dir()], check=True, capture_output=True)

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)

    def write_outside(self, text):
        os.makedirs(self.outside, exist_ok=True)
        with open(os.path.join(self.outside, "outside.h"), "w", encoding="utf-8") as file:
            file.write(text)

    def run_check(self, *extra):
        done = subprocess.run([sys.executable, SCRIPT, self.build_dir(), "--jobs", "2", *extra],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def assertChecked(self, output, unchanged, checked):
        self.assertIn(f"{unchanged} of them unchanged since they were proved and {checked} checked now", output)

    def test_a_proof_spares_the_check_until_what_it_read_changes(self):
        status, output = self.run_check("--record")
        self.assertEqual(status, 0, output)
        self.assertIn("0 of them unchanged since they were proved and 1 checked now", output)

        status, output = self.run_check()
        self.assertEqual(status, 0, output)
        self.assertIn("1 of them unchanged since they were proved and 0 checked now", output)

        # Second.cpp is untouched, but the header it reads now leans on First.cpp's include.
        self.write("runner/Names.h", "#pragma once\n#include <string>\nusing Names = std::map<std::string, int>;\n")
        status, output = self.run_check("--record")
        self.assertEqual(status, 1, output)
        self.assertIn("runner/Second.cpp does not compile on its own", output)

    def test_a_program_s_files_are_checked_with_its_own_precompiled_header_not_a_lent_one(self):
        for name, text in LENDING_FILES.items():
            self.write(name, text)
        self.write("CMakeLists.txt", FILES["CMakeLists.txt"] + LENDING)
        self.configure()
        status, output = self.run_check()
        self.assertEqual(status, 1, output)
        self.assertIn("borrower/Lean.cpp does not compile on its own", output)
        self.assertIn("borrower/AlsoLean.cpp does not compile on its own", output)
        self.assertNotIn("borrower/Whole.cpp does not compile", output)
        self.assertIn("; 2 failed", output)

        # A program that takes the lent header in every build is checked with it.
        os.remove(os.path.join(self.build_dir(), "CMakeFiles", "borrower.dir", "cmake_pch_own.hxx"))
        self.build()
        status, output = self.run_check()
        self.assertEqual(status, 0, output)

    def test_a_failed_check_is_never_recorded(self):
        self.write("runner/Second.cpp", "std::string second;\n")
        status, output = self.run_check("--record")
        self.assertEqual(status, 1, output)
        self.assertFalse(os.path.exists(os.path.join(self.root, "scripts", "compile-alone.proved")))
        status, output = self.run_check()
        self.assertIn("0 of them unchanged", output)

    def test_a_built_proof_holds_in_a_clone_elsewhere_until_a_system_header_it_read_changes(self):
        self.build()
        status, output = self.run_check("--record")
        self.assertEqual(status, 0, output)
        self.assertChecked(output, 0, 1)

        # The same tree in another folder, built there: the proof names no folder of either.
        shutil.rmtree(self.build_dir())
        self.root = shutil.move(self.root, os.path.join(self.folder.name, "elsewhere"))
        self.configure()
        self.build()
        status, output = self.run_check()
        self.assertEqual(status, 0, output)
        self.assertChecked(output, 1, 0)

        self.write_outside(OUTSIDE_HEADER + "using AlsoOutside = long;\n")
        status, output = self.run_check()
        self.assertEqual(status, 0, output)
        self.assertChecked(output, 0, 1)

    def test_a_list_merged_on_a_second_machine_holds_on_both(self):
        self.build()
        status, output = self.run_check("--record")
        self.assertEqual(status, 0, output)
        # The second machine's package holds a newer header the check reads.
        newer = OUTSIDE_HEADER + "using Newer = long;\n"
        self.write_outside(newer)
        status, output = self.run_check("--record", "--merge")
        self.assertEqual(status, 0, output)
        self.assertChecked(output, 0, 1)
        for header in (OUTSIDE_HEADER, newer):
            self.write_outside(header)
            status, output = self.run_check()
            self.assertEqual(status, 0, output)
            self.assertChecked(output, 1, 0)

        # A plain record keeps only its own machine's proofs.
        status, output = self.run_check("--record")
        self.write_outside(OUTSIDE_HEADER)
        status, output = self.run_check()
        self.assertChecked(output, 0, 1)


if __name__ == "__main__":
    unittest.main()
