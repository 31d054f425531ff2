#!/usr/bin/env python3
"""The cited-file check, case by case, on a small made-up tree."""

import importlib.util
import os
import subprocess
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_cited_files", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-cited-files.py"))
check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check)

# The files every case's tree holds; the citing file is added per case.
TREE = ["API/core/PZOString.h", "API/display/PZOPart.cpp", "postprocessor/commands/Journal.cpp", "docs/commands.md"]

# (citing file, its text, the names the check must report)
CASES = [
    ("API/core/PZOBox.h", "// see PZOString.h\n", []),                                  # bare name in the tree
    ("API/core/PZOBox.h", "// see PZOStrings.h\n", ["PZOStrings.h"]),                    # renamed away
    ("API/core/PZOBox.h", "// drawn by display/PZOPart.cpp\n", []),                      # from a tree's top
    ("API/core/PZOBox.h", "// drawn by display/PZOPartDraw.cpp\n", ["display/PZOPartDraw.cpp"]),
    ("API/core/PZOBox.h", "/* the journal\n   (PZOJournal.cpp) */\n", ["PZOJournal.cpp"]),  # block comment
    ("API/core/PZOBox.h", "// needs <zlib.h>, GL/gl.h\n", []),                           # system headers
    ("API/core/PZOBox.h", "// bench/NAME.cpp is one program\n", []),                     # placeholder
    ("API/core/PZOBox.cpp", 'const char* kName = "Missing.h"; // a string\n', []),      # code, not comment
    ("docs/viewer.md", "See [the commands](commands.md) and `Gone.cpp`.\n", ["Gone.cpp"]),
    ("CMakeLists.txt", "# bench/sort.cpp -> bench_sort\n", ["bench/sort.cpp"]),
]


class CitedFiles(unittest.TestCase):
    def test_cases(self):
        for citing, text, expected in CASES:
            with self.subTest(citing=citing, text=text), tempfile.TemporaryDirectory() as root:
                for rel in TREE + [citing]:
                    os.makedirs(os.path.join(root, os.path.dirname(rel)) if os.path.dirname(rel) else root,
                                exist_ok=True)
                    with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                        f.write(text if rel == citing else "\n")
                subprocess.run(["git", "init", "-q", root], check=True)
                subprocess.run(["git", "-C", root, "add", "."], check=True)
                found = [name for _, _, name in check.missing(root)]
                self.assertEqual(found, expected)


if __name__ == "__main__":
    unittest.main()
