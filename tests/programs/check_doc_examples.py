#!/usr/bin/env python3
"""Runs every example of README.md and docs/*.md as a user would copy it, so that none can drift
from the programs. usage: check_doc_examples.py TREE BUILD [PAGE.md ...]

A fenced block whose info string is `sh` is a shell example, run by bash -e; one whose info
string is `jnl` is a Yarro command file, run as `yarro -command-file=F -forced-exit`. Blocks with
another info string (`text`) are not run. The blocks of one page run in order in one scratch
folder, so that a later block may use what an earlier one made; the folder starts with the
sample grid `grid.pzf` (`pzfgrid -n 10 -s 3 grid.pzf`) and `grid.pzfx` exported from it by the
main job's command file (tools/sample/sample.jnl). The build's bin/ comes first on PATH, there
is no display (the programs' batch roads need none; Qt runs off-screen) and HOME is the scratch
folder's own. A block fails on a non-zero exit status or an error line in its output; the
failure names the page and the line of the block."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

RUNNABLE = ('sh', 'jnl')
# An error line of the programs ("source: Error in journal file ...", "... returned an error",
# the parameter parser's "!ILLEGAL_TOKEN: ...") or of the shell ("command not found").
ERROR_LINE = re.compile(r'\berror\b|^!|command not found|No such file or directory', re.IGNORECASE)
TIMEOUT_SECONDS = 120


def blocks(path):
    """(line number, info string, text) of every fenced block of a page; a block inside a list
    item loses the indentation of its opening fence."""
    found, fence, start, indent, info, body = [], None, 0, 0, '', []
    with open(path, encoding='utf-8') as page:
        for number, line in enumerate(page, 1):
            stripped = line.lstrip(' ')
            if fence is None:
                if stripped.startswith('```'):
                    fence, start, indent = '```', number, len(line) - len(stripped)
                    info, body = stripped[3:].strip().split(' ')[0], []
            elif stripped.startswith(fence) and not stripped[3:].strip():
                found.append((start, info, ''.join(body)))
                fence = None
            else:
                body.append(line[indent:] if line[:indent].strip() == '' else line)
    return found


def prepare_template(tree, build, env, folder):
    """The scratch folder's first files: the grid and its PZFx export."""
    os.makedirs(folder)
    steps = ([os.path.join(build, 'bin', 'pzfgrid'), '-n', '10', '-s', '3', 'grid.pzf'],
             [os.path.join(build, 'bin', 'yarro'), '-command-file=' + os.path.join(tree, 'tools/sample/sample.jnl'),
              '-forced-exit'])
    for step in steps:
        run = subprocess.run(step, cwd=folder, env=env, capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
        if run.returncode != 0:
            raise RuntimeError('%s failed (%d):\n%s%s' % (' '.join(step), run.returncode, run.stdout, run.stderr))
    for side in ('grid.gif', 'Yarro.jnl', 'Yarro.mnt'):
        if os.path.exists(os.path.join(folder, side)):
            os.remove(os.path.join(folder, side))


def run_block(info, text, folder, env, name):
    if info == 'sh':
        command = ['bash', '-e', '-c', text]
    else:
        with open(os.path.join(folder, name), 'w', encoding='utf-8') as commands:
            commands.write(text)
        command = ['yarro', '-command-file=' + name, '-forced-exit']
    try:
        run = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True, timeout=TIMEOUT_SECONDS,
                             stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return 'did not end within %d s' % TIMEOUT_SECONDS, ''
    output = run.stdout + run.stderr
    if run.returncode != 0:
        return 'ended with status %d' % run.returncode, output
    errors = [line for line in output.splitlines() if ERROR_LINE.search(line)]
    if errors:
        return 'printed an error line: %s' % errors[0], output
    return None, output


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    tree, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pages = sys.argv[3:] or [os.path.join(tree, 'README.md')] + sorted(glob.glob(os.path.join(tree, 'docs', '*.md')))
    scratch = tempfile.mkdtemp(prefix='hesko-doc-examples-')
    env = dict(os.environ)
    for name in ('DISPLAY', 'WAYLAND_DISPLAY'):
        env.pop(name, None)
    env['PATH'] = os.path.join(build, 'bin') + os.pathsep + env.get('PATH', '')
    env['QT_QPA_PLATFORM'] = 'offscreen'
    env['LC_ALL'] = 'C'
    passed, failed = 0, []
    try:
        template = os.path.join(scratch, 'template')
        prepare_template(tree, build, env, template)
        for page in pages:
            examples = [b for b in blocks(page) if b[1] in RUNNABLE]
            if not examples:
                continue
            folder = os.path.join(scratch, os.path.basename(page))
            shutil.copytree(template, folder)
            env['HOME'] = folder
            env['XDG_CONFIG_HOME'] = os.path.join(folder, '.config')
            env['XDG_RUNTIME_DIR'] = os.path.join(folder, '.runtime')
            os.makedirs(env['XDG_RUNTIME_DIR'], mode=0o700)
            where = os.path.relpath(page, tree)
            for number, (line, info, text) in enumerate(examples, 1):
                fault, output = run_block(info, text, folder, env, 'example-%d.jnl' % number)
                if fault:
                    failed.append('%s:%d: the %s block %s\n%s' % (where, line, info, fault, output[-3000:]))
                else:
                    passed += 1
            print('%s: %d examples' % (where, len(examples)))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failed:
        print('FAILED: ' + failure)
    print('%d passed, %d failed' % (passed, len(failed)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
