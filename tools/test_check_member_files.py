#!/usr/bin/env python3
"""The member file check's rule, case by case, on small made-up trees."""

import importlib.util
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_member_files", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-member-files.py"))
check_member_files = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_member_files)

# The headers every case's tree holds: (path, text).
HEADERS = [
    ("API/core/PZOArray.h", "class PZIntArray {\n};\nclass PZFloatArray {\n};\n"),
    ("API/pzfx/PZOPZFxAccess.h", "class PZFxAccess {\n};\n"),
    ("postprocessor/commands/ResultCommands.h", "class ResultCommands {\n    struct Inner {\n    };\n};\n"),
    ("postprocessor/access/PZYarroModFile.h", "class PZYarroModFile {\n};\n"),
    ("viewer/app/LVApplication.h", "class LVApplication\n{\n};\n"),
]

# (file, its text, expected misplaced (class, member) pairs)
CASES = [
    ("postprocessor/commands/ResultCommands.cpp", "void ResultCommands::Show(int a)\n{\n}\n", []),
    # a class split over files: the class name and what the file holds
    ("postprocessor/commands/ResultCommandsDisplay.cpp", "bool ResultCommands::Show() const\n{\n}\n", []),
    ("postprocessor/commands/ResultDisplayCommands.cpp", "bool ResultCommands::Show() const\n{\n}\n",
     [("ResultCommands", "Show")]),
    ("postprocessor/access/YarroModCases.cpp", "int PZYarroModFile::ReadCases()\n{\n}\n",
     [("PZYarroModFile", "ReadCases")]),
    # the library's prefix: PZOFoo for PZFoo, and PZO before a whole name
    ("API/core/PZOIntArray.cpp", "PZIntArray::PZIntArray()\n{\n}\n", []),
    ("API/pzfx/PZOPZFxAccess.cpp", "PZFxAccess::~PZFxAccess()\n{\n}\n", []),
    ("postprocessor/access/PZOYarroModFile.cpp", "int PZYarroModFile::Read()\n{\n}\n",
     [("PZYarroModFile", "Read")]),                                              # PZO is the library's only
    # companion classes in the .cpp of the header that declares them
    ("API/core/PZOArray.cpp", "float PZFloatArray::Sum() const\n{\n}\n", []),
    # a nested class in its outer class's file
    ("postprocessor/commands/ResultCommands.cpp", "ResultCommands::Inner::Inner()\n{\n}\n", []),
    # a helper class of the file alone, a namespace, a declaration, a call: not bodies to place
    ("viewer/app/LVOpen.cpp", "struct Wiper {\n    void Wipe();\n};\nvoid Wiper::Wipe()\n{\n}\n", []),
    ("viewer/app/LVOpen.cpp", "void lv::Open(int a)\n{\n}\n", []),
    ("viewer/app/LVOpen.cpp", "int LVApplication::Count();\n    LVApplication::Open(1);\n", []),
    ("viewer/app/LVOpen.cpp", "bool LVApplication::openFile(const QString& name)\n{\n}\n",
     [("LVApplication", "openFile")]),
]


def make_tree(root, files):
    for path, text in files:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)


class MemberFiles(unittest.TestCase):
    def test_cases(self):
        for path, text, expected in CASES:
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as root:
                make_tree(root, HEADERS + [(path, text)])
                found = [(cls, member) for _, _, cls, member in check_member_files.misplaced(root)]
                self.assertEqual(found, expected)

    def test_exceptions_pass_what_they_name_and_must_match(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, HEADERS + [("viewer/app/LVOpen.cpp", "void LVApplication::openFile()\n{\n}\n")])
            listed = ["# why each stays\n", "viewer/app/LVOpen.cpp LVApplication not yet moved\n"]
            self.assertEqual(check_member_files.check(root, listed), [])
            self.assertEqual(check_member_files.check(root, []),
                             ["viewer/app/LVOpen.cpp:1: LVApplication::openFile is defined in a file whose name "
                              "does not start with LVApplication"])
            stale = listed + ["viewer/app/Gone.cpp LVApplication not yet moved\n"]
            self.assertEqual(check_member_files.check(root, stale),
                             ["exception `viewer/app/Gone.cpp LVApplication` matches no misplaced body: remove it"])

    def test_an_exception_needs_a_reason(self):
        with self.assertRaises(ValueError):
            check_member_files.read_exceptions(["viewer/app/LVOpen.cpp LVApplication\n"])


if __name__ == "__main__":
    unittest.main()
