#!/usr/bin/env python3
"""Checks that every member body lives in a file named after its class.

A member defined out of its class body (a line of a .cpp file under API/, postprocessor/ or
viewer/ that starts with `Class::member(`, after any return type) is in place when the file's
base name starts with:
- the class's name (`ResultCommands` in ResultCommands.cpp or ResultCommandsDisplay.cpp, the
  second for a class split over files by what each holds), or the name of an enclosing class
  for a nested one (`Outer::Inner::member`);
- the base name of the header that declares the class: small companion classes declared in one
  header (the array kinds of PZOArray.h) keep their bodies in that header's .cpp;
- in API/, the library's file prefix `PZO` in place of the class's `PZ` (PZOFoo*.cpp for class
  PZFoo), or `PZO` before the whole class name (PZOPZFxAccess.cpp for PZFxAccess).
A class declared in the .cpp file itself and in no header (a helper of that file alone) is passed
over.

The exceptions file lists what must stay, one `file class  reason` a line (`#` starts a comment);
an exception that no longer matches a misplaced body is reported too, so that the list stays true.

Usage: check-member-files.py [--root DIR] [--exceptions FILE]
"""

import argparse
import os
import re
import sys

TREES = ("API", "postprocessor", "viewer")
CLASS_DECLARATION = re.compile(r'^\s*(?:template\s*<.*>\s*)?(?:class|struct)\s+(?:alignas\([^)]*\)\s+)?'
                               r'([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{]*)?(?:\{.*)?$')
# At the start of a line, after an optional return type: the qualifiers, the class and the member.
MEMBER_DEFINITION = re.compile(r'^(?![\s#/])(?:[\w:<>,*&\s]*?[\s*&])?((?:\w+::)*)([A-Za-z_]\w*)::'
                               r'(~?[A-Za-z_]\w*|operator\s*[^\s(]+(?:\(\))?)\s*\(')


def tree_files(root, suffix):
    for tree in TREES:
        for folder, _, names in os.walk(os.path.join(root, tree)):
            for name in sorted(names):
                if name.endswith(suffix):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def declared_classes(root, path):
    names = set()
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for text in source:
            if text.rstrip().endswith(";") and "{" not in text:
                continue
            match = CLASS_DECLARATION.match(text)
            if match:
                names.add(match.group(1))
    return names


def header_names(root):
    """{class name: base names of the headers that declare it with a body}."""
    declared = {}
    for path in tree_files(root, ".h"):
        base = os.path.basename(path)[:-2]
        for name in declared_classes(root, path):
            declared.setdefault(name, set()).add(base)
    return declared


def accepted_prefixes(tree, name, headers):
    prefixes = {name} | headers.get(name, set())
    if tree == "API":
        prefixes.add("PZO" + name)
        if name.startswith("PZ"):
            prefixes.add("PZO" + name[2:])
    return prefixes


def misplaced(root):
    """Returns [(file, line, class, member)] of the bodies in a file not named after their class."""
    headers = header_names(root)
    found = []
    for path in tree_files(root, ".cpp"):
        tree, base = path.split("/", 1)[0], os.path.basename(path)[:-4]
        local = declared_classes(root, path) - set(headers)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                match = MEMBER_DEFINITION.match(text)
                if not match or text.rstrip().endswith(";"):
                    continue
                names = [n for n in match.group(1).split("::") if n] + [match.group(2)]
                if any(n in local for n in names):
                    continue
                if not any(n in headers for n in names):
                    continue  # a namespace, not a class of the tree
                if any(base.startswith(p) for n in names for p in accepted_prefixes(tree, n, headers)):
                    continue
                found.append((path, number, match.group(2), match.group(3).strip()))
    return found


def read_exceptions(lines):
    """{(file, class): reason}; raises ValueError for a line without a reason."""
    allowed = {}
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        fields = line.split(None, 2)
        if len(fields) < 3:
            raise ValueError(f"line {number}: write `file class reason`")
        allowed[(fields[0], fields[1])] = fields[2]
    return allowed


def check(root, exception_lines):
    """Returns the problem texts: misplaced bodies not excepted, and exceptions that match none."""
    allowed = read_exceptions(exception_lines)
    problems, used = [], set()
    for path, number, cls, member in misplaced(root):
        if (path, cls) in allowed:
            used.add((path, cls))
            continue
        problems.append(f"{path}:{number}: {cls}::{member} is defined in a file whose name does not "
                        f"start with {cls}")
    for path, cls in sorted(set(allowed) - used):
        problems.append(f"exception `{path} {cls}` matches no misplaced body: remove it")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--exceptions", default=os.path.join(here, "member-files-exceptions.txt"))
    args = parser.parse_args()
    try:
        with open(args.exceptions, encoding="utf-8") as listed:
            problems = check(args.root, listed.readlines())
    except ValueError as error:
        print(f"{args.exceptions}: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"member file check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print("member file check: every member body is in a file named after its class")
    return 0


if __name__ == "__main__":
    sys.exit(main())
