#!/usr/bin/env python3
"""The sources of the fuzz targets read by clang, so that code only g++ accepts is seen early.

usage: clang-syntax-check.py CHECK_BUILD [--jobs N] [--changed-since REV --deps-from BUILD]

CHECK_BUILD is a configured clang fuzz build (-DHESKO_BUILD_FUZZ=ON, nothing built). The fuzz
targets link the library and most of both programs; their objects are compiled nowhere else with
clang, and the fuzz build is too long for every CI run. Each of their translation units is read
here with `-fsyntax-only` and the fuzz build's own flags: no code is generated. Only the toolkit's
generated headers (moc, uic) of the targets' libraries are made first.

With --changed-since, only the units that a change since REV touches are read: the unit itself or
a file it includes changed, as BUILD (the g++ build of the test stage, already built) records the
includes of each object; a unit BUILD does not hold is read always. Without it every unit is read
(some ten CPU minutes).

Prints each failing file with clang's messages; exits 1 when any fails.
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def output_of(entry):
    words = shlex.split(entry['command'])
    return words[words.index('-o') + 1] if '-o' in words else None


def included_files(build):
    """{source: set of the files it includes} of every object of a built tree, absolute paths."""
    text = subprocess.run(['ninja', '-C', build, '-t', 'deps'], check=True, capture_output=True,
                          text=True).stdout
    units, current = {}, None
    for line in text.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(' '):
            current = []
        elif current is not None:
            path = os.path.normpath(os.path.join(build, line.strip()))
            if not current:
                units.setdefault(path, set())
                current.append(path)
            else:
                units[current[0]].add(path)
    return units


def changed_files(revision):
    top = subprocess.run(['git', 'rev-parse', '--show-toplevel'], check=True, capture_output=True,
                         text=True).stdout.strip()
    base = subprocess.run(['git', 'merge-base', revision, 'HEAD'], check=True, capture_output=True,
                          text=True).stdout.strip()
    names = subprocess.run(['git', 'diff', '--name-only', base], check=True, capture_output=True,
                           text=True, cwd=top).stdout.split()
    return {os.path.join(top, n) for n in names}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    parser.add_argument('--changed-since')
    parser.add_argument('--deps-from')
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    inputs = subprocess.run(['ninja', '-C', build, '-t', 'inputs', 'fuzz_targets'], check=True,
                            capture_output=True, text=True).stdout.split()
    objects = {i for i in inputs if i.endswith('.o')}
    with open(os.path.join(build, 'compile_commands.json')) as f:
        commands = [e for e in json.load(f) if output_of(e) in objects]
    # The toolkit's generated sources (moc, resources) are not ours to check.
    commands = [e for e in commands if not os.path.abspath(e['file']).startswith(build + os.sep)]
    if not commands:
        print('clang-syntax-check: no sources of the fuzz targets found', file=sys.stderr)
        return 1
    everything = len(commands)
    if options.changed_since:
        changed = changed_files(options.changed_since)
        known = included_files(os.path.abspath(options.deps_from))
        commands = [e for e in commands
                    if os.path.normpath(e['file']) in changed or os.path.normpath(e['file']) not in known
                    or known[os.path.normpath(e['file'])] & changed]
    # The generators alone (their ninja targets would first build the libraries they depend on).
    for target in (i for i in inputs if i.endswith('_autogen')):
        folder, name = os.path.split(target)
        info = os.path.join(build, folder, 'CMakeFiles', name + '.dir', 'AutogenInfo.json')
        subprocess.run(['cmake', '-E', 'cmake_autogen', info, 'RelWithDebInfo'], cwd=os.path.join(build, folder),
                       check=True, stdout=subprocess.DEVNULL)

    def check(entry):
        words = shlex.split(entry['command'])
        # A precompiled header is not made here: its header is read as it stands instead (the
        # "-Xclang -include -Xclang <header>" pair that follows stays).
        while '-include-pch' in words:
            at = words.index('-include-pch')
            del words[at - 1:at + 3]
        kept, skip = [], False
        for word in words:
            if skip:
                skip = False
            elif word in ('-o', '-MF', '-MT'):
                skip = True
            elif word not in ('-c', '-MD'):
                kept.append(word)
        run = subprocess.run(kept + ['-fsyntax-only'], cwd=entry['directory'], capture_output=True, text=True)
        return entry['file'], run.returncode, run.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for name, status, messages in pool.map(check, commands):
            if status != 0:
                failed += 1
                print(f'clang-syntax-check: {name}\n{messages}')
    print(f'clang-syntax-check: {len(commands)} of the {everything} sources of the fuzz targets read, '
          f'{failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
