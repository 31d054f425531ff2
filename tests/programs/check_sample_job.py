#!/usr/bin/env python3
"""Runs the main job (tools/run-sample.sh) on a build and checks what a newcomer sees: it ends
with status 0 and both programs' pictures show the model in its fringe colours, not an empty or
grey view. usage: check_sample_job.py TREE BUILD"""
import subprocess
import sys


def read_ppm(data):
    """The pixels of a binary PPM (P6, 8 bits) as (width, height, bytes)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b'P6' or int(fields[3]) != 255:
        raise ValueError('not an 8-bit P6 picture')
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + 3 * width * height]


def fringe_share(command):
    """The share of strongly coloured pixels (a fringe: red, yellow, green, cyan, blue bands)."""
    width, height, pixels = read_ppm(subprocess.run(command, check=True, capture_output=True).stdout)
    coloured = 0
    for i in range(0, len(pixels), 3):
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        if max(r, g, b) - min(r, g, b) > 120:
            coloured += 1
    return coloured / float(width * height)


def main():
    tree, build = sys.argv[1], sys.argv[2]
    run = subprocess.run([tree + '/tools/run-sample.sh', build], capture_output=True, text=True)
    print(run.stdout[-3000:])
    if run.returncode != 0:
        print('FAILED: the main job ended with status %d\n%s' % (run.returncode, run.stderr[-3000:]))
        return 1
    sample = build + '/sample/'
    failed = False
    for name, command in (('grid.gif', ['giftopnm', sample + 'grid.gif']),
                          ('grid-viewer.jpg', ['djpeg', '-pnm', sample + 'grid-viewer.jpg'])):
        share = fringe_share(command)
        print('%s: %.1f %% of the picture in fringe colours' % (name, 100 * share))
        if share < 0.05:
            print('FAILED: %s shows no model in its fringe' % name)
            failed = True
    print('%d passed, %d failed' % ((0, 2) if failed else (2, 0)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
