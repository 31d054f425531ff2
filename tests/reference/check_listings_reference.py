#!/usr/bin/env python3
"""Yarro's listed values against numpy, through the programs a user runs.

usage: check_listings_reference.py BUILD

Writes interface-file listings whose values follow closed formulas, makes them into files with
BUILD/bin/hifmake, runs BUILD/bin/yarro on command files (`-command-file=F -forced-exit`, no
display), reads the listings that `result save` wrote and compares every value with one
computed here with numpy. Prints one line per failing value; exits 1 on any failure.

- Beam stresses: two- and three-node beams with one section, another section and tapered
  sections (one per node); every B-STRESS component at every result point is the force there
  divided by the value of the section of the point's nearest node, and at the element nodes the
  extrapolated force divided by the node's section; no warning of missing beam data; the same
  shown in inches and pounds-force, a stress's factor F / L^2.
- Complex shells under `evaluation max`: every D-STRESS component at the result points and the
  element nodes is the largest value over the phase of the decomposed complex value (its
  magnitude), the membrane von Mises the largest over the phase grid of the scan.
- Element-axis rotation: shell stresses, with and without coordinate systems of their own in
  the file, turned by `result rotangle` (radians) and `result rotsetyaxis`, at the result
  points and the element nodes.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

F = np.float32
PI = F(3.1415927)
TWO_PI = F(PI + PI)
G = 0.57735
failures = []
checked = {}


def fail(tag, message):
    failures.append(f"{tag}: {message}")


def count(tag, n=1):
    checked[tag] = checked.get(tag, 0) + n


# --- running the programs -------------------------------------------------------------------
class Programs:
    def __init__(self, build, folder):
        self.bin = os.path.join(build, 'bin')
        self.folder = folder
        self.env = dict(os.environ, HOME=folder, QT_QPA_PLATFORM='offscreen')
        self.env.pop('DISPLAY', None)
        self.env.pop('WAYLAND_DISPLAY', None)

    def hifmake(self, name, records):
        with open(os.path.join(self.folder, name + '.txt'), 'w') as listing:
            listing.write('\n'.join(records) + '\n')
        run = subprocess.run([os.path.join(self.bin, 'hifmake'), name + '.txt', name + '.hin'], cwd=self.folder,
                             env=self.env, capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            raise RuntimeError(f"hifmake {name}: {run.stderr}")

    def yarro(self, name, commands):
        with open(os.path.join(self.folder, name + '.jnl'), 'w') as jnl:
            jnl.write('\n'.join(commands) + '\n')
        run = subprocess.run([os.path.join(self.bin, 'yarro'), f'-command-file={name}.jnl', '-forced-exit'],
                             cwd=self.folder, env=self.env, capture_output=True, text=True, timeout=120,
                             stdin=subprocess.DEVNULL)
        output = run.stdout + run.stderr
        if run.returncode != 0 or 'rror' in output:
            fail(name, f"yarro ended with {run.returncode}:\n{output}")
        return output

    def listing(self, name):
        """{element: rows} of a saved listing: row r holds the values of component r (then the
        coordinates) at the element's points or nodes; None where no number stands."""
        blocks, current = {}, None
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            fail(name, "no listing written")
            return blocks
        with open(path) as text:
            lines = text.read().splitlines()
        start = next((i for i, line in enumerate(lines) if line.startswith('=====')), len(lines))
        for line in lines[start + 1:]:
            words = line.split()
            if not line:
                current = None
                continue
            if not words:
                # A row of the component list with nothing to show (a complex part's blank).
                if current is not None:
                    current.append([])
                continue
            if number(words[0]) is None and words[0] not in ('N/A', 'Undefined'):
                # An element's first row: its superelement and number, then values.
                current = blocks.setdefault(int(words[1]), [])
                words = words[2:]
            elif current is None:
                continue
            current.append([number(w) for w in words])
        return blocks


def number(word):
    try:
        return float(word)
    except ValueError:
        return None


def compare(tag, got, expected, where, relative=2e-5, absolute=1e-5):
    count(tag)
    if got is None or abs(got - expected) > relative * abs(expected) + absolute:
        fail(tag, f"{where}: listed {got}, expected {expected}")


def header():
    return ['content results', 'format database', 'record 0 HIERARCH 1 : 0 100 0 2 0 0 1 2',
            'record 0 HIERARCH 2 : 0 21 1 1 0 1 0']


def node_records(coordinates):
    records = []
    for n, (x, y, z) in enumerate(coordinates, 1):
        records += [f'record 2 GNODE {n} : {n} {n}', f'record 2 GCOORD {n} : {n} {x} {y} {z}']
    return records


def words(values):
    return ' '.join(repr(float(v)) for v in values)


# --- beams ----------------------------------------------------------------------------------
# Section values (words 4 and 9 to 13 of GBEAMG): area, torsion, the two bending moduli of
# SIGBYX and SIGBZX (also the moduli of SIGBYX2, SIGBZX2), the two shear areas.
SECTIONS = {11: [2, 3, 5, 7, 11, 13], 12: [4, 6, 10, 14, 22, 26], 13: [8, 9, 20, 21, 33, 39]}
# B-STRESS components in listing order: the force code (index in N N N M M M) and the section
# value index of each.
B_STRESS = [(0, 0), (4, 2), (5, 3), (3, 1), (1, 4), (2, 5), (4, 2), (5, 3)]
# Elements: family type, nodes, section per local node, natural x of the result points.
BEAMS = [(15, [1, 2], [11, 11], [-G, G]),
         (15, [2, 3], [12, 12], [-G, G]),
         (15, [3, 4], [11, 12], [-G, G]),          # tapered
         (22, [4, 5, 6], [11, 12, 13], [-G, G]),   # three nodes, two points
         (22, [6, 7, 8], [13, 11, 12], [-0.774597, 0.0, 0.774597])]
BEAM_NODE_X = {15: [-1.0, 1.0], 22: [-1.0, 0.0, 1.0]}


def beam_force(e, p, code, case):
    return case * (10.0 * e + 3.0 * code + 1.5 * p + 1.0) * (1 if code % 2 == 0 else -1)


def nearest_node(x, xs):
    distances = [abs(x - n) for n in xs]
    best = min(distances)
    # A tie goes to the node nearer the middle.
    return min((i for i, d in enumerate(distances) if d == best), key=lambda i: abs(xs[i]))


def check_beams(programs):
    records = header() + node_records([(0.5 * n, 0, 0) for n in range(8)])
    for e, (family, nodes, sections, _) in enumerate(BEAMS, 1):
        records.append(f'record 2 GELMNT1 {e} : {e} {e} {family} 0 ' + ' '.join(map(str, nodes)))
        # Geometry by node: -1 in the element's word, the nodes' references after word 13.
        records.append(f'record 2 GELREF1 {e} : 0 1 0 0 0 0 0 0 -1 0 0 0 ' + ' '.join(map(str, sections)))
    for ref, (area, torsion, w1, w2, s1, s2) in SECTIONS.items():
        records.append(f'record 2 GBEAMG {ref} : 0 0 {area} 0 0 0 0 {torsion} {w1} {w2} {s1} {s2}')
    for e, (family, _, _, xs) in enumerate(BEAMS, 1):
        records.append(f'record 2 RDIELCOR {e} : 0 0 0 0 ' + words(xs))
        entries = ' '.join(f'{p} 0 0 0' for p in range(1, len(xs) + 1))
        records.append(f'record 2 RDPOINTS 1 {e} : 0 0 {e} {family} {len(xs)} {10100 + len(xs)} 0 1 {entries}')
    records.append('record 2 RDFORCES 1 : 0 6 1 2 3 10 11 12')
    for case in (1, 2):
        records.append(f'record 2 RDRESREF {case} : {case} 1 {4 + case} 0 0 1 2 1 1')
        for e, (_, _, _, xs) in enumerate(BEAMS, 1):
            forces = [beam_force(e, p, code, case) for p in range(len(xs)) for code in range(6)]
            records.append(f'record 2 RVFORCES {case} {e} : 0 {e} 1 1 ' + words(forces))
    programs.hifmake('beams', records)
    # Shown in inches and pounds-force, every beam stress is the force over the section value
    # times F / L^2: the forces and moments take F and F L, the area and shear areas L^2, the
    # moduli L^3 (the factors are the float ones the program holds).
    inches = float(F(1 / 0.0254))
    pounds = float(F(1 / 4.44822161526))
    for run, conversion, factor in (('beams', [], 1.0),
                                    ('beams_inches', ['model unitconversion on m in N lbf'],
                                     pounds / (inches * inches))):
        check_beam_run(programs, run, conversion, factor)


def check_beam_run(programs, run, conversion, factor):
    commands = conversion + ['open hin beams.hin', 'model select R100']
    for case in (1, 2):
        commands += [f'result selectcase 1 {4 + case} 1',
                     'result select Resultpoints B-STRESS SIGXX', f'result save {run}_points_{case}.txt components',
                     'result select Elements B-STRESS SIGXX', f'result save {run}_nodes_{case}.txt components']
    output = programs.yarro(run, commands)
    count('beam warnings')
    if 'Insufficient beam data' in output:
        fail('beam warnings', f'{run}: a beam with its sections was said to lack beam data')
    for case in (1, 2):
        points = programs.listing(f'{run}_points_{case}.txt')
        nodes = programs.listing(f'{run}_nodes_{case}.txt')
        for e, (family, _, sections, xs) in enumerate(BEAMS, 1):
            node_x = BEAM_NODE_X[family]
            for k, (code, divisor) in enumerate(B_STRESS):
                for p, x in enumerate(xs):
                    section = SECTIONS[sections[nearest_node(x, node_x)]]
                    expected = beam_force(e, p, code, case) / section[divisor] * factor
                    got = value_at(points, e, k, p)
                    compare('beam points', got, expected, f'{run} case {case} element {e} component {k} point {p}',
                            absolute=1e-5 * factor)
                if family != 15:
                    continue
                # At the nodes: the line through the two points' forces, divided by the node's section.
                f0, f1 = (beam_force(e, p, code, case) for p in (0, 1))
                for n, x in enumerate(node_x):
                    force = f0 + (f1 - f0) * (x - xs[0]) / (xs[1] - xs[0])
                    compare('beam nodes', value_at(nodes, e, k, n), force / SECTIONS[sections[n]][divisor] * factor,
                            f'{run} case {case} element {e} component {k} node {n}', relative=1e-4,
                            absolute=1e-5 * factor)


def value_at(listing, element, row, column):
    rows = listing.get(element, [])
    if row >= len(rows) or column >= len(rows[row]):
        return None
    return rows[row][column]


# --- shells ---------------------------------------------------------------------------------
# Two four-node shells (type 5) and one eight-node shell (type 28) side by side in the plane
# z 0, 2 x 2 x 2 result points each. Element 1 has no coordinate system of its own in the file
# (its values are in the global axes), elements 2 and 3 one system each.
QUAD_NODES = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
QUAD8_NODES = QUAD_NODES + [(0, -1), (1, 0), (0, 1), (-1, 0)]
POINTS = [(-G, -G), (G, -G), (-G, G), (G, G)]   # in-plane points, the first local coordinate fastest
# The eight-node shell's nodes go corner, mid-side, corner, ... as its type numbers them.
SHELLS = [(5, [1, 2, 5, 4], 0), (5, [2, 3, 6, 5], 1), (28, [3, 9, 7, 10, 8, 11, 6, 12], 1)]


def shell_records():
    """The shells' geometry, result points and stress components; the values come per case."""
    coordinates = [(x, y, 0) for y in (0, 1) for x in (0, 1, 2)] + [(3, 0, 0), (3, 1, 0)]
    coordinates += [(2.5, 0, 0), (3, 0.5, 0), (2.5, 1, 0), (2, 0.5, 0)]
    records = header() + node_records(coordinates)
    for e, (family, nodes, systems) in enumerate(SHELLS, 1):
        records.append(f'record 2 GELMNT1 {e} : {e} {e} {family} 0 ' + ' '.join(map(str, nodes)))
        records.append(f'record 2 GELREF1 {e} : 0 1 0 0 0 0 0 0 0 0 0 0')
        entries = ' '.join(f'{p} 0 0 0' for p in range(1, 9))
        matrices = ' 1 0 0 0 1 0 0 0 1' * systems
        records.append(f'record 2 RDPOINTS 1 {e} : 0 0 7 {family} 8 20202 {systems} 1 {entries}{matrices}')
    records.append(f'record 2 RDIELCOR 7 : 0 0 {-G} {G} {-G} {G} {-G} {G}')
    records.append('record 2 RDSTRESS 1 : 0 6 1 2 3 4 5 6')
    return records


def shell_values(field, e):
    """The values of element e's record, level by level, point by point: field(element, level,
    point, code) gives a value, or a (real, imaginary) pair for a complex case."""
    values = []
    for level in (0, 1):
        for p in range(4):
            for code in range(6):
                v = field(e, level, p, code)
                values += list(v) if isinstance(v, tuple) else [v]
    return values


def bilinear(coefficients, x, y):
    a, b, c, d = coefficients
    return a + b * x + c * y + d * x * y


def node_coordinates(e):
    return QUAD8_NODES if SHELLS[e - 1][0] == 28 else QUAD_NODES


# Complex shells: each (element, level, code, part) a bilinear field over the element.
RNG = np.random.default_rng(165)
COMPLEX = {(case, e, level, code, part): RNG.uniform(-20, 20, 4).round(3)
           for case in (1, 2) for e in (1, 2, 3) for level in (0, 1) for code in range(6) for part in (0, 1)}
FINE_PHASES = np.linspace(0.0, 2 * np.pi, 7201)
# D-STRESS components: membrane (+) or bending (-) part of a stress code.
D_STRESS = {'SIGMX': (0, 1), 'SIGMY': (1, 1), 'SIGBX': (0, -1), 'SIGBY': (1, -1), 'TAUMXY': (3, 1),
            'TAUBXY': (3, -1)}


def complex_at(case, e, level, code, x, y):
    return complex(bilinear(COMPLEX[case, e, level, code, 0], x, y), bilinear(COMPLEX[case, e, level, code, 1], x, y))


def scan_grid(step):
    phases, phase = [F(0)], F(0)
    while float(phase) + float(step) <= float(TWO_PI):
        phase = F(phase + step)
        phases.append(phase)
    return phases


def membrane_von_mises_max(lower, upper):
    """Largest membrane von Mises over the scan's phases (10 degrees) of the decomposed state."""
    best = None
    for phase in scan_grid(F(PI * F(0.0555555559694767))):
        turn = complex(np.cos(float(phase)), np.sin(float(phase)))
        mx, my, mxy = (((upper[c] + lower[c]) / 2 * turn).real for c in (0, 1, 3))
        value = np.sqrt(mx * mx + my * my - mx * my + 3 * mxy * mxy)
        best = value if best is None else max(best, value)
    return best


def check_complex_shells(programs):
    records = shell_records()
    for case in (1, 2):
        records.append(f'record 2 RDRESREF {case} : {case} 1 {4 + case} 0 1 1 2 1 1')
        for e in (1, 2, 3):
            def field(e, level, p, code, case=case):
                z = complex_at(case, e, level, code, *POINTS[p])
                return (z.real, z.imag)
            records.append(f'record 2 RVSTRESS {case} {e} : 0 {e} 1 1 ' + words(shell_values(field, e)))
    programs.hifmake('complex', records)
    commands = ['open hin complex.hin', 'model select R100']
    names = list(D_STRESS) + ['MVONMISES']
    for case in (1, 2):
        commands += [f'result selectcase 1 {4 + case} 1', 'result select Resultpoints D-STRESS SIGMX',
                     'evaluation max']
        for position, kind in (('Resultpoints', 'points'), ('Elements', 'nodes')):
            for name in names:
                commands += [f'result select {position} D-STRESS {name}', f'result save dmax_{kind}_{name}_{case}.txt']
    programs.yarro('complex', commands)
    for case in (1, 2):
        for kind, positions in (('points', None), ('nodes', True)):
            listings = {name: programs.listing(f'dmax_{kind}_{name}_{case}.txt') for name in names}
            # The eight-node shell's decomposed stresses at its nodes come from the surfaces at
            # the thickness coordinates -1 and 1 of the line through its two levels (at -G and
            # G): its bending part there is the line's slope.
            for e in (1, 2, 3):
                at = node_coordinates(e) if positions else POINTS
                bending = 1.0 / G if SHELLS[e - 1][0] == 28 and positions else 1.0
                for p, (x, y) in enumerate(at):
                    lower = [complex_at(case, e, 0, c, x, y) for c in range(6)]
                    upper = [complex_at(case, e, 1, c, x, y) for c in range(6)]
                    for name, (code, sign) in D_STRESS.items():
                        decomposed = (upper[code] + sign * lower[code]) / 2 * (bending if sign < 0 else 1.0)
                        # The largest value over the phase (the value at phase t being the real
                        # part of z e^(i t)), on a grid of a twentieth of a degree.
                        expected = np.max((decomposed * np.exp(1j * FINE_PHASES)).real)
                        got = value_at(listings[name], e, 0, p)
                        where = f'case {case} {kind} element {e} {name} at {p}'
                        compare('D-STRESS max', got, expected, where, relative=1e-4)
                        # A harmonic value never exceeds its magnitude.
                        count('D-STRESS max within the magnitude')
                        if got is not None and got > abs(decomposed) * (1 + 1e-5) + 1e-5:
                            fail('D-STRESS max within the magnitude', f'{where}: {got} above {abs(decomposed)}')
                    compare('MVONMISES max', value_at(listings['MVONMISES'], e, 0, p),
                            membrane_von_mises_max(lower, upper),
                            f'case {case} {kind} element {e} at {p}', relative=1e-4)


# Real shells for the rotation: in-plane stresses constant through the thickness, bilinear
# over the element; the transverse shears along.
REAL = {(e, code): RNG.uniform(-50, 50, 4).round(2) for e in (1, 2, 3) for code in range(6)}


def stress_at(e, x, y):
    xx, yy, zz, xy, yz, zx = (bilinear(REAL[e, c], x, y) for c in range(6))
    return np.array([[xx, xy, zx], [xy, yy, yz], [zx, yz, zz]])


def in_axes_turned_by(tensor, angle):
    """The tensor in the axes turned by the angle about the normal: x' = (cos, sin, 0)."""
    c, s = np.cos(angle), np.sin(angle)
    q = np.array([[c, -s, 0.0], [s, c, 0.0], [0.0, 0.0, 1.0]])
    return q.T @ tensor @ q


def check_rotation(programs):
    records = shell_records()
    records.append('record 2 RDRESREF 1 : 1 1 5 0 0 1 2 1 1')
    for e in (1, 2, 3):
        field = lambda e, level, p, code: float(stress_at(e, *POINTS[p])[[0, 1, 2, 0, 1, 2][code],
                                                                          [0, 1, 2, 1, 2, 0][code]])
        records.append(f'record 2 RVSTRESS 1 {e} : 0 {e} 1 1 ' + words(shell_values(field, e)))
    programs.hifmake('rotation', records)
    # (command, angle of the new x axis from the old one)
    turns = [('result rotangle 1.0471976', float(F(1.0471976))), ('result rotangle 1.5707963', float(F(1.5707963))),
             ('result rotsetyaxis 1 0 0', -np.pi / 2), ('result rotsetxaxis 1 1 0', np.pi / 4),
             ('result rotclear', 0.0)]
    commands = ['open hin rotation.hin', 'model select R100', 'result selectcase 1 5 1']
    for position in ('Resultpoints', 'Elements'):
        commands.append(f'result select {position} G-STRESS SIGXX')
        for t, (command, _) in enumerate(turns):
            commands += [command, f'result save turned_{position}_{t}.txt components']
    output = programs.yarro('rotation', commands)
    count('rotation echo')
    if 'Rotating element axis around the surface normal 60.000000 degrees' not in output:
        fail('rotation echo', 'result rotangle 1.0471976 is not reported as 60 degrees')
    for position in ('Resultpoints', 'Elements'):
        for t, (command, angle) in enumerate(turns):
            listing = programs.listing(f'turned_{position}_{t}.txt')
            for e in (1, 2, 3):
                at = POINTS if position == 'Resultpoints' else node_coordinates(e)
                for p, (x, y) in enumerate(at):
                    turned = in_axes_turned_by(stress_at(e, x, y), angle)
                    for k, (i, j) in enumerate([(0, 0), (1, 1), (0, 1)]):   # SIGXX, SIGYY, TAUXY
                        compare('rotation', value_at(listing, e, k, p), turned[i, j],
                                f'{command} {position} element {e} component {k} at {p}', relative=1e-4,
                                absolute=1e-3)


def main():
    build = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp(prefix='listings-reference-')
    try:
        programs = Programs(build, folder)
        for check in (check_beams, check_complex_shells, check_rotation):
            check(programs)
    finally:
        if not os.environ.get('KEEP_LISTINGS'):
            shutil.rmtree(folder, ignore_errors=True)
    for tag in sorted(checked):
        print(f"{tag}: {checked[tag]} values")
    for line in failures[:60]:
        print("FAIL " + line)
    print(f"{len(failures)} failures")
    return 1 if failures or not checked else 0


if __name__ == '__main__':
    sys.exit(main())
