#!/usr/bin/env python3
"""The layer check's rule, case by case, on small made-up trees."""

import importlib.util
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_layers", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py"))
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

TABLE = """
platform        -
API/core        platform
API/render      API/core
API/data        API/render
API/view        API/data       # not on disk in every case
postprocessor/access   API/view
postprocessor/results  postprocessor/access
""".splitlines()

# The headers every case's tree holds; the including file is added per case.
HEADERS = ["platform/gl/EglDevice.h", "API/core/PZOString.h", "API/core/PZOVector.h",
           "API/render/PZODrawContext.h", "API/data/PZODatabase.h",
           "postprocessor/access/YarroModel.h", "postprocessor/results/YarroCase.h"]

# (including file, include line, expected problem: None, or the two layers it names)
CASES = [
    ("API/core/PZOBox.cpp", '#include "API/render/PZODrawContext.h"', ("API/core", "API/render")),
    ("API/core/PZOBox.cpp", '#  include "API/data/PZODatabase.h"', ("API/core", "API/data")),
    ("API/render/PZOSeam.cpp", '#include "API/core/PZOString.h"', None),             # down
    ("API/data/PZOState.cpp", '#include "API/core/PZOVector.h"', None),              # two layers down
    ("API/core/PZOBox.cpp", '#include "API/core/PZOVector.h"', None),                # sideways
    ("API/core/PZOBox.cpp", '#include "platform/gl/EglDevice.h"', None),             # platform, beneath all
    ("platform/gl/Egl.cpp", '#include "API/core/PZOString.h"', ("platform", "API/core")),
    ("API/core/PZOBox.cpp", "#include <vector>", None),                              # system header
    ("API/core/PZOBox.cpp", "#include <GL/gl.h>", None),                             # library header
    ("API/core/PZOBox.cpp", '#include "API/render/NotThere.h"', None),               # names no file
    ("API/core/PZOBox.cpp", '// #include "API/render/PZODrawContext.h"', None),      # commented out
    ("postprocessor/access/Reader.cpp", '#include "postprocessor/results/YarroCase.h"',
     ("postprocessor/access", "postprocessor/results")),
    ("postprocessor/results/Loader.cpp", '#include "postprocessor/access/YarroModel.h"', None),
    ("postprocessor/results/Loader.cpp", '#include "API/render/PZODrawContext.h"', None),
    ("API/data/PZOState.cpp", '#include "postprocessor/access/YarroModel.h"', ("API/data", "postprocessor/access")),
]

# Includes not written from the top of the tree, each reported with the path to write.
NOT_FROM_THE_TOP = [
    ("API/core/PZOBox.cpp", '#include "PZOVector.h"', "API/core/PZOVector.h"),          # beside the file
    ("API/render/PZOSeam.cpp", '#include "core/PZOString.h"', "API/core/PZOString.h"),  # a tree's folder
    ("postprocessor/results/Loader.cpp", '#include "access/YarroModel.h"', "postprocessor/access/YarroModel.h"),
    ("API/core/PZOBox.cpp", '#include "gl/EglDevice.h"', "platform/gl/EglDevice.h"),
]


def run_case(including, line):
    with tempfile.TemporaryDirectory() as root:
        for path, text in [(h, "#pragma once\n") for h in HEADERS] + [(including, "// a file\n" + line + "\n")]:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        return check_layers.check(root, TABLE)


class LayerRule(unittest.TestCase):
    def test_cases(self):
        for including, line, expected in CASES:
            with self.subTest(including=including, line=line):
                problems = run_case(including, line)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    # The file and the line of the include come first, then both layers.
                    self.assertTrue(problems[0].startswith(including + ":2: "), problems[0])
                    self.assertIn("layer " + expected[0] + " includes", problems[0])
                    self.assertIn("of layer " + expected[1] + ",", problems[0])

    def test_includes_not_written_from_the_top_are_reported(self):
        for including, line, path in NOT_FROM_THE_TOP:
            with self.subTest(including=including, line=line):
                problems = run_case(including, line)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(including + ":2: "), problems[0])
                self.assertIn('as "' + path + '"', problems[0])

    def test_file_outside_every_layer_is_reported(self):
        problems = run_case("API/unlisted/PZOThing.cpp", '#include "API/core/PZOString.h"')
        self.assertEqual(problems, ["API/unlisted/PZOThing.cpp: its folder is not in the layer table"])

    def test_table_must_be_bottom_first(self):
        with self.assertRaises(check_layers.TableError):
            check_layers.read_table(["API/data API/core", "API/core -"])
        with self.assertRaises(check_layers.TableError):
            check_layers.read_table(["API/core -", "API/core -"])

    def test_reach_is_transitive(self):
        _, allowed = check_layers.read_table(TABLE)
        self.assertEqual(allowed["API/data"], {"platform", "API/core", "API/render", "API/data"})
        self.assertNotIn("postprocessor/results", allowed["postprocessor/access"])


# A graph: two layers side by side on one base, one above both, and a sub-folder that is a layer
# of its own beneath its parent folder.
GRAPH = """
API/core              -
API/data              API/core
API/render            API/core
API/pzf               API/data
API/algorithms/trees  API/core
API/algorithms        API/render API/pzf API/algorithms/trees
""".splitlines()
GRAPH_HEADERS = ["API/core/PZOString.h", "API/data/PZODatabase.h", "API/render/PZODrawContext.h",
                 "API/pzf/PZOPZFParser.h", "API/algorithms/PZOCutPlane.h", "API/algorithms/trees/PZOTree.h"]
GRAPH_CASES = [
    ("API/algorithms/PZOCut.cpp", '#include "API/render/PZODrawContext.h"', None),      # first base
    ("API/algorithms/PZOCut.cpp", '#include "API/pzf/PZOPZFParser.h"', None),           # second base
    ("API/algorithms/PZOCut.cpp", '#include "API/data/PZODatabase.h"', None),           # beneath a base
    ("API/algorithms/PZOCut.cpp", '#include "API/algorithms/trees/PZOTree.h"', None),   # its sub-folder
    ("API/render/PZOSeam.cpp", '#include "API/data/PZODatabase.h"', ("API/render", "API/data")),   # beside
    ("API/data/PZOState.cpp", '#include "API/render/PZODrawContext.h"', ("API/data", "API/render")),
    ("API/algorithms/trees/PZOTree.cpp", '#include "API/algorithms/PZOCutPlane.h"',
     ("API/algorithms/trees", "API/algorithms")),
    ("API/algorithms/trees/PZOTree.cpp", '#include "API/data/PZODatabase.h"', ("API/algorithms/trees", "API/data")),
]


class LayerGraph(unittest.TestCase):
    def test_several_bases_and_sub_folder_layers(self):
        for including, line, expected in GRAPH_CASES:
            with self.subTest(including=including, line=line):
                with tempfile.TemporaryDirectory() as root:
                    for path, text in [(h, "#pragma once\n") for h in GRAPH_HEADERS] + [(including, line + "\n")]:
                        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                            out.write(text)
                    problems = check_layers.check(root, GRAPH)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn("layer " + expected[0] + " includes", problems[0])
                    self.assertIn("of layer " + expected[1] + ",", problems[0])


# A class lives in the layer of the header that declares it: (file, its text, expected problems as
# (member, layer of the file, layer of the class)).
CLASS_HEADERS = {
    "API/data/PZOThing.h": "#pragma once\nclass PZBase;\nclass PZThing : public PZBase\n{\npublic:\n"
                           "    PZThing(int n);\n    ~PZThing();\n    int Count() const;\n};\n",
    "API/render/PZOLook.h": "#pragma once\nclass PZThing;\nstruct PZLook {\n    void Show(const PZThing&);\n};\n",
    # Declared in two headers (two programs' classes of one name): passed over.
    "API/core/PZOTwin.h": "#pragma once\nclass PZTwin\n{\n    void Go();\n};\n",
    "postprocessor/access/Twin.h": "#pragma once\nclass PZTwin\n{\n    void Go();\n};\n",
}
CLASS_CASES = [
    ("API/data/PZOThing.cpp", "PZThing::PZThing(int n) {}\nPZThing::~PZThing() = default;\n", []),
    ("API/render/PZOThingDraw.cpp", "int PZThing::Count() const\n{\n    return 0;\n}\n",
     [("PZThing::Count", "API/render", "API/data")]),
    ("API/view/PZOThingMore.cpp", "PZThing::PZThing(int n)\n    : m_n(n)\n{\n}\nPZThing::~PZThing() {}\n",
     [("PZThing::PZThing", "API/view", "API/data"), ("PZThing::~PZThing", "API/view", "API/data")]),
    # Calls and declarations are no definitions; a free function is no member.
    ("API/view/PZOUse.cpp", "void Use(PZThing& t)\n{\n    t.Count();\n    PZThing::Make(1);\n}\n"
                            "bool PZThingHelper(int n);\n", []),
    ("API/data/PZOLookMore.cpp", "void PZLook::Show(const PZThing& t) {}\n",
     [("PZLook::Show", "API/data", "API/render")]),
    ("API/view/PZOTwin.cpp", "void PZTwin::Go() {}\n", []),
]


class ClassLayer(unittest.TestCase):
    def test_members_defined_outside_their_class_layer(self):
        for path, text, expected in CLASS_CASES:
            with self.subTest(path=path):
                with tempfile.TemporaryDirectory() as root:
                    for name, body in list(CLASS_HEADERS.items()) + [(path, text)]:
                        os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                        with open(os.path.join(root, name), "w", encoding="utf-8") as out:
                            out.write(body)
                    problems = check_layers.split_classes(root, TABLE)
                self.assertEqual(len(problems), len(expected), problems)
                for problem, (member, layer, home) in zip(problems, expected):
                    self.assertTrue(problem.startswith(path + ":"), problem)
                    self.assertIn(f" {member} is defined in layer {layer}, its class in ", problem)
                    self.assertTrue(problem.endswith(f" of layer {home}"), problem)


if __name__ == "__main__":
    unittest.main()
