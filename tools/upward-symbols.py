#!/usr/bin/env python3
"""Counts the linked symbols that run upward through the layers, measured on the built objects.

The include check (check-layers.py) sees only #include lines; a low layer can still call a
function whose body lives in a layer above it when it declares the function itself, or when its
header is low and its definitions high. This reads the object files of a build tree, maps each
object to the source file it was compiled from and that file to its layer (tools/layers.txt),
and reports every symbol an object needs that is defined (strongly: not an inline or template
copy) only in a layer the object's layer may not use.

Usage: upward-symbols.py [--build DIR] [--root DIR] [--table FILE] [--list]
Exit status: 0 when there is no upward use, 1 when there is, 2 on a usage or build-tree error.
"""

import argparse
import collections
import concurrent.futures
import importlib.util
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load_layer_check():
    spec = importlib.util.spec_from_file_location("check_layers", os.path.join(HERE, "check-layers.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def object_sources(build, root):
    """Yields (object path, source path relative to root) for every object of the source trees.

    CMake keeps an object at <build>/<tree...>/CMakeFiles/<target>.dir/<path under the target's
    source folder>.o, so the source is the folder above CMakeFiles joined with that path."""
    for folder, _, names in os.walk(build):
        if "CMakeFiles" not in folder.split(os.sep):
            continue
        for name in names:
            if not name.endswith(".cpp.o"):
                continue
            path = os.path.join(folder, name)
            parts = os.path.relpath(path, build).split(os.sep)
            at = parts.index("CMakeFiles")
            inside = parts[at + 2:]
            if not inside or inside[0].endswith("_autogen"):
                continue
            source = "/".join(parts[:at] + inside)[: -len(".o")]
            if os.path.exists(os.path.join(root, source)):
                yield path, source


def symbols(path):
    """(strongly defined, undefined) symbol names of one object."""
    out = subprocess.run(["nm", "-P", path], capture_output=True, text=True, check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            undefined.add(name)
        elif kind in "TDBRG":
            defined.add(name)
    return defined, undefined


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    return out.splitlines()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--root", default=os.path.dirname(HERE))
    parser.add_argument("--table", default=os.path.join(HERE, "layers.txt"))
    parser.add_argument("--list", action="store_true", help="name every upward symbol")
    args = parser.parse_args()

    layers = load_layer_check()
    with open(args.table) as table:
        order, allowed = layers.read_table(table.read().splitlines())

    objects = []
    for path, source in object_sources(args.build, args.root):
        layer = layers.layer_of(source, order)
        if layer is not None:
            objects.append((path, source, layer))
    if not objects:
        print(f"no objects of the source trees under {args.build}", file=sys.stderr)
        return 2

    defined_in = collections.defaultdict(set)
    needs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        read = list(pool.map(lambda item: symbols(item[0]), objects))
    for (path, source, layer), (defined, undefined) in zip(objects, read):
        for name in defined:
            defined_in[name].add(layer)
        needs.append((source, layer, undefined))

    upward = collections.defaultdict(set)  # (from layer, to layer) -> {(source, symbol)}
    for source, layer, undefined in needs:
        for name in undefined:
            homes = defined_in.get(name)
            if not homes or homes & allowed[layer]:
                continue
            for home in homes:
                upward[(layer, home)].add((source, name))

    total = 0
    for (low, high), uses in sorted(upward.items()):
        total += len(uses)
        print(f"{low} -> {high}: {len(uses)}")
        if args.list:
            ordered = sorted(uses)
            for (source, _), pretty in zip(ordered, demangle([n for _, n in ordered])):
                print(f"    {source}: {pretty}")
    print(f"upward symbol uses: {total} (objects read: {len(objects)})")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
