#!/usr/bin/env python3
"""Checks that every file name a comment, a doc page or a CMake file cites exists.

A rename that leaves a comment saying "see PZOFoo.h" sends the next reader to a file that is not
there. This reads the comments of the sources under API/, platform/, qtglue/, postprocessor/,
viewer/, tests/, bench/ and tools/, every Markdown page of the tree and every CMake file, and picks
out the names of source-like files in them (.h, .hpp, .cpp, .inc, .py, .sh, .cmake, .md, and .txt
or other names given with a folder). A name given with a folder must exist at that path, from the
top of the tree or from the citing file's folder; a bare name must be the name of some file of the
tree. System and library headers (a name under /usr/include) and files the build generates
(moc_, ui_, qrc_ and the build folder's own) are passed over. Each missing name is reported with
the file and line that cite it, and the check fails.

Usage: check-cited-files.py [--root DIR]
"""

import argparse
import os
import re
import subprocess
import sys

SOURCE_TREES = ("API", "platform", "qtglue", "postprocessor", "viewer", "tests", "bench", "tools")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")
SCRIPT_SUFFIXES = (".py", ".sh")
CITED_SUFFIXES = ("h", "hpp", "cpp", "inc", "py", "sh", "cmake", "md")
# A file name: optional folders, a stem, a dot and a suffix, not part of a longer word or URL.
NAME = re.compile(r'(?<![\w/.:$@-])((?:[\w.-]+/)*[A-Za-z_][\w+-]*(?:\.[\w-]+)*\.([A-Za-z]+))(?![\w/])')
# A name that stands for any ("bench/NAME.cpp", "piece-NN.md").
PLACEHOLDER = re.compile(r'(^|/|[-_])(NN|N|X+|[A-Z]+)(\.|$|[-_])')
GENERATED = re.compile(r'^(moc_|ui_|qrc_)|(^|/)build[\w-]*/')


def tree_files(root):
    out = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True, check=True)
    return [line for line in out.stdout.splitlines() if line]


def system_headers():
    names = set()
    for top in ("/usr/include", "/usr/local/include"):
        for _, _, files in os.walk(top):
            names.update(files)
    return names


def cpp_comments(text):
    """Yields (line number, comment text) for every // and /* */ comment, skipping string literals."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            yield line, text[i + 2:end]
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end
            for k, part in enumerate(text[i + 2:end].split("\n")):
                yield line + k, part
            line += text.count("\n", i, end)
            i = end + 2
        elif c == '"' or c == "'":
            if c == '"' and text.startswith('R"', i - 1):
                delim_end = text.find("(", i)
                closing = ")" + text[i + 1:delim_end] + '"'
                end = text.find(closing, delim_end)
                end = n if end < 0 else end + len(closing)
                line += text.count("\n", i, end)
                i = end
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        else:
            i += 1


def hash_comments(text):
    for number, raw in enumerate(text.split("\n"), 1):
        pos = raw.find("#")
        if pos >= 0:
            yield number, raw[pos + 1:]


def whole_lines(text):
    for number, raw in enumerate(text.split("\n"), 1):
        yield number, raw


def cited_names(lines):
    for number, text in lines:
        for match in NAME.finditer(text):
            name, suffix = match.group(1).rstrip("."), match.group(2)
            if suffix in CITED_SUFFIXES or ("/" in name and suffix == "txt") or name.endswith("CMakeLists.txt"):
                yield number, name


def missing(root):
    files = tree_files(root)
    paths = set(files)
    folders = {os.path.dirname(f) for f in files}
    while True:
        more = {os.path.dirname(f) for f in folders} - folders
        if not more:
            break
        folders |= more
    basenames = {os.path.basename(f) for f in files}
    system = system_headers()
    for rel in files:
        base = os.path.basename(rel)
        top = rel.split("/", 1)[0]
        if re.match(r"tools/test_", rel):
            continue  # the checks' own tests cite made-up trees
        if rel.endswith(".md"):
            lines = whole_lines
        elif base == "CMakeLists.txt" or rel.endswith(".cmake"):
            lines = whole_lines
        elif top in SOURCE_TREES and rel.endswith(SOURCE_SUFFIXES):
            lines = cpp_comments
        elif top in SOURCE_TREES and rel.endswith(SCRIPT_SUFFIXES) or rel.startswith(".ci/") or rel == "setup.sh":
            lines = hash_comments
        else:
            continue
        try:
            with open(os.path.join(root, rel), encoding="utf-8") as f:
                text = f.read()
        except (UnicodeDecodeError, FileNotFoundError):
            continue
        here = os.path.dirname(rel)
        for number, name in cited_names(lines(text)):
            if GENERATED.search(name) or "*" in name or PLACEHOLDER.search(name):
                continue
            if "/" in name:
                name = name[2:] if name.startswith("./") else name
                candidates = (name, os.path.normpath(os.path.join(here, name)))
                if any(c in paths or c in folders for c in candidates):
                    continue
                # A folder under one of the trees, named from that tree ("display/PZOPart.h").
                if any(p.endswith("/" + name) for p in paths):
                    continue
                # A system header cited with its folder ("GL/gl.h").
                if os.path.exists(os.path.join("/usr/include", name)):
                    continue
            elif name in basenames or name in system:
                continue
            yield rel, number, name


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    found = list(missing(os.path.abspath(args.root)))
    for rel, number, name in found:
        print(f"{rel}:{number}: cites {name}, which is not in the tree")
    if found:
        print(f"check-cited-files: {len(found)} cited file names missing", file=sys.stderr)
        return 1
    print("check-cited-files: every cited file name exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
