#!/usr/bin/env python3
"""Checks that no folder includes a folder above it and that every class lives in one layer.

Reads the layer table (tools/layers.txt), then every #include line of the sources under API/,
platform/, qtglue/, postprocessor/ and viewer/. Every include of a file of the tree names it from
the top of the tree ("API/core/PZOString.h", "postprocessor/commands/ModelCommands.h"), the one
include root of the build: one written otherwise (beside the including file, or from a tree's
own folder) is reported with the path to write. An include that names no file of the tree (a
system or library header, a generated form) is ignored. An include into a layer the including
file's layer may not use is reported with the file, the line and both layers, and the check
fails. Sideways (same layer) and downward includes pass.

A class (or struct) declared with a body in one header of the tree lives in that header's layer:
a member defined out of the class body (a line that starts with `Class::member(`, after any
return type) in a file of another layer is reported with the file, the line and both layers.
Such a split links only because the archive holds both halves: the header promises a low layer
what only a higher one provides. A name declared in several headers is passed over.

Usage: check-layers.py [--root DIR] [--table FILE]
"""

import argparse
import os
import re
import sys

SOURCE_TREES = ("API", "platform", "qtglue", "postprocessor", "viewer")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A class or struct declared with a body (not a forward declaration, not an elaborated type).
CLASS_DECLARATION = re.compile(r'^\s*(?:template\s*<.*>\s*)?(?:class|struct)\s+(?:alignas\([^)]*\)\s+)?'
                               r'([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{]*)?(?:\{.*)?$')
# A member defined out of its class: at the start of a line, after an optional return type, the
# qualified name Class::member and its parameter list.
MEMBER_DEFINITION = re.compile(r'^(?![\s#/])(?:[\w:<>,*&\s]*?[\s*&])?(?:\w+::)*([A-Za-z_]\w*)::'
                               r'(~?[A-Za-z_]\w*|operator\s*[^\s(]+(?:\(\))?)\s*\(')


class TableError(Exception):
    pass


def read_table(lines):
    """Returns (folders bottom first, {folder: set of folders it may include})."""
    order, allowed = [], {}
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        folder, bases = line[0].rstrip("/"), [b.rstrip("/") for b in line[1:] if b != "-"]
        if folder in allowed:
            raise TableError(f"line {number}: {folder} is listed twice")
        reach = {folder}
        for base in bases:
            if base not in allowed:
                raise TableError(f"line {number}: {folder} builds on {base}, which is not listed above it")
            reach |= allowed[base]
        order.append(folder)
        allowed[folder] = reach
    return order, allowed


def layer_of(path, order):
    """The listed folder nearest to path (a path relative to the root), or None."""
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def source_files(root):
    found = set()
    for tree in SOURCE_TREES:
        for folder, _, names in os.walk(os.path.join(root, tree)):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    found.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def resolve(including, target, files):
    """The tree file an include names, or None for a header from outside the tree."""
    tree = including.split("/", 1)[0]
    candidates = [os.path.dirname(including) + "/" + target, tree + "/" + target]
    candidates += [t + "/" + target for t in SOURCE_TREES if t != tree]
    # qtglue is included from the top of the tree ("qtglue/...").
    candidates.append(target)
    for candidate in candidates:
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if candidate in files:
            return candidate
    return None


def check(root, table_lines):
    """Returns the list of violation texts ("file:line: ...")."""
    order, allowed = read_table(table_lines)
    files = source_files(root)
    problems = []
    for path in sorted(files):
        layer = layer_of(path, order)
        if layer is None:
            problems.append(f"{path}: its folder is not in the layer table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                target = resolve(path, match.group(2), files)
                if target is None:
                    continue
                # One rule for every include: the file's path from the top of the tree.
                if match.group(2) != target:
                    problems.append(f"{path}:{number}: includes {match.group(2)}: write it from the top "
                                    f"of the tree, as \"{target}\"")
                    continue
                target_layer = layer_of(target, order)
                if target_layer is None or target_layer in allowed[layer]:
                    continue
                problems.append(f"{path}:{number}: layer {layer} includes {match.group(2)} "
                                f"of layer {target_layer}, which is not beneath it")
    return problems


def class_headers(root, files):
    """{class name: set of headers that declare it with a body}."""
    declared = {}
    for path in files:
        if not path.endswith((".h", ".hpp")):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for text in source:
                if text.rstrip().endswith(";") and "{" not in text:
                    continue
                match = CLASS_DECLARATION.match(text)
                if match:
                    declared.setdefault(match.group(1), set()).add(path)
    return declared


def split_classes(root, table_lines):
    """Returns the texts ("file:line: ...") of members defined outside their class's layer."""
    order, _ = read_table(table_lines)
    files = source_files(root)
    declared = class_headers(root, files)
    problems = []
    for path in sorted(files):
        layer = layer_of(path, order)
        if layer is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                match = MEMBER_DEFINITION.match(text)
                if not match or text.rstrip().endswith(";"):
                    continue
                headers = declared.get(match.group(1), set())
                if len(headers) != 1:
                    continue
                header = next(iter(headers))
                home = layer_of(header, order)
                if home is None or home == layer:
                    continue
                problems.append(f"{path}:{number}: {match.group(1)}::{match.group(2).strip()} is defined in "
                                f"layer {layer}, its class in {header} of layer {home}")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    args = parser.parse_args()
    try:
        with open(args.table, encoding="utf-8") as table:
            lines = table.readlines()
        problems = check(args.root, lines)
        splits = split_classes(args.root, lines)
    except TableError as error:
        print(f"{args.table}: {error}", file=sys.stderr)
        return 2
    for problem in problems + splits:
        print(problem, file=sys.stderr)
    if problems:
        print(f"layer check: {len(problems)} include(s) break the order of {args.table}", file=sys.stderr)
    if splits:
        print(f"layer check: {len(splits)} member(s) defined outside their class's layer", file=sys.stderr)
    if problems or splits:
        return 1
    print("layer check: every include goes sideways or down; every class lives in one layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
