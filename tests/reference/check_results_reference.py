#!/usr/bin/env python3
"""Recomputes the cases printed by results_reference_driver with numpy and compares.

Usage: check_results_reference.py DRIVER. Runs the driver, checks every line and prints one
line per failing case; exits 1 on any failure. Inputs are float32 values printed with nine
significant digits, so they are read back exactly; the references are computed in float64 from
them, and the phase scans walk the same float32 phase grid with the same tie rule.

check_results_reference.py --listings YARRO HIFMAKE: writes shells with hifmake, has yarro
list them at every position, shell surface and ply, and checks the listings the same way; and
the listings at element averages and nodes of listing_positions.py.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

F = np.float32
PI = F(3.1415927)
TWO_PI = F(PI + PI)
SMALLEST_STEP = F(PI * F(0.00055555557))
UNDEFINED = float(np.finfo(np.float32).max)
TO_DEG = 180.0 / float(PI)

failures = []
counts = {}


def fail(tag, message, line):
    failures.append(f"{tag}: {message}\n    {line}")


def floats(words):
    return [float(F(w)) for w in words]


def clamp_step(step):
    return SMALLEST_STEP if F(step) < SMALLEST_STEP else F(step)


def scan_grid(step, unrounded_test):
    """Phases 0, step, 2 step, ... added in float32, while the sum (before or after rounding)
    does not exceed 2 pi."""
    step = clamp_step(step)
    phases = [F(0)]
    phase = F(0)
    while True:
        total = float(phase) + float(step)
        rounded = F(total)
        if (total > float(TWO_PI)) if unrounded_test else (rounded > TWO_PI):
            return phases
        phase = rounded
        phases.append(phase)


def at_phase(pairs, phase):
    """Each (re, im) pair at the phase, rounded to float32 as the evaluation stores it."""
    c, s = np.cos(float(phase)), np.sin(float(phase))
    return np.array([float(F(re * c - im * s)) for re, im in pairs])


def replaces(kind, value, best):
    if kind in (5, 6):
        return value > best
    if kind in (7, 10):
        return abs(value) > abs(best)
    if kind in (8, 11):
        return value < best
    if kind in (9, 12):
        return abs(value) < abs(best)
    return False


def as_extreme_as(kind, value, best, tol):
    """The value reaches the extreme the kind asks for, within tol."""
    if kind in (5, 6):
        return value >= best - tol
    if kind in (7, 10):
        return abs(value) >= abs(best) - tol
    if kind in (8, 11):
        return value <= best + tol
    return abs(value) <= abs(best) + tol


def phase_index(grid, degrees):
    deg = np.array([float(p) * TO_DEG for p in grid])
    i = int(np.argmin(np.abs(deg - degrees)))
    return i, abs(deg[i] - degrees)


def matrix3(words):
    return np.array(floats(words), dtype=np.float64).reshape(3, 3)


def sym(v):
    xx, yy, zz, xy, xz, yz = v
    return np.array([[xx, xy, xz], [xy, yy, yz], [xz, yz, zz]], dtype=np.float64)


def von_mises(a):
    s = np.linalg.eigvalsh(a)
    return np.sqrt(0.5 * ((s[0] - s[1]) ** 2 + (s[1] - s[2]) ** 2 + (s[2] - s[0]) ** 2))


def principal(a):
    return np.linalg.eigvalsh(a)[::-1]


def derived(a, which):
    return von_mises(a) if which == 0 else principal(a)[which - 1]


# --- complex evaluation -------------------------------------------------------------------
def complex_reference(kind, phase, re, im):
    angle = np.degrees(np.arctan2(im, re)) if (re != 0 or im != 0) else 0.0
    magnitude = np.hypot(re, im)
    if kind == 0:
        return re * np.cos(phase) - im * np.sin(phase)
    if kind in (1, 5, 7):
        return magnitude
    if kind == 2:
        return re
    if kind == 3:
        return im
    if kind == 4:
        return angle % 360.0
    if kind in (6, 10):
        return 360.0 if (re > 0 and im == 0) else (-angle) % 360.0
    if kind == 8:
        return -magnitude
    if kind == 9:
        return 0.0
    if kind == 11:
        return 0.0 if (re == 0 and im == 0) else (180.0 - angle) % 360.0
    if kind == 12:
        return 0.0 if (re == 0 and im == 0) else (90.0 - angle) % 360.0
    return UNDEFINED


def check_complex(words, line):
    kind = int(words[0])
    phase, re, im, result = floats(words[1:5])
    expected = complex_reference(kind, phase, re, im)
    diff = abs(result - expected)
    if kind in (4, 6, 10, 11, 12) and not (kind in (6, 10) and re > 0 and im == 0):
        diff = min(diff, abs(360.0 - diff))   # 0 and 360 degrees are one phase off the axes
    if diff > 1e-5 * max(1.0, abs(expected)):
        fail("complex", f"kind {kind}: {result} != {expected}", line)


# --- tensors ------------------------------------------------------------------------------
def check_tensor(words, line):
    v = floats(words[0:6])
    p = np.array(floats(words[6:9]))
    vm = float(words[9])
    d = np.array(floats(words[10:19])).reshape(3, 3)
    a = sym(v)
    ref = principal(a)
    norm = max(np.max(np.abs(ref)), 1e-30)
    if not np.all(np.isfinite(p)) or not np.all(np.isfinite(d)):
        fail("tensor", "not finite", line)
        return
    if np.max(np.abs(p - ref)) > 2e-5 * norm:
        fail("tensor", f"principal {p} != {ref}", line)
    if not (p[0] >= p[1] >= p[2]):
        fail("tensor", f"principal values out of order {p}", line)
    if abs(vm - von_mises(a)) > 2e-5 * norm:
        fail("tensor", f"von Mises {vm} != {von_mises(a)}", line)
    for i in range(3):
        length = np.linalg.norm(d[i])
        gaps = [abs(ref[i] - ref[j]) for j in range(3) if j != i]
        if min(gaps) > 1e-3 * norm:
            if abs(length - 1.0) > 1e-5:
                fail("tensor", f"direction {i} not of unit length: {length}", line)
            elif np.linalg.norm(a @ d[i] - p[i] * d[i]) > 1e-4 * norm:
                fail("tensor", f"direction {i} is no eigenvector", line)
        elif not (abs(length - 1.0) < 1e-5 or length == 0.0):
            fail("tensor", f"direction {i} of a repeated root neither unit nor zero: {length}", line)


def check_transform(words, line):
    parts = int(words[0])
    n = 6 * parts
    values = floats(words[1:1 + n])
    p = matrix3(words[1 + n:10 + n])
    out = floats(words[10 + n:10 + 2 * n])
    for part in range(parts):
        given = sym(values[part::parts])
        turned = sym(out[part::parts])
        expected = p.T @ given @ p
        norm = max(np.max(np.abs(given)), 1e-30)
        if np.max(np.abs(turned - expected)) > 1e-5 * norm:
            fail("transform", f"part {part}: {turned} != {expected}", line)
        if np.max(np.abs(principal(turned) - principal(given))) > 1e-5 * norm:
            fail("transform", f"part {part}: eigenvalues changed", line)


def check_tensor_scan(words, line):
    kind, which = int(words[0]), int(words[1])
    step = F(words[2])
    values = floats(words[3:15])
    result = float(words[15])
    pairs = list(zip(values[0::2], values[1::2]))
    grid = scan_grid(step, True)
    scanned = [derived(sym(at_phase(pairs, phase)), which) for phase in grid]
    best_i = 0
    for i, value in enumerate(scanned):
        if replaces(kind, value, scanned[best_i]):
            best_i = i
    best = scanned[best_i]
    tol = 2e-5 * max(np.max(np.abs(values)), 1e-30)
    if kind in (5, 7, 8, 9):
        # A value of the grid that reaches the extreme: by magnitude, a tensor half a cycle on
        # is the negative, and rounding decides which of the two comes first.
        if not any(abs(result - v) <= tol and as_extreme_as(kind, v, best, tol) for v in scanned):
            fail("tensorscan", f"kind {kind}: {result} != {best}", line)
        return
    i, off = phase_index(grid, result)
    if off > 1e-3:
        fail("tensorscan", f"phase {result} is off the grid by {off}", line)
    elif not as_extreme_as(kind, scanned[i], best, tol):
        fail("tensorscan", f"kind {kind}: phase {result} gives {scanned[i]}, best {best}", line)


# --- nodal vectors ------------------------------------------------------------------------
def check_nodal(words, line):
    kind, turned = int(words[0]), int(words[1])
    phase, step = F(words[2]), F(words[3])
    values = floats(words[4:16])
    m = matrix3(words[16:25])
    value = float(words[25])
    vector = np.array(floats(words[26:29]))
    pairs = list(zip(values[0:6:2], values[1:6:2]))

    def turn(v):
        return np.array([float(F(x)) for x in (v @ m)]) if turned else v

    scale = max(np.max(np.abs(values)), 1e-30)
    tol = 2e-5 * scale
    if 5 <= kind <= 12:
        grid = scan_grid(step, False)
        lengths = [np.linalg.norm(turn(at_phase(pairs, p))) for p in grid]
        best_i = 0
        for i, length in enumerate(lengths):
            if replaces(kind, length, lengths[best_i]):
                best_i = i
        best = lengths[best_i]
        if kind in (6, 10, 11, 12):
            i, off = phase_index(grid, value)
            if off > 1e-3:
                fail("nodal", f"phase {value} is off the grid by {off}", line)
            elif not as_extreme_as(kind, lengths[i], best, tol):
                fail("nodal", f"kind {kind}: phase {value} gives {lengths[i]}, best {best}", line)
            return
        if abs(value - best) > tol or abs(np.linalg.norm(vector) - value) > tol:
            fail("nodal", f"kind {kind}: {value} != {best}", line)
        # A single complex component peaks within cos(step / 2) of its magnitude.
        if kind == 5 and all(x == 0 for x in values[2:]):
            magnitude = np.hypot(values[0], values[1])
            low = magnitude * np.cos(float(clamp_step(step)) / 2) - tol
            if not (low <= value <= magnitude + tol):
                fail("nodal", f"single component peak {value} outside [{low}, {magnitude}]", line)
        return
    if kind == 4:
        if value != 0 or np.any(vector != 0):
            fail("nodal", "phase shift gives a value", line)
        return
    evaluated = np.array([complex_reference(kind, float(phase), re, im) for re, im in pairs])
    expected = turn(evaluated)
    if np.max(np.abs(vector - expected)) > tol or abs(value - np.linalg.norm(expected)) > tol:
        fail("nodal", f"kind {kind}: {value} {vector} != {np.linalg.norm(expected)} {expected}", line)


def check_extreme_sum(words, line):
    kind, component = int(words[0]), int(words[1])
    step = F(words[2])
    source = floats(words[3:15])
    base = floats(words[15:21])
    result = F(words[21])
    pairs = list(zip(source[0::2], source[1::2]))
    grid = scan_grid(step, False)

    def value_at(phase):
        total = np.array([float(F(x + b)) for x, b in zip(at_phase(pairs, phase), base)])
        return np.linalg.norm(total[:3]) if component == -1 else total[component]

    values = [value_at(p) for p in grid]
    best_i = 0
    for i, v in enumerate(values):
        if replaces(kind, v, values[best_i]):
            best_i = i
    positions = [i for i, p in enumerate(grid) if p == result]
    if not positions:
        fail("extremesum", f"phase {result} is not on the grid", line)
    elif not as_extreme_as(kind, values[positions[0]], values[best_i], 1e-4):
        fail("extremesum", f"kind {kind}: {values[positions[0]]} at {result}, best {values[best_i]}", line)


# --- element axes -------------------------------------------------------------------------
def rotate_about(v, n, angle):
    return v * np.cos(angle) + np.cross(n, v) * np.sin(angle) + n * np.dot(n, v) * (1 - np.cos(angle))


def check_rotate(words, line):
    mode, untransformed = int(words[0]), int(words[1])
    rotation_angle = float(words[2])
    axis = np.array(floats(words[3:6]))
    x, y, z = (np.array(floats(words[6 + 3 * i:9 + 3 * i])) for i in range(3))
    model = matrix3(words[15:24])
    angle = float(words[24])
    result = [np.array(floats(words[25 + 3 * i:28 + 3 * i])) for i in range(3)]
    n = z / np.linalg.norm(z)
    if mode == 0:
        expected_angle = rotation_angle
    else:
        v = axis if untransformed else axis @ model
        u = v - np.dot(v, n) * n
        if np.linalg.norm(u) < 1e-6:
            u = x if mode == 1 else y
        if mode == 1:
            expected_angle = np.arctan2(np.dot(np.cross(x, u), n), np.dot(x, u))
        else:
            expected_angle = np.arctan2(np.dot(np.cross(y, u), n), np.dot(y, u))
        if mode == 1 and np.linalg.norm(rotate_about(x, n, expected_angle) - u / np.linalg.norm(u)) > 1e-4:
            fail("rotate", "the new X is not the axis", line)
    if abs(angle - expected_angle) > 1e-4:
        fail("rotate", f"angle {angle} != {expected_angle}", line)
        return
    for got, given in zip(result, (x, y, z)):
        if np.linalg.norm(got - rotate_about(given, n, expected_angle)) > 1e-5:
            fail("rotate", f"axis {got} != {rotate_about(given, n, expected_angle)}", line)


# --- combination records ------------------------------------------------------------------
def check_to_real(words, line):
    in_plane, through, per_point, phase_count = (int(w) for w in words[0:4])
    points = in_plane * through
    phases = floats(words[4:4 + phase_count])
    at = 4 + phase_count
    values = floats(words[at:at + 2 * points * per_point])
    rest = words[at + 2 * points * per_point:]
    if rest and rest[0] == "refused":
        fail("toreal", "a complex record was refused", line)
        return
    result = np.array(floats(rest))
    pairs = np.array(values).reshape(points, per_point, 2)
    phase = np.array([phases[0] if phase_count == 1 else phases[p] for p in range(points)])[:, None]
    expected = (pairs[:, :, 0] * np.cos(phase) - pairs[:, :, 1] * np.sin(phase)).ravel()
    if result.shape != expected.shape or np.max(np.abs(result - expected)) > 1e-4:
        fail("toreal", f"{result} != {expected}", line)


def check_srss(words, line):
    kind, sources, count = (int(w) for w in words[0:3])
    values = np.array(floats(words[3:3 + sources * count])).reshape(sources, count)
    by_record = np.array(floats(words[3 + sources * count:3 + (sources + 1) * count]))
    by_array = np.array(floats(words[3 + (sources + 1) * count:3 + (sources + 2) * count]))
    expected = values.sum(axis=0) if kind == 1 else np.sqrt((values ** 2).sum(axis=0))
    for name, result in (("record", by_record), ("array", by_array)):
        if np.max(np.abs(result - expected)) > 1e-5 * max(1.0, np.max(np.abs(expected))):
            fail("srss", f"kind {kind} by {name}: {result} != {expected}", line)


# --- derived results at element nodes -------------------------------------------------------
NODE_ORDER = {
    28: [0, 2, 4, 6, 1, 3, 5, 7],
    35: [0, 2, 4, 6, 1, 3, 5, 7],
    20: [0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11],
}


def ply_range(ply, counts, through):
    """Points of ply `ply` counted from the bottom, as the element's plies are listed."""
    if not 0 <= ply < len(counts):
        return None
    index = ply
    first = sum(counts[:index])
    last = first + counts[index] - 1
    return (first, last) if 0 <= first < last < through else None


def node_reference(c, lower, upper, plies, t):
    """Component c from the turned lower and upper tensors (3x3) of one node."""
    def comp6(a):
        return [a[0, 0], a[1, 1], a[2, 2], a[0, 1], a[0, 2], a[1, 2]]
    if c < 6:
        return comp6(upper)[c]
    if c < 12:
        return comp6(upper)[c - 6]
    if c == 12:
        return von_mises(upper)
    if c < 16:
        return principal(upper)[c - 13]
    lo, up = comp6(lower), comp6(upper)
    mx, my, mxy = (up[0] + lo[0]) / 2, (up[1] + lo[1]) / 2, (up[3] + lo[3]) / 2
    bx, by, bxy = (up[0] - lo[0]) / 2, (up[1] - lo[1]) / 2, (up[3] - lo[3]) / 2
    shear = 1.0 if plies > 1 else 1.5
    membrane = np.array([[mx, mxy, 0.0], [mxy, my, 0.0], [0.0, 0.0, 0.0]])
    d = {22: mx, 23: my, 24: bx, 25: by, 26: mxy, 27: bxy, 28: shear * lo[4], 29: shear * lo[5],
         30: von_mises(membrane)}
    # The membrane principal values are the two in-plane ones, whatever their sign.
    in_plane = np.linalg.eigvalsh(membrane[:2, :2])[::-1]
    d[89], d[90] = in_plane[0], in_plane[1]
    if c in d:
        return d[c]
    r = {31: t * mx, 34: t * my, 32: t * mxy, 33: t * shear * lo[4] * 2 / 3, 35: t * shear * lo[5] * 2 / 3,
         37: t * t * bx / 6, 38: t * t * by / 6, 36: t * t * bxy / 6}
    return r[c]


def check_element_nodes(words, line):
    etype, nodes, through, plies = (int(w) for w in words[0:4])
    counts = [int(w) for w in words[4:4 + plies]]
    at = 4 + plies
    layer, surface = int(words[at]), int(words[at + 1])
    rot = matrix3(words[at + 2:at + 11])
    trans = matrix3(words[at + 11:at + 20])
    thickness = floats(words[at + 20:at + 20 + nodes])
    at += 20 + nodes
    values = floats(words[at:at + nodes * through * 6])
    at += nodes * through * 6
    count = int(words[at])
    at += 1
    norm = max(abs(v) for v in values)
    for _ in range(count):
        c = int(words[at])
        out = floats(words[at + 1:at + 1 + nodes])
        at += 1 + nodes
        two_point = 22 <= c <= 38 or c in (89, 90)
        rng = ply_range(layer, counts, through) if (two_point or through > 1) else (0, 0)
        if rng is None:
            if any(v != UNDEFINED for v in out):
                fail("elementnodes", f"component {c}: values without a ply range", line)
            continue
        lo_point, up_point = rng if two_point else ((rng[0], rng[0]) if surface == 1 else (rng[1], rng[1]))
        if through == 1:
            lo_point = up_point = 0
        for node in range(nodes):
            point = NODE_ORDER[etype][node]
            def turned(level):
                start = (level * nodes + point) * 6
                a = sym(values[start:start + 6])
                a = rot.T @ a @ rot
                return trans.T @ a @ trans
            ref = node_reference(c, turned(lo_point), turned(up_point), plies, thickness[node])
            scale = norm * (thickness[node] if 31 <= c <= 38 else 1.0)
            if abs(out[node] - ref) > 5e-5 * scale:
                fail("elementnodes", f"component {c} node {node}: {out[node]} != {ref}", line)


# --- complex membrane and bending parts ---------------------------------------------------
PHASE_KINDS = (4, 6, 10, 11, 12)
DECOMPOSED = [22, 23, 24, 25, 26, 27, 28, 29, 30, 89, 90]
STRESS_OF = {22: 0, 24: 0, 23: 1, 25: 1, 26: 3, 27: 3}


def combine(c, lower, upper):
    """(U + L) / 2 for the membrane parts, (U - L) / 2 for bending, in float32 as evaluated."""
    lower, upper = F(lower), F(upper)
    return float((upper + lower) / F(2) if c in (22, 23, 26) else (upper - lower) / F(2))


def decomposed_linear(c, kind, phase, lo, up):
    k = STRESS_OF[c]
    # Only a kind linear in the parts may be taken of each surface first; all others (magnitude,
    # phases, extremes over the phase) are of the combined complex value.
    if kind not in (0, 2, 3):
        re = combine(c, lo[2 * k], up[2 * k])
        im = combine(c, lo[2 * k + 1], up[2 * k + 1])
        return complex_reference(kind, phase, re, im)
    return combine(c, float(F(complex_reference(kind, phase, lo[2 * k], lo[2 * k + 1]))),
                   float(F(complex_reference(kind, phase, up[2 * k], up[2 * k + 1]))))


def membrane_derived(c, lo, up, phase):
    mx, my, mxy = (decomposed_linear(m, 0, phase, lo, up) for m in (22, 23, 26))
    if c == 30:
        return von_mises(np.array([[mx, mxy, 0.0], [mxy, my, 0.0], [0.0, 0.0, 0.0]]))
    return np.linalg.eigvalsh(np.array([[mx, mxy], [mxy, my]]))[::-1][c - 89]


def same_phase_degrees(a, b, tol):
    d = abs(a - b) % 360.0
    return min(d, 360.0 - d) <= tol


def check_decomposed(words, line):
    linear, nonlinear = int(words[0]), int(words[1])
    phase, step = F(words[2]), F(words[3])
    shear = 1.0 if int(words[4]) else 1.5
    lo, up = floats(words[5:17]), floats(words[17:29])
    results = dict(zip(DECOMPOSED, floats(words[29:40])))
    tol = 2e-5 * max(max(abs(v) for v in lo + up), 1e-30)
    for c in DECOMPOSED:
        result = results[c]
        if c <= 27 or c in (28, 29):
            if c <= 27:
                expected = decomposed_linear(c, linear, float(phase), lo, up)
            else:
                re, im = lo[8 if c == 28 else 10], lo[9 if c == 28 else 11]
                if linear in PHASE_KINDS:
                    expected = complex_reference(linear, float(phase), re, im)
                elif linear == 1:
                    expected = complex_reference(1, float(phase), shear * re, shear * im)
                else:
                    expected = shear * complex_reference(linear, float(phase), re, im)
            if linear in PHASE_KINDS:
                # An angle of combined values: as exact as the float32 pair it is taken of.
                if not same_phase_degrees(result, expected, 1e-3):
                    fail("decomposed", f"component {c} kind {linear}: {result} != {expected}", line)
            elif abs(result - expected) > tol:
                fail("decomposed", f"component {c} kind {linear}: {result} != {expected}", line)
            continue
        if nonlinear == 0:
            expected = membrane_derived(c, lo, up, float(phase))
            if abs(result - expected) > tol:
                fail("decomposed", f"component {c} at the phase: {result} != {expected}", line)
            continue
        grid = scan_grid(step, False)
        scanned = [membrane_derived(c, lo, up, float(p)) for p in grid]
        best_i = 0
        for i, value in enumerate(scanned):
            if replaces(nonlinear, value, scanned[best_i]):
                best_i = i
        best = scanned[best_i]
        if nonlinear in (5, 7, 8, 9):
            if not any(abs(result - v) <= tol and as_extreme_as(nonlinear, v, best, tol) for v in scanned):
                fail("decomposed", f"component {c} kind {nonlinear}: {result} != {best}", line)
            continue
        i, off = phase_index(grid, result)
        if off > 1e-3:
            fail("decomposed", f"component {c}: phase {result} is off the grid by {off}", line)
        elif not as_extreme_as(nonlinear, scanned[i], best, tol):
            fail("decomposed", f"component {c} kind {nonlinear}: phase {result} gives {scanned[i]}, best {best}",
                 line)


# --- phases per point of a complex combination source --------------------------------------
def check_point_phases(words, line):
    kind, with_base, component, points = (int(w) for w in words[0:4])
    step = F(words[4])
    source = floats(words[5:29])
    base = floats(words[29:41])
    phases = floats(words[41:43])
    if points != 2:
        fail("pointphases", f"{points} points", line)
        return
    to_radians = float(PI) * float(F(0.0055555557))
    for p in range(2):
        pairs = list(zip(source[12 * p:12 * p + 12:2], source[12 * p + 1:12 * p + 12:2]))
        if not with_base:
            expected = complex_reference(kind, 0.0, *pairs[0]) * to_radians
            d = abs(phases[p] - expected) % (2 * np.pi)
            if min(d, 2 * np.pi - d) > 1e-5:
                fail("pointphases", f"point {p} kind {kind}: {phases[p]} != {expected}", line)
            continue
        grid = scan_grid(step, False)
        own_base = base[6 * p:6 * p + 6]

        def value_at(theta):
            total = [float(F(x + b)) for x, b in zip(at_phase(pairs, theta), own_base)]
            return total[0] if component == 6 else von_mises(sym(total))

        values = [value_at(t) for t in grid]
        best_i = 0
        for i, v in enumerate(values):
            if replaces(kind, v, values[best_i]):
                best_i = i
        positions = [i for i, t in enumerate(grid) if float(t) == phases[p]]
        tol = 2e-5 * max(max(abs(v) for v in source + base), 1e-30)
        if not positions:
            fail("pointphases", f"point {p}: phase {phases[p]} is not on the grid", line)
        elif not as_extreme_as(kind, values[positions[0]], values[best_i], tol):
            fail("pointphases", f"point {p} kind {kind}: {values[positions[0]]} at {phases[p]}, best "
                                f"{values[best_i]}", line)


# --- node averaging -----------------------------------------------------------------------
def thickness_compatible(ta, tb, limit):
    undefined = 2.99e38
    if ta == tb or (abs(ta) < 1e-30 and abs(tb) < 1e-30) or (tb != 0 and 0.99999 <= ta / tb <= 1.00001):
        return True
    if ta > undefined or tb > undefined:
        return ta > undefined and tb > undefined
    large, small = max(abs(ta), abs(tb)), min(abs(ta), abs(tb))
    return (large - small) * 100.0 / large <= limit


def check_average(words, line):
    deviation, limit = floats(words[0:2])
    at = 2
    elements = []
    for _ in range(6):
        material, through, has_values = (int(w) for w in words[at:at + 3])
        nodes = [int(w) for w in words[at + 3:at + 7]]
        axis = float(F(words[at + 7]))
        elements.append((material, through, has_values, nodes, axis))
        at += 8
    test = floats(words[at:at + 24])
    thickness = floats(words[at + 24:at + 48])
    at += 48
    count = int(words[at])
    before = np.array(floats(words[at + 1:at + 1 + count]))
    after = np.array(floats(words[at + 1 + count:at + 1 + 2 * count]))
    thickness_after = floats(words[at + 1 + 2 * count:at + 25 + 2 * count])
    offsets, offset = [], 0
    for material, through, has_values, nodes, axis in elements:
        offsets.append(offset if has_values else -1)
        offset += 4 * through * 6 if has_values else 0

    def values(e, j, layer, array):
        start = offsets[e] + (layer * 4 + j) * 6
        return array[start:start + 6]

    def compatible(d, jd, g, jg):
        a, b = elements[d], elements[g]
        if a[1] != b[1] or a[0] != b[0]:
            return False
        if not thickness_compatible(test[4 * d + jd], test[4 * g + jg], limit):
            return False
        # Records (0, 0, q) are Rodrigues parameters: a turn by 2 atan(q) about the normal;
        # an element without one keeps the global axes.
        angle_a, angle_b = (2.0 * np.arctan(max(x[4], 0.0)) for x in (a, b))
        return abs(angle_a - angle_b) <= deviation + 1e-7

    expected = before.copy()
    expected_thickness = list(thickness)
    for d, (_, through, has_values, nodes, _) in enumerate(elements):
        for jd, node in enumerate(nodes):
            partners = [(g, jg) for g, other in enumerate(elements) for jg, n in enumerate(other[3])
                        if n == node and g != d and other[2] and has_values and compatible(d, jd, g, jg)]
            if not has_values:
                continue
            for layer in range(through):
                total = np.array(values(d, jd, layer, before))
                for g, jg in partners:
                    total += values(g, jg, layer, before)
                start = offsets[d] + (layer * 4 + jd) * 6
                expected[start:start + 6] = total / (len(partners) + 1)
            own = thickness[4 * d + jd]
            defined = [thickness[4 * g + jg] for g, jg in partners if thickness[4 * g + jg] <= 2.99e38]
            if own <= 2.99e38 and defined:
                expected_thickness[4 * d + jd] = (own + sum(defined)) / (len(defined) + 1)
    if np.max(np.abs(after - expected), initial=0.0) > 1e-4:
        fail("average", f"values differ by {np.max(np.abs(after - expected))}", line)
    for k in range(24):
        a, b = thickness_after[k], expected_thickness[k]
        if abs(a - b) > 1e-5 * max(1.0, abs(b)) and not (a > 2.99e38 and b > 2.99e38):
            fail("average", f"thickness {k}: {a} != {b}", line)


# --- user combinations and scans of nodal displacements ------------------------------------
def read_user_sources(words, at, nodes, count):
    """Per source: complex flag, factor, phase, criterion and the raw values as read, then the
    values times the factor (float32, as the combination scales them; undefined kept)."""
    sources = []
    for _ in range(count):
        cx, factor, phase, criterion = int(words[at]), F(words[at + 1]), F(words[at + 2]), int(words[at + 3])
        at += 4
        n = nodes * 6 * (2 if cx else 1)
        scaled = [v if v > 2.99e38 else float(F(v) * factor) for v in floats(words[at:at + n])]
        at += n
        sources.append((cx, phase, criterion, np.array(scaled).reshape(nodes, -1)))
    return sources, at


def vector_value(values, index):
    return float(np.linalg.norm(values[:3])) if index == -1 else float(values[index])


def node_pairs(row):
    return list(zip(row[0::2], row[1::2]))


def user_tolerance(sources):
    return 1e-4 * max(1.0, max(float(np.max(np.abs(v))) for _, _, _, v in sources) * 3)


def check_user_sum(words, line):
    kind, index, step = int(words[0]), int(words[1]), F(words[2])
    nodes, count = int(words[3]), int(words[4])
    sources, at = read_user_sources(words, 5, nodes, count)
    result = np.array(floats(words[at:at + nodes * 6])).reshape(nodes, 6)
    tol = user_tolerance(sources)
    reals = [v for cx, _, _, v in sources if not cx]
    complexes = [(p, v) for cx, p, _, v in sources if cx]
    grid = scan_grid(step, False) if 5 <= kind <= 12 else None
    for n in range(nodes):
        base = np.zeros(6, dtype=np.float32)
        for v in reals:
            base = (base + np.array(v[n], dtype=np.float32)).astype(np.float32)
        if not complexes:
            expected = base.astype(np.float64)
            if np.max(np.abs(result[n] - expected)) > tol:
                fail("usersum", f"node {n}: {result[n]} != {expected}", line)
            continue
        phase, values = complexes[0]
        pairs = node_pairs(values[n])
        if grid is None:
            expected = base + at_phase(pairs, phase)
            if np.max(np.abs(result[n] - expected)) > tol:
                fail("usersum", f"node {n} at phase {phase}: {result[n]} != {expected}", line)
            continue
        totals = [base + at_phase(pairs, p) for p in grid]
        values_at = [vector_value(t, index) for t in totals]
        best = values_at[0]
        for v in values_at:
            if replaces(kind, v, best):
                best = v
        off = [float(np.max(np.abs(result[n] - t))) for t in totals]
        i = int(np.argmin(off))
        if off[i] > tol:
            fail("usersum", f"node {n}: {result[n]} is the sum at no phase of the grid", line)
        elif not as_extreme_as(kind, values_at[i], best, tol):
            fail("usersum", f"node {n} kind {kind}: {values_at[i]}, best {best}", line)


PHASE_KIND = {5: 6, 6: 6, 7: 10, 10: 10, 8: 11, 11: 11, 9: 12, 12: 12}


def check_user_scan(words, line):
    kind, index, step = int(words[0]), int(words[1]), F(words[2])
    nodes, count = int(words[3]), int(words[4])
    sources, at = read_user_sources(words, 5, nodes, count)
    result = np.array(floats(words[at:at + nodes * 6])).reshape(nodes, 6)
    at += nodes * 6
    indices = [int(w) for w in words[at:at + nodes]]
    phases = floats(words[at + nodes:at + 2 * nodes])
    tol = user_tolerance(sources)
    grid = scan_grid(step, False)
    for n in range(nodes):
        candidates = []   # (value, six values or None, phase) per source
        for cx, phase, criterion, values in sources:
            if not cx:
                candidates.append((vector_value(values[n], index), values[n], UNDEFINED))
            elif criterion == 0:
                six = at_phase(node_pairs(values[n]), phase)
                candidates.append((vector_value(six, index), six, float(phase)))
            elif index >= 0:
                # One component: its phase kind gives the angle of its extreme in degrees.
                re, im = node_pairs(values[n])[index]
                degrees = F(complex_reference(PHASE_KIND[kind], 0.0, re, im))
                peak = F(F(degrees * PI) * F(0.0055555557))
                six = at_phase(node_pairs(values[n]), peak)
                candidates.append((vector_value(six, index), six, float(peak)))
            else:
                at_grid = [vector_value(at_phase(node_pairs(values[n]), p), index) for p in grid]
                best = at_grid[0]
                for v in at_grid:
                    if replaces(kind, v, best):
                        best = v
                candidates.append((best, None, None))
        winner = 0
        for i in range(1, len(candidates)):
            if replaces(kind, candidates[i][0], candidates[winner][0]):
                winner = i
        got = indices[n]
        if got != winner:
            near = 0 <= got < len(candidates) and abs(candidates[got][0] - candidates[winner][0]) <= tol
            if not near:
                fail("userscan", f"node {n}: source {got}, expected {winner}", line)
                continue
            winner = got
        value, six, phase = candidates[winner]
        if six is None:
            # The complex source at the phase of its own extreme: the phase is on the grid and
            # the values are the source's there.
            _, _, _, values = sources[winner]
            on_grid = [p for p in grid if abs(float(p) - phases[n]) <= 1e-6]
            if not on_grid:
                fail("userscan", f"node {n}: phase {phases[n]} is not on the grid", line)
                continue
            six = at_phase(node_pairs(values[n]), on_grid[0])
            if not as_extreme_as(kind, vector_value(six, index), value, tol):
                fail("userscan", f"node {n}: {vector_value(six, index)} at {phases[n]}, best {value}", line)
        elif (phase == UNDEFINED) != (phases[n] > 2.99e38) or (phase != UNDEFINED and abs(phases[n] - phase) > 1e-5):
            fail("userscan", f"node {n}: phase {phases[n]} != {phase}", line)
        if np.max(np.abs(result[n] - np.array(six))) > tol:
            fail("userscan", f"node {n}: {result[n]} != {six}", line)


def read_element_sources(words, at, elements, count):
    """Per source its factor and values as read (48 per element), times the factor in float32."""
    sources = []
    for _ in range(count):
        factor = F(words[at])
        values = floats(words[at + 1:at + 1 + elements * 48])
        at += 1 + elements * 48
        sources.append(np.array([v if v > 2.99e38 else float(F(v) * factor) for v in values]))
    return sources, at


def stress_component(six, component):
    """G-STRESS component 6 to 11 (SIGXX ... TAUYZ) or 12 (VONMISES) of one point's tensor."""
    return float(von_mises(sym(six))) if component == 12 else float(six[component - 6])


def check_user_sum_element(words, line):
    """A factored sum (type 1) or SRSS (type 2): float32 terms (squares) added in order."""
    elements, count, kind = int(words[2]), int(words[3]), int(words[4])
    sources, at = read_element_sources(words, 5, elements, count)
    stored = np.array(floats(words[at:at + elements * 48]))
    terms = [np.array(v, dtype=np.float32) for v in sources]
    if kind == 2:
        terms = [(t * t).astype(np.float32) for t in terms]
    expected = terms[0]
    for t in terms[1:]:
        expected = (expected + t).astype(np.float32)
    if kind == 2:
        expected = np.sqrt(expected.astype(np.float64))
    tol = 1e-4 * max(1.0, float(np.max(np.abs(expected))))
    worst = float(np.max(np.abs(stored - expected)))
    if worst > tol:
        fail("usersumelement", f"off by {worst}", line)


def check_user_scan_element(words, line):
    kind, component, elements, count = (int(w) for w in words[:4])
    sources, at = read_element_sources(words, 5, elements, count)
    stored = np.array(floats(words[at:at + elements * 48]))
    at += elements * 48
    indices = [int(w) for w in words[at:at + elements * 9]]
    scale = max(float(np.max(np.abs(v))) for v in sources)
    tol = 1e-4 * scale
    for e in range(elements):
        if indices[9 * e] != 8:
            fail("userscanelement", f"element {e}: {indices[9 * e]} locations, expected 8", line)
            continue
        for p in range(8):
            at = (e * 8 + p) * 6
            values = [stress_component(v[at:at + 6], component) for v in sources]
            winner = 0
            for i in range(1, count):
                if replaces(kind, values[i], values[winner]):
                    winner = i
            got = indices[9 * e + 1 + p]
            if got != winner and not (0 <= got < count and abs(values[got] - values[winner]) <= tol):
                fail("userscanelement", f"element {e} point {p}: source {got}, expected {winner}", line)
                continue
            kept = sources[got][at:at + 6]
            if np.max(np.abs(stored[at:at + 6] - kept)) > tol:
                fail("userscanelement", f"element {e} point {p}: {stored[at:at + 6]} != {kept}", line)


# --- complex element sources, user vectors, overall velocity, loaded results ----------------
def read_element_source(words, at, elements):
    """factor, complex flag, values per element, then the values; the values times the factor in
    float32 (undefined kept), per element and point: 6 reals or 6 (re, im) pairs."""
    factor, cx, per = F(words[at]), int(words[at + 1]), int(words[at + 2])
    at += 3
    values = [v if v > 2.99e38 else float(F(v) * factor) for v in floats(words[at:at + elements * per])]
    return cx, np.array(values).reshape(elements, per), at + elements * per


def f32_sum(terms):
    total = np.array(terms[0], dtype=np.float32)
    for t in terms[1:]:
        total = (total + np.array(t, dtype=np.float32)).astype(np.float32)
    return total.astype(np.float64)


def check_complex_element(words, line):
    kind, component = int(words[0]), int(words[1])
    phase, step = F(words[2]), F(words[3])
    elements, count = int(words[4]), int(words[5])
    at = 6
    reals, complexes = [], []
    for _ in range(count):
        cx, values, at = read_element_source(words, at, elements)
        (complexes if cx else reals).append(values)
    stored = np.array(floats(words[at:at + elements * 48])).reshape(elements, 8, 6)
    tol = 1e-4 * max(1.0, max(float(np.max(np.abs(v))) for v in reals + complexes) * len(reals + complexes))
    grid = scan_grid(step, False)
    for e in range(elements):
        for p in range(8):
            base = f32_sum([r[e, 6 * p:6 * p + 6] for r in reals])
            pairs = list(zip(complexes[0][e, 12 * p:12 * p + 12:2], complexes[0][e, 12 * p + 1:12 * p + 12:2]))
            got = stored[e, p]
            if kind == 0:
                expected = base + at_phase(pairs, phase)
                if np.max(np.abs(got - expected)) > tol:
                    fail("complexelement", f"element {e} point {p}: {got} != {expected}", line)
                continue
            totals = [base + at_phase(pairs, t) for t in grid]
            values = [stress_component(t, component) for t in totals]
            best = values[0]
            for v in values:
                if replaces(kind, v, best):
                    best = v
            off = [float(np.max(np.abs(got - t))) for t in totals]
            i = int(np.argmin(off))
            if off[i] > tol:
                fail("complexelement", f"element {e} point {p}: {got} is the sum at no phase of the grid", line)
            elif not as_extreme_as(kind, values[i], best, tol):
                fail("complexelement", f"element {e} point {p} kind {kind}: {values[i]}, best {best}", line)


def check_user_vector(words, line):
    nodes = int(words[0])
    at = 1
    sources = []
    for _ in range(2):
        factor = F(words[at])
        vectors = np.array(floats(words[at + 1:at + 1 + 3 * nodes])).reshape(nodes, 3)
        sources.append((factor, vectors))
        at += 1 + 3 * nodes
    if words[at] == "none":
        fail("uservector", "the sum of user vectors was not made", line)
        return
    summed = np.array(floats(words[at:at + 3 * nodes])).reshape(nodes, 3)
    at += 3 * nodes
    if words[at] == "none":
        fail("uservector", "the scan of user vectors was not made", line)
        return
    scanned = np.array(floats(words[at:at + 3 * nodes])).reshape(nodes, 3)
    for n in range(nodes):
        defined = [np.array([float(F(x * f)) for x in v[n]]) for f, v in sources if v[n, 0] <= 2.99e38]
        if not defined:
            if not np.all(scanned[n] > 2.99e38):
                fail("uservector", f"node {n}: scan {scanned[n]} without a defined source", line)
            continue
        longest = max(defined, key=lambda v: np.linalg.norm(v))
        if np.max(np.abs(scanned[n] - longest)) > 1e-5 * max(1.0, float(np.max(np.abs(longest)))):
            fail("uservector", f"node {n}: scan {scanned[n]} != {longest}", line)
    for n in range(nodes):
        undefined = any(v[n, 0] > 2.99e38 for _, v in sources)
        if undefined:
            if not np.all(summed[n, :3] > 2.99e38):
                fail("uservector", f"node {n}: {summed[n, :3]} where a source is undefined", line)
            continue
        expected = f32_sum([[float(F(x * f)) for x in v[n]] for f, v in sources])
        if np.max(np.abs(summed[n, :3] - expected)) > 1e-4 * max(1.0, float(np.max(np.abs(expected)))):
            fail("uservector", f"node {n}: {summed[n, :3]} != {expected}", line)


def check_velocity_bands(words, line):
    nodes, bands = int(words[0]), int(words[1])
    at = 2
    maxima = np.zeros((bands, nodes, 3))
    for b in range(bands):
        count, factor = int(words[at]), F(words[at + 1])
        at += 2
        for _ in range(count):
            cx = int(words[at])
            n_values = nodes * 6 * (2 if cx else 1)
            values = np.array([float(F(v * factor)) for v in floats(words[at + 1:at + 1 + n_values])])
            at += 1 + n_values
            for n in range(nodes):
                for axis in range(3):
                    if cx:
                        # At the phase of its own absolute maximum the component is its magnitude.
                        re, im = values[12 * n + 2 * axis], values[12 * n + 2 * axis + 1]
                        v = float(np.hypot(re, im))
                    else:
                        v = values[6 * n + axis]
                    if abs(v) > abs(maxima[b, n, axis]):
                        maxima[b, n, axis] = v
    tip = np.array(floats(words[at:at + 3 * nodes])).reshape(nodes, 3)
    at += 3 * nodes
    normed = np.array(floats(words[at:at + 6 * nodes])).reshape(nodes, 6)
    overall = np.array(floats(words[at + 6 * nodes:at + 12 * nodes])).reshape(nodes, 6)
    expected = np.sqrt(0.5 * (maxima ** 2).sum(axis=0))
    tol = 1e-4 * max(1.0, float(np.max(expected)))
    if np.max(np.abs(normed[:, :3] - expected)) > tol:
        fail("velocitybands", f"normed off by {np.max(np.abs(normed[:, :3] - expected))}", line)
    for n in range(nodes):
        if tip[n, 0] > 2.99e38:
            if np.max(np.abs(overall[n, :3] - expected[n])) > tol:
                fail("velocitybands", f"node {n} without a tip vector: {overall[n, :3]} != {expected[n]}", line)
        elif np.max(np.abs(overall[n, :3] - (expected[n] + tip[n]))) > tol:
            fail("velocitybands", f"node {n}: {overall[n, :3]} != {expected[n] + tip[n]}", line)


def check_load_result(words, line):
    position, component, count = (int(w) for w in words[0:3])
    at = 3
    terms = []
    for _ in range(count):
        factor = F(words[at])
        if position == 3:
            nodes = int(words[at + 1])
            values = np.array([float(F(v * factor)) for v in floats(words[at + 2:at + 2 + 6 * nodes])])
            at += 2 + 6 * nodes
        else:
            _, values, at = read_element_source(words, at, 4)
        terms.append(np.array(values, dtype=np.float64).reshape(-1, 6))
    loaded = floats(words[at + 1:at + 1 + int(words[at])])
    total = f32_sum(terms)
    if position == 3:
        index = component - 40
        expected = np.linalg.norm(total[:, :3], axis=1) if index < 0 else total[:, index]
    else:
        # One value per element node, in the order the reader extrapolates them.
        expected = total[:, component - 6]
    expected = np.asarray(expected)
    if len(loaded) != len(expected):
        fail("loadresult", f"{len(loaded)} values loaded, {len(expected)} expected", line)
        return
    worst = float(np.max(np.abs(np.array(loaded) - expected)))
    if worst > 1e-4 * max(1.0, float(np.max(np.abs(expected)))):
        fail("loadresult", f"position {position} component {component}: off by {worst}", line)


def check_shell_srss(words, line):
    """SRSS of the shell stress parts 22 to 29 at the nodes of eight-node shells: per source the
    stresses at the element nodes, lower to upper surface, the complex one at the phase."""
    phase, count = F(words[0]), int(words[1])
    at = 2
    sources = []
    for _ in range(count):
        cx, values, at = read_element_source(words, at, 2)
        through = values.shape[1] // (8 * 6 * (2 if cx else 1))
        if cx:
            pairs = values.reshape(2, -1, 2)
            values = np.array([[float(F(re * np.cos(float(phase)) - im * np.sin(float(phase)))) for re, im in e]
                               for e in pairs])
        sources.append(values.reshape(2, through, 8, 6))
    scale = max(float(np.max(np.abs(v))) for v in sources)
    for _ in range(8):
        c, n = int(words[at]), int(words[at + 1])
        stored = floats(words[at + 2:at + 2 + n])
        at += 2 + n
        if n != 16:
            fail("shellsrss", f"component {c}: {n} values stored", line)
            continue
        for e in range(2):
            for k in range(8):
                point = NODE_ORDER[28][k]
                squares = 0.0
                for v in sources:
                    part = node_reference(c, sym(v[e, 0, point]), sym(v[e, -1, point]), 1, 0.0)
                    squares += part * part
                expected = np.sqrt(squares)
                got = stored[8 * e + k]
                if abs(got - expected) > 1e-4 * max(1.0, scale):
                    fail("shellsrss", f"component {c} element {e} node {k}: {got} != {expected}", line)


# --- shell listings of the program -------------------------------------------------------
# Shells whose stresses are known at every level through the thickness, written with hifmake
# and listed by yarro at every position, surface and ply; the listed values are compared with
# the ones the element's layers give. Plies are counted from the bottom, as "shell N" names
# them; surface upper is the top of the ply, lower its bottom. In-plane the values are
# constant, so every result point, element node, node and element average of a surface shows
# the surface's value.
SHELL_TYPES = {24: (4, 1), 28: (8, 1), 35: (8, 2), 29: (8, 2)}   # family type: nodes, plies
LAYERED = (29, 35)
STRESS_CODES = [1, 2, 4, 5, 6]          # XX YY XY XZ YZ: 5 and 6 are transverse shear
# The stored resultants of a layered shell in the family's codes, one for each R-STRESS
# component in listing order: NXX NXY NXZ NYY NYZ MXY MXX MYY.
FORCE_CODES = [1, 2, 3, 5, 6, 10, 11, 13]
THICKNESS = 0.25
GAUSS = 0.57735
QUAD8 = [(-1, -1), (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0)]
QUAD4 = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
CASES = {5: 0, 6: 1}   # result case number: its index in the values
COMPONENT_NAMES = {
    "G-STRESS": ["SIGXX", "SIGYY", "SIGZZ", "TAUXY", "TAUXZ", "TAUYZ", "VONMISES"],
    "D-STRESS": ["SIGMX", "SIGMY", "SIGBX", "SIGBY", "TAUMXY", "TAUBXY", "TAUBXZ", "TAUBYZ", "MVONMISES"],
    "R-STRESS": ["NXX", "NXY", "NXZ", "NYY", "NYZ", "MXY", "MXX", "MYY"],
}


def ply_levels(plies):
    """Thickness coordinates of the stored point levels: the bottom and top of each ply."""
    return [-1.0, 1.0] if plies == 1 else [-1.0, 0.0, 0.0, 1.0]


def level_stress(case, element, ply, top, code):
    """The stored value of a stress code at the bottom or top level of a ply: every case,
    element, ply, level and component its own (SIGXX of the first element -5 below, 15 above)."""
    lower = {1: -5.0, 2: 2.0, 4: 3.0, 5: 40.0, 6: -8.0}[code] + 100.0 * ply + 7.0 * (element - 1) + 1000.0 * case
    return lower + ({1: 20.0, 2: 6.0, 4: -4.0, 5: 10.0, 6: 3.0}[code] * (1 + ply) if top else 0.0)


def stored_resultant(case, element, component):
    return 11.0 * (component + 1) - 3.0 * element + 500.0 * case


def shell_fixture(types):
    lines = ["content results", "format database",
             "record 0 HIERARCH 1 : 0 100 0 2 0 0 1 2", "record 0 HIERARCH 2 : 0 21 1 1 0 1 0",
             f"record 2 GELTH 31 : 31 {THICKNESS}"]
    node = 0
    for index, etype in enumerate(types):
        element = index + 1
        nodes, plies = SHELL_TYPES[etype]
        connectivity = []
        for a, b in (QUAD4 if nodes == 4 else QUAD8):
            node += 1
            lines.append(f"record 2 GNODE {node} : {node} {node}")
            lines.append(f"record 2 GCOORD {node} : {node} {2.0 * index + (a + 1) / 2} {(b + 1) / 2} 0")
            connectivity.append(node)
        lines.append(f"record 2 GELMNT1 {element} : {element} {element} {etype} 0 " + " ".join(map(str, connectivity)))
        lines.append(f"record 2 GELREF1 {element} : 0 1 0 0 0 0 0 0 31 0 0 0")
        levels = ply_levels(plies)
        # Point coordinates: the levels (gamma), beta, alpha, then one (bottom, levels) pair a ply.
        pairs = " ".join(f"{bottom} 2" for bottom in (-1.0, 0.0)) if plies == 2 else ""
        lines.append(f"record 2 RDIELCOR {10 + element} : 0 0 " + " ".join(map(str, levels)) +
                     f" {-GAUSS} {GAUSS} {-GAUSS} {GAUSS} {pairs}")
        points = 4 * len(levels)
        entries = " ".join(f"{p + 1} 0.25 0.5 0.75" for p in range(points))
        lines.append(f"record 2 RDPOINTS 1 {element} : 0 0 {10 + element} {etype} {points} "
                     f"{len(levels) * 10000 + 202} 0 {plies} {entries}")
        if etype in LAYERED:
            # The resultants at one level of in-plane points, a point set of their own.
            lines.append(f"record 2 RDIELCOR {50 + element} : 0 0 0 {-GAUSS} {GAUSS} {-GAUSS} {GAUSS}")
            entries = " ".join(f"{p + 1} 0.25 0.5 0.75" for p in range(4))
            lines.append(f"record 2 RDPOINTS 2 {element} : 0 0 {50 + element} {etype} 4 10202 0 1 {entries}")
        for number, case in CASES.items():
            values = []
            for level, _ in enumerate(levels):
                for _point in range(4):
                    values += [level_stress(case, element, level // 2, level % 2 == 1, c) for c in STRESS_CODES]
            lines.append(f"record 2 RVSTRESS {case + 1} {element} : 0 {element} 1 1 " +
                         " ".join(f"{v:g}" for v in values))
            if etype in LAYERED:
                values = [stored_resultant(case, element, k) for _point in range(4) for k in range(8)]
                lines.append(f"record 2 RVFORCES {case + 1} {element} : 0 {element} 2 2 " +
                             " ".join(f"{v:g}" for v in values))
    lines += ["record 2 RDSTRESS 1 : 0 5 " + " ".join(map(str, STRESS_CODES)),
              "record 2 RDFORCES 2 : 0 8 " + " ".join(map(str, FORCE_CODES)),
              "record 2 RDNODRES 1 : 0 3 1 2 3"]
    for number, case in CASES.items():
        lines.append(f"record 2 RDRESREF {case + 1} : {case + 1} 1 {number} 0 0 1 2 1 1")
    return "\n".join(lines) + "\n"


def surface_stress(case, element, etype, ply, top, code, split):
    """A stress code at the bottom or top of a ply as the position reads it: the stored level,
    or the layer split's surface, where transverse shear is 0 at the element's outer faces."""
    plies = SHELL_TYPES[etype][1]
    outer = (ply == 0 and not top) or (ply == plies - 1 and top)
    if split and code in (5, 6) and outer:
        return 0.0
    return level_stress(case, element, ply, top, code)


def expected_shell_value(case, element, etype, position, attribute, name, surface, ply):
    """The value of a component at every point of one element, or None where it has none."""
    nodes, plies = SHELL_TYPES[etype]
    # Transverse shear is a result of the eight-node shells only.
    if ply >= plies or (nodes == 4 and name in ("TAUXZ", "TAUYZ", "TAUBXZ", "TAUBYZ", "NXZ", "NYZ")):
        return None
    split = position != "Resultpoints"
    if attribute == "R-STRESS":
        if etype in LAYERED:
            if position == "Nodes":
                return None
            return stored_resultant(case, element, COMPONENT_NAMES["R-STRESS"].index(name))
        if position in ("Resultpoints", "Surface resultpoints"):
            return None
    if attribute == "G-STRESS":
        top = surface == "upper"
        s = {c: surface_stress(case, element, etype, ply, top, c, split) for c in STRESS_CODES}
        tensor = [s[1], s[2], 0.0, s[4], s[5], s[6]]
        if name == "VONMISES":
            return von_mises(sym(tensor))
        return tensor[COMPONENT_NAMES["G-STRESS"].index(name)]
    # The two points of the ply: its bottom and top; transverse shear from the stored bottom
    # level, read unsplit at every position.
    lo = {c: surface_stress(case, element, etype, ply, False, c, split) for c in STRESS_CODES}
    up = {c: surface_stress(case, element, etype, ply, True, c, split) for c in STRESS_CODES}
    shear = 1.0 if plies > 1 else 1.5
    d = {"SIGMX": (up[1] + lo[1]) / 2, "SIGMY": (up[2] + lo[2]) / 2, "SIGBX": (up[1] - lo[1]) / 2,
         "SIGBY": (up[2] - lo[2]) / 2, "TAUMXY": (up[4] + lo[4]) / 2, "TAUBXY": (up[4] - lo[4]) / 2,
         "TAUBXZ": shear * level_stress(case, element, ply, False, 5),
         "TAUBYZ": shear * level_stress(case, element, ply, False, 6)}
    d["MVONMISES"] = von_mises(np.array([[d["SIGMX"], d["TAUMXY"], 0.0], [d["TAUMXY"], d["SIGMY"], 0.0],
                                         [0.0, 0.0, 0.0]]))
    if attribute == "D-STRESS":
        return d[name]
    t = THICKNESS
    return {"NXX": t * d["SIGMX"], "NYY": t * d["SIGMY"], "NXY": t * d["TAUMXY"],
            "NXZ": t * d["TAUBXZ"] * 2 / 3, "NYZ": t * d["TAUBYZ"] * 2 / 3,
            "MXX": t * t * d["SIGBX"] / 6, "MYY": t * t * d["SIGBY"] / 6, "MXY": t * t * d["TAUBXY"] / 6}[name]


def number_or_none(word):
    return None if word in ("N/A", "Undefined") else float(word)


def parse_listing(text):
    """(component names, {item number: [values of each component line]}) of a listing of one
    component or of all, whose item groups are then closed by blank lines. A value line is a list
    of values, None for "N/A"; an item missing from the listing has no values."""
    lines = text.split("\n")
    head = next(i for i, line in enumerate(lines) if line.startswith("Superelement"))
    start = next(i for i, line in enumerate(lines) if line.startswith("Attribute")) + 1
    names = [line.strip() for line in lines[start:head] if line.strip() and not line.startswith("Shell surface")]
    items, group = {}, []
    for line in lines[head + 2:] + [""]:
        # A line of blanks is a value line without values (a component the element does not
        # carry); only an empty line closes an item, or each line when one component is listed.
        if line:
            group.append(line.split())
            if len(names) > 1:
                continue
        if not group:
            continue
        # Every line of an item after its first holds values only, unless it repeats the item's
        # name and number as the node listing's "Undefined" lines do.
        first = group[0]
        items[int(first[1])] = [[None] if "possible" in words else
                                [number_or_none(w) for w in (words[2:] if words[:1] == first[:1] else words)]
                                for words in group]
        group = []
    return names, items


def close(listed, expected):
    return abs(listed - expected) <= 2e-5 * max(1.0, abs(expected)) + 1e-4


def check_shell_listing(tag, types, text, case, position, attribute, surface, ply):
    try:
        names, items = parse_listing(text)
    except (StopIteration, ValueError, IndexError) as error:
        fail(tag, f"listing not read: {error}", text[:2000])
        return
    counts[tag] = counts.get(tag, 0) + 1
    nodes_before = 0
    for index, etype in enumerate(types):
        element = index + 1
        nodes = SHELL_TYPES[etype][0]
        expected = [expected_shell_value(case, element, etype, position, attribute, name, surface, ply)
                    for name in names]
        if position == "Nodes":
            listed = [[items.get(nodes_before + n + 1, [[None]] * len(names))[k][0] for n in range(nodes)]
                      for k in range(len(names))]
            points = nodes
        else:
            lines = items.get(element)
            points = 1 if position == "Element average" else (4 if "points" in position else nodes)
            listed = lines if lines else [[None] * points for _ in names]
        nodes_before += nodes
        for k, name in enumerate(names):
            values = (listed[k] if k < len(listed) else []) or [None] * points
            where = f"case {case} {position} {attribute} {name} shell {surface} {ply + 1} element {element} (type {etype})"
            if len(values) != points:
                fail(tag, f"{where}: {len(values)} values listed for {points} points", "")
                continue
            for p, value in enumerate(values):
                if (value is None) != (expected[k] is None) or (value is not None and not close(value, expected[k])):
                    fail(tag, f"{where} point {p + 1}: {value} listed, {expected[k]} expected", "")


# What the shells offer at each position: R-STRESS at result points only from the stored
# resultants of layered shells, at nodes only from the stresses of the others.
SHELL_LISTINGS = [
    ("Resultpoints", "G-STRESS"), ("Resultpoints", "R-STRESS"),
    ("Surface resultpoints", "G-STRESS"), ("Surface resultpoints", "D-STRESS"),
    ("Elements", "G-STRESS"), ("Elements", "D-STRESS"), ("Elements", "R-STRESS"),
    ("Nodes", "G-STRESS"), ("Nodes", "D-STRESS"), ("Nodes", "R-STRESS"),
    ("Element average", "G-STRESS"), ("Element average", "D-STRESS"), ("Element average", "R-STRESS"),
]


def offered(types, position, attribute):
    if attribute != "R-STRESS":
        return True
    if position == "Resultpoints":
        return any(t in LAYERED for t in types)
    return position != "Nodes" or any(t not in LAYERED for t in types)


def check_shell_listings(yarro, hifmake):
    """Each set of shells in a model of its own: four kinds side by side, and a layered shell
    alone, whose listings at element nodes and nodes are a single element's."""
    yarro, hifmake = os.path.abspath(yarro), os.path.abspath(hifmake)
    for types in ([24, 28, 35, 29], [35], [29]):
        tag = "shelllisting " + "+".join(map(str, types))
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "shells.txt"), "w") as out:
                out.write(shell_fixture(types))
            made = subprocess.run([hifmake, "shells.txt", "shells.hin"], cwd=folder, capture_output=True, text=True)
            if made.returncode != 0:
                fail(tag, f"hifmake: {made.stderr}", "")
                continue
            commands, listings = ["open hin shells.hin", "model select R100"], []
            for number, case in CASES.items():
                commands.append(f"result selectcase 1 {number} 1")
                for position, attribute in SHELL_LISTINGS:
                    if not offered(types, position, attribute):
                        continue
                    commands.append(f'result select "{position}" {attribute} {COMPONENT_NAMES[attribute][0]}')
                    for surface in ("upper", "lower"):
                        for ply in (0, 1):
                            commands.append(f"shell {surface} {ply + 1}")
                            # The component shown, and every component of the attribute.
                            for every in ("", " components"):
                                name = f"l{len(listings)}.txt"
                                commands.append(f"result save {name}{every}")
                                listings.append((name, case, position, attribute, surface, ply))
            with open(os.path.join(folder, "listings.cmd"), "w") as out:
                out.write("\n".join(commands) + "\n")
            run = subprocess.run([yarro, "-command-file=listings.cmd", "-forced-exit"], cwd=folder,
                                 capture_output=True, text=True, timeout=600)
            if run.returncode != 0:
                fail(tag, f"yarro ended with {run.returncode}", run.stdout[-3000:] + run.stderr[-3000:])
            for name, case, position, attribute, surface, ply in listings:
                path = os.path.join(folder, name)
                if not os.path.exists(path):
                    fail(tag, f"no listing of case {case} {position} {attribute} shell {surface} {ply + 1}", "")
                    continue
                with open(path) as listing:
                    check_shell_listing(tag, types, listing.read(), case, position, attribute, surface, ply)


CHECKS = {
    "complex": check_complex,
    "tensor": check_tensor,
    "transform": check_transform,
    "tensorscan": check_tensor_scan,
    "nodal": check_nodal,
    "extremesum": check_extreme_sum,
    "rotate": check_rotate,
    "toreal": check_to_real,
    "srss": check_srss,
    "elementnodes": check_element_nodes,
    "decomposed": check_decomposed,
    "pointphases": check_point_phases,
    "average": check_average,
    "usersum": check_user_sum,
    "userscan": check_user_scan,
    "usersumelement": check_user_sum_element,
    "userscanelement": check_user_scan_element,
    "complexelement": check_complex_element,
    "uservector": check_user_vector,
    "velocitybands": check_velocity_bands,
    "loadresult": check_load_result,
    "shellsrss": check_shell_srss,
}


def report():
    for tag, count in sorted(counts.items()):
        print(f"{tag}: {count} cases")
    for failure in failures[:50]:
        print("FAIL", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--listings":
        check_shell_listings(sys.argv[2], sys.argv[3])
        import listing_positions   # it takes the references above from this file
        counts["positionlisting"] = listing_positions.check(sys.argv[2], sys.argv[3], fail)
        return report()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    output = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        words = line.split()
        if not words:
            continue
        check = CHECKS.get(words[0])
        if check is None:
            fail("driver", "unknown case", line)
            continue
        counts[words[0]] = counts.get(words[0], 0) + 1
        check(words[1:], line)
    for tag in CHECKS:
        if tag not in counts:
            failures.append(f"{tag}: the driver printed no case")
    return report()


if __name__ == "__main__":
    sys.exit(main())
