#!/usr/bin/env python3
"""Writes the pictures of the element types that the viewer's element pages show: each type's
edges in an oblique view, corner nodes as large dots and mid-side nodes as small ones, 64 pixels
square on a transparent ground. Run from the repository root; the pictures are committed, so the
build needs no Python."""
import os, struct, zlib

SIZE = 64
EDGE = (40, 60, 120, 255)
NODE = (200, 40, 40, 255)

# Unit-cube corners and the shapes built on them: (corner coordinates, edges, mid-side nodes).
HEX = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
HEX_EDGES = [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7)]
TET = [(0, 0, 0), (1, 0, 0), (0.3, 1, 0), (0.4, 0.4, 1)]
TET_EDGES = [(0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)]
PENTA = [(0, 0, 0), (1, 0, 0), (0.3, 1, 0), (0, 0, 1), (1, 0, 1), (0.3, 1, 1)]
PENTA_EDGES = [(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)]
PYRAMID = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0.5, 0.5, 1)]
PYRAMID_EDGES = [(0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4)]
# Flat shapes stand in the picture plane (y = 0).
TRIANGLE = [(0, 0, 0), (1, 0, 0), (0.5, 0, 0.9)]
TRIANGLE_EDGES = [(0, 1), (1, 2), (2, 0)]
QUAD = [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]
QUAD_EDGES = [(0, 1), (1, 2), (2, 3), (3, 0)]
BEAM = [(0, 0, 0.2), (1, 0, 0.8)]
BEAM_EDGES = [(0, 1)]

TYPES = {
    "Beam": (BEAM, BEAM_EDGES, False, []),
    "Beam_3": (BEAM, BEAM_EDGES, True, []),
    "Triangle": (TRIANGLE, TRIANGLE_EDGES, False, []),
    "Triangle_6": (TRIANGLE, TRIANGLE_EDGES, True, []),
    "Quad": (QUAD, QUAD_EDGES, False, []),
    "Quad_8": (QUAD, QUAD_EDGES, True, []),
    "Quad_9": (QUAD, QUAD_EDGES, True, [(0.5, 0, 0.5)]),
    "Tetrahedron": (TET, TET_EDGES, False, []),
    "Tetrahedron_10": (TET, TET_EDGES, True, []),
    "Hexahedron": (HEX, HEX_EDGES, False, []),
    "Hexahedron_20": (HEX, HEX_EDGES, True, []),
    "Pentahedron": (PENTA, PENTA_EDGES, False, []),
    "Pentahedron_15": (PENTA, PENTA_EDGES, True, []),
    "Point": ([(0.5, 0, 0.5)], [], False, []),
    "Pyramid": (PYRAMID, PYRAMID_EDGES, False, []),
    "Pyramid_13": (PYRAMID, PYRAMID_EDGES, True, []),
}


def project(p):
    x, y, z = p
    return (8 + 36 * x + 14 * y, 54 - 36 * z - 10 * y)


def draw(corners, edges, midside, extra):
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour

    def dot(p, radius, colour):
        cx, cy = project(p)
        for dy in range(-radius, radius + 1):
            for dx in range(-radius, radius + 1):
                if dx * dx + dy * dy <= radius * radius:
                    put(int(round(cx)) + dx, int(round(cy)) + dy, colour)

    for a, b in edges:
        (x0, y0), (x1, y1) = project(corners[a]), project(corners[b])
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            put(int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t)), EDGE)
    for p in corners:
        dot(p, 2, NODE)
    if midside:
        for a, b in edges:
            dot(tuple((u + v) / 2 for u, v in zip(corners[a], corners[b])), 1, NODE)
    for p in extra:
        dot(p, 1, NODE)
    return pixels


def png(pixels):
    raw = b"".join(b"\0" + b"".join(bytes(c) for c in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = "viewer/resources/elements"
    os.makedirs(root, exist_ok=True)
    for name, (corners, edges, midside, extra) in TYPES.items():
        with open(os.path.join(root, name + ".png"), "wb") as out:
            out.write(png(draw(corners, edges, midside, extra)))
    with open("viewer/resources/elements.qrc", "w") as qrc:
        qrc.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/elements">\n')
        for name in TYPES:
            qrc.write('    <file alias="%s.png">elements/%s.png</file>\n' % (name, name))
        qrc.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
