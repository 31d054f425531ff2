"""Yarro's listings at element averages and nodes, of database cases and of combinations and
scans made at the nodes, against numpy; for check_results_reference.py --listings.

check(yarro, hifmake, fail) writes an interface file with hifmake, runs the program on command
files as a user does (batch runs, each in a folder of its own), reads back the listings it saves
and calls fail(tag, message, text) for every value that differs.

The model: two hexahedra side by side, two four-node shells and two eight-node shells (each pair
sharing an edge), one material, in two result cases. The stresses at the 2 x 2 x 2 result points
of every element follow a field of the element's natural coordinates,
    a0 + a1 xi + a2 eta + a3 zeta + a4 xi eta   (per element, case and component),
which the extrapolation to the nodes reproduces: the value at an element node is the field
there, the element average the mean over its nodes, a node's value the evaluation of the mean
tensor of its elements. Shells are checked at their upper and lower surface (thickness
coordinate 1 and -1) and through their membrane parts.
"""
import os
import shutil
import struct
import subprocess
import tempfile

import numpy as np

from check_results_reference import close, parse_listing, principal, sym, von_mises

G = 0.57735   # the natural coordinate of the result points

HEX, QUAD4, QUAD8 = 21, 24, 28
# Natural coordinates of each type's nodes in connectivity order.
NODES = {
    HEX: [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1), (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)],
    QUAD4: [(-1, -1), (1, -1), (1, 1), (-1, 1)],
    QUAD8: [(-1, -1), (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0)],
}
# Elements 1 to 6: type, the corner (x, z) of the unit square or cube they stand on.
ELEMENTS = [(HEX, 0, 0), (HEX, 1, 0), (QUAD4, 0, 3), (QUAD4, 1, 3), (QUAD8, 0, 6), (QUAD8, 1, 6)]
SOLIDS = [1, 2]
SHELLS = [3, 4, 5, 6]
CASES = (1, 2)

# --- the model and its fields -------------------------------------------------------------
class Model:
    def __init__(self, seed):
        rng = np.random.default_rng(seed)
        self.node_number = {}   # global position (doubled, as integers) -> node number
        self.connectivity = {}  # element -> node numbers in connectivity order
        for e, (kind, x0, z0) in enumerate(ELEMENTS, 1):
            numbers = []
            for nat in NODES[kind]:
                x = 2 * x0 + (nat[0] + 1)
                y = nat[1] + 1
                z = 2 * z0 + (nat[2] + 1 if kind == HEX else 0)
                numbers.append(self.node_number.setdefault((x, y, z), len(self.node_number) + 1))
            self.connectivity[e] = numbers
        # field[case][element]: 6 components x 5 coefficients, two decimals.
        self.field = {c: {e: np.round(rng.uniform(-60, 60, (6, 5)), 2) for e in self.connectivity} for c in CASES}

    def value(self, case, element, nat):
        """The six stresses (XX, YY, ZZ, XY, XZ, YZ) of the field at natural coordinates."""
        xi, eta, zeta = (tuple(nat) + (0.0,))[:3]
        basis = np.array([1.0, xi, eta, zeta, xi * eta])
        return self.field[case][element] @ basis

    def listing(self):
        """The interface file as hifmake reads it."""
        lines = ["content results", "format database",
                 "record 0 HIERARCH 1 : 0 100 0 2 0 0 1 2", "record 0 HIERARCH 2 : 0 21 1 1 0 1 0"]
        for (x, y, z), n in sorted(self.node_number.items(), key=lambda item: item[1]):
            lines += [f"record 2 GNODE {n} : {n} {n}", f"record 2 GCOORD {n} : {n} {x / 2} {y / 2} {z / 2}"]
        for e, (kind, _, _) in enumerate(ELEMENTS, 1):
            lines.append(f"record 2 GELMNT1 {e} : {e} {e} {kind} 0 " + " ".join(map(str, self.connectivity[e])))
            lines.append(f"record 2 GELREF1 {e} : 0 1 0 0 0 0 0 0 0 0 0 0")
        lines.append(f"record 2 RDIELCOR 7 : 0 0 {-G} {G} {-G} {G} {-G} {G}")
        points = " ".join(f"{p} 0.25 0.5 0.75" for p in range(1, 9))
        for e, (kind, _, _) in enumerate(ELEMENTS, 1):
            lines.append(f"record 2 RDPOINTS 1 {e} : 0 0 7 {kind} 8 20202 0 1 {points}")
        lines.append("record 2 RDSTRESS 1 : 0 6 1 2 3 4 5 6")
        for c in CASES:
            lines.append(f"record 2 RDRESREF {c} : {c} 1 {c} 0 0 1 2 1 1")
            for e in self.connectivity:
                values = []
                # Points with xi fastest, then eta, then zeta (through the thickness of shells).
                for zeta in (-G, G):
                    for eta in (-G, G):
                        for xi in (-G, G):
                            values += list(self.value(c, e, (xi, eta, zeta)))
                lines.append(f"record 2 RVSTRESS {c} {e} : 0 {e} 1 1 " + " ".join(f"{v:.9g}" for v in values))
        return "\n".join(lines) + "\n"

    # The tensors the program works from, case by case; `weights` combines cases. A shell's is
    # that of its upper or lower surface, or (surface None) its membrane part, the mean of both.
    def node_tensor(self, weights, element, k, surface=None):
        kind = ELEMENTS[element - 1][0]
        nat = NODES[kind][k]
        if kind == HEX:
            return sum(w * self.value(c, element, nat) for c, w in weights.items())
        if surface is not None:
            zeta = 1 if surface == "upper" else -1
            return sum(w * self.value(c, element, nat + (zeta,)) for c, w in weights.items())
        return sum(w * 0.5 * (self.value(c, element, nat + (-1,)) + self.value(c, element, nat + (1,)))
                   for c, w in weights.items())

    def element_average(self, weights, element, surface=None):
        count = len(self.connectivity[element])
        return sum(self.node_tensor(weights, element, k, surface) for k in range(count)) / count

    def node_average(self, weights, node, surface=None):
        tensors = [self.node_tensor(weights, e, k, surface) for e, numbers in self.connectivity.items()
                   for k, n in enumerate(numbers) if n == node]
        return sum(tensors) / len(tensors)

    def nodes_of(self, elements):
        return sorted({n for e in elements for n in self.connectivity[e]})


# --- what a component is of a tensor ------------------------------------------------------
def g_stress(component):
    index = ["SIGXX", "SIGYY", "SIGZZ", "TAUXY", "TAUXZ", "TAUYZ"]
    if component in index:
        return lambda t: t[index.index(component)]
    if component == "VONMISES":
        return lambda t: von_mises(sym(t))
    return lambda t: principal(sym(t))[int(component[1]) - 1]   # P-STRESS P1, P2, P3


def membrane(component):
    """D-STRESS membrane parts and PM-STRESS principal values of a membrane tensor."""
    def plane(t):
        return np.linalg.eigvalsh(np.array([[t[0], t[3]], [t[3], t[1]]]))[::-1]
    return {
        "SIGMX": lambda t: t[0],
        "SIGMY": lambda t: t[1],
        "TAUMXY": lambda t: t[3],
        "MVONMISES": lambda t: von_mises(sym([t[0], t[1], 0, t[3], 0, 0])),
        "P1": lambda t: plane(t)[0],
        "P2": lambda t: plane(t)[1],
    }[component]


# --- running the program ------------------------------------------------------------------
class Programs:
    def __init__(self, yarro, hifmake, listing):
        self.yarro = yarro
        self.hifmake = hifmake
        self.text = listing
        self.scratch = tempfile.mkdtemp(prefix="hesko-program-listings-")
        self.runs = 0

    def run(self, commands, again=None):
        """A fresh folder with the interface file (a user case store of its own), or the folder
        of an earlier run (again), the command file run by the program; returns (folder, status,
        output)."""
        folder = again
        if not folder:
            self.runs += 1
            folder = os.path.join(self.scratch, f"run{self.runs}")
            os.makedirs(os.path.join(folder, "lists"))
            with open(os.path.join(folder, "model.txt"), "w") as f:
                f.write(self.text)
            subprocess.run([self.hifmake, "model.txt", "model.hin"], cwd=folder, check=True)
        with open(os.path.join(folder, "commands.jnl"), "w") as f:
            f.write("open hin model.hin\nmodel select R100\n" + "".join(line + "\n" for line in commands))
        env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, ".config"),
                   XDG_DATA_HOME=os.path.join(folder, ".data"), QT_QPA_PLATFORM="offscreen", LC_ALL="C")
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        run = subprocess.run([self.yarro, "-command-file=commands.jnl", "-forced-exit"], cwd=folder, env=env,
                             capture_output=True, text=True, timeout=300)
        return folder, run.returncode, run.stdout + run.stderr

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


def read_listing(path):
    """The head line (the case) and the rows of a saved listing of one component: item number ->
    its values (None for N/A, Undefined or a node average that is not possible)."""
    with open(path) as f:
        text = f.read()
    _, items = parse_listing(text)
    return text.split("\n", 1)[0].strip(), {item: lines[0] for item, lines in items.items()}


# --- the checks ---------------------------------------------------------------------------
class Listing:
    """One listing to save and what it must hold: item -> expected values."""

    def __init__(self, name, case, position, attribute, component, surface, expected):
        self.name, self.case, self.position = name, case, position
        self.attribute, self.component, self.surface, self.expected = attribute, component, surface, expected

    def commands(self):
        return [f"shell {self.surface} 1", f'result select "{self.position}" {self.attribute} {self.component}',
                f"result save lists/{self.name}.txt"]

    def check(self, folder, fail):
        tag = f"listing {self.case} {self.position} {self.attribute} {self.component} shell {self.surface}"
        path = os.path.join(folder, "lists", self.name + ".txt")
        if not os.path.exists(path):
            fail(tag, "no listing written", "")
            return
        head, rows = read_listing(path)
        run, name, occurrence = self.case.split()
        if not head.startswith(f"Run {run}, Result case {name}, {occurrence}"):
            fail(tag, f"the listing is headed {head!r}", "")
        for item, values in self.expected.items():
            got = rows.get(item)
            if got is None or len(got) != len(values):
                fail(tag, f"item {item}: listed {got}, expected {values}", "")
                continue
            for k, (g, x) in enumerate(zip(got, values)):
                if g is None or not close(g, x):
                    fail(tag, f"item {item} value {k + 1}: listed {g}, expected {x:.6g}", "")


def value_listings(model):
    """The listings of one run: the database cases at Elements, Element average and Nodes, and
    user cases made at the nodes, per (case words, weights of the database cases)."""
    listings = []
    number = 0

    def add(case, position, attribute, component, expected, surface="upper"):
        nonlocal number
        number += 1
        listings.append(Listing(f"l{number}", case, position, attribute, component, surface, expected))

    def nodes(weights, elements, value, surface=None):
        return {n: [float(value(model.node_average(weights, n, surface)))] for n in model.nodes_of(elements)}

    def averages(weights, elements, value, surface=None):
        return {e: [float(value(model.element_average(weights, e, surface)))] for e in elements}

    for c in CASES:
        case, one = f"1 {c} 1", {c: 1.0}
        # The field at the solids' nodes: the base the other positions are derived from.
        for component in ("SIGXX", "TAUYZ"):
            value = g_stress(component)
            add(case, "Elements", "G-STRESS", component,
                {e: [float(value(model.node_tensor(one, e, k))) for k in range(8)] for e in SOLIDS})
        for component in ("SIGXX", "SIGYY", "TAUXZ", "VONMISES"):
            add(case, "Element average", "G-STRESS", component, averages(one, SOLIDS, g_stress(component)))
        add(case, "Element average", "P-STRESS", "P1", averages(one, SOLIDS, g_stress("P1")))
        for component in ("SIGMX", "TAUMXY", "MVONMISES"):
            add(case, "Element average", "D-STRESS", component, averages(one, SHELLS, membrane(component)))
        add(case, "Element average", "PM-STRESS", "P2", averages(one, SHELLS, membrane("P2")))
        for component in ("SIGYY", "VONMISES"):
            add(case, "Nodes", "G-STRESS", component, nodes(one, SOLIDS, g_stress(component)))
        add(case, "Nodes", "D-STRESS", "SIGMX", nodes(one, SHELLS, membrane("SIGMX")))
        for component in ("P1", "P2"):
            add(case, "Nodes", "PM-STRESS", component, nodes(one, SHELLS, membrane(component)))
        for surface in ("upper", "lower"):
            for component in ("SIGXX", "VONMISES"):
                add(case, "Element average", "G-STRESS", component,
                    averages(one, SHELLS, g_stress(component), surface), surface)
            add(case, "Nodes", "G-STRESS", "TAUXY", nodes(one, SHELLS, g_stress("TAUXY"), surface), surface)

    combined = {1: 2.0, 2: -0.5}
    for component in ("SIGXX", "TAUXY", "VONMISES"):
        add("User LCN 1", "Nodes", "G-STRESS", component, nodes(combined, SOLIDS, g_stress(component)))
    for surface in ("upper", "lower"):
        add("User LCN 1", "Nodes", "G-STRESS", "SIGYY", nodes(combined, SHELLS, g_stress("SIGYY"), surface),
            surface)
    for component in ("SIGMX", "MVONMISES"):
        add("User LCD 1", "Nodes", "D-STRESS", component, nodes(combined, SHELLS, membrane(component)))
    # Every result of a combination of all results: the stored stresses and what derives from them.
    add("User LCA 1", "Nodes", "G-STRESS", "SIGXX", nodes(combined, SOLIDS, g_stress("SIGXX")))
    add("User LCA 1", "Nodes", "PM-STRESS", "P1", nodes(combined, SHELLS, membrane("P1")))

    # The scan keeps, at every node (and shell surface), the tensor of the case whose SIGXX
    # there is larger.
    def scanned(elements, component, surface=None):
        value = g_stress(component)
        out = {}
        for n in model.nodes_of(elements):
            tensors = [model.node_average({c: 1.0}, n, surface) for c in CASES]
            out[n] = [float(value(tensors[1] if tensors[1][0] > tensors[0][0] else tensors[0]))]
        return out

    for component in ("SIGXX", "SIGZZ", "VONMISES"):
        add("User SN2 1", "Nodes", "G-STRESS", component, scanned(SOLIDS, component))
    for surface in ("upper", "lower"):
        add("User SN2 1", "Nodes", "G-STRESS", "TAUXY", scanned(SHELLS, "TAUXY", surface), surface)
    return listings


USER_CASES = ["combine LCN Nodes G-STRESS 1 1 1 2.0 1 2 1 -0.5",
              "combine LCD Nodes D-STRESS 1 1 1 2.0 1 2 1 -0.5",
              "combine all LCA nocomplex 1 1 1 2.0 1 2 1 -0.5",
              "scan SN2 max Nodes G-STRESS SIGXX 1 1 1 0 1.0 1 2 1 0 1.0"]


def check_values(programs, model, fail):
    listings = value_listings(model)
    commands = list(USER_CASES)
    shown = None
    for listing in listings:
        if listing.case != shown:
            commands.append(f"result selectcase {listing.case}")
            shown = listing.case
        commands += listing.commands()
    folder, status, output = programs.run(commands)
    if status != 0 or "could not be loaded" in output:
        fail("listing run", f"yarro ended with {status}", output[-3000:])
    for listing in listings:
        listing.check(folder, fail)
    return len(listings)


def check_scan_index(programs, fail):
    """The scan index of a scan made at the nodes and at the elements is shown, and saving it
    says that it is not listed, without blaming the file: the listing before it is written to
    the same folder."""
    for position in ("Nodes", "Elements"):
        tag = f"listing scan index at {position}"
        folder, status, output = programs.run([
            f"scan S max {position} G-STRESS SIGXX 1 1 1 0 1.0 1 2 1 0 1.0",
            "result selectcase User S 1", f"result select {position} G-STRESS SIGXX",
            "result save lists/values.txt", f"result select {position} MISC SCANINDEX",
            "result save lists/index.txt"])
        if f"{position} MISC SCANINDEX selected" not in output or "could not be loaded" in output:
            fail(tag, "not shown", output[-2000:])
        if not os.path.exists(os.path.join(folder, "lists", "values.txt")):
            fail(tag, "the scan's values were not listed", "")
        if status != 1 or "MISC SCANINDEX is not listed" not in output or "Error creating file" in output:
            fail(tag, f"status {status}: the refusal does not say why", output[-2000:])
        if os.path.exists(os.path.join(folder, "lists", "index.txt")):
            fail(tag, "a file was written", "")


def check_failed_case_selection(programs, fail):
    """A user case whose values cannot be read (its stored values cut off the store's end by
    another program) is told at the open, naming the store, the block's position, the damage and
    the case, and is selected without a result: the case before it is neither shown nor listed
    under its name."""
    tag = "listing of a case that cannot be loaded"
    folder, status, output = programs.run(["combine LCE Elements G-STRESS 1 1 1 2.0 1 2 1 -0.5"])
    store = os.path.join(folder, "Yarro-model.hin.mod")
    if status != 0 or not os.path.exists(store):
        fail(tag, f"status {status}: the combination was not stored", output[-2000:])
        return
    # The case's one value block is the last block of the store: its index entry (the second of
    # the index file, 16 bytes each after the 8-byte head) gives its position.
    with open(os.path.join(folder, "Yarro-model.hin.idx"), "rb") as f:
        index = f.read()
    block_type, _, position = struct.unpack_from("<iiq", index, 8 + 16)
    size = os.path.getsize(store)
    os.truncate(store, size - 64)
    folder, status, output = programs.run([
        "result selectcase 1 2 1", "result select Elements G-STRESS SIGXX",
        "result selectcase User LCE 1", "result save lists/after.txt"], again=folder)
    told = (f"{os.path.realpath(store)}, position {position}: element values of user case \"LCE\" (case 102, model 2): the block "
            f"is cut short: it ends at {size}, the file at {size - 64}")
    if block_type != 1003 or output.count(told) != 1:
        fail(tag, f"the damage is not told once as {told!r}", output[-2000:])
    if "Run User, Result case LCE, 1 selected" not in output:
        fail(tag, "the case was not selected", output[-2000:])
    if os.path.exists(os.path.join(folder, "lists", "after.txt")):
        head, _ = read_listing(os.path.join(folder, "lists", "after.txt"))
        fail(tag, f"a listing headed {head!r} was written", "")
    if status != 1 or "No result is shown in the active viewport" not in output:
        fail(tag, f"status {status}: the save does not say why it lists nothing", output[-2000:])


def check(yarro, hifmake, fail):
    """Every check of this module; returns the number of listings compared."""
    model = Model(20261228)
    programs = Programs(os.path.abspath(yarro), os.path.abspath(hifmake), model.listing())
    try:
        count = check_values(programs, model, fail)
        check_scan_index(programs, fail)
        check_failed_case_selection(programs, fail)
    finally:
        programs.close()
    return count
