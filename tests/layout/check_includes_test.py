#!/usr/bin/env python3
"""The include check on small trees: each rule it enforces, and a tree it must pass."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
source = importlib.util.spec_from_file_location("check_includes", os.path.join(HERE, "..", "..", "tools", "check_includes.py"))
check = importlib.util.module_from_spec(source)
source.loader.exec_module(check)


def faults(files):
    """The faults of a tree made of {path: [included paths]}."""
    with tempfile.TemporaryDirectory() as root:
        for path, included in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write("#pragma once\n" + "".join('#include "%s"\n' % i for i in included))
        return list(check.faults(root))


# A tree that keeps every rule: the game through the door, arrows down and along the floors.
GOOD = {
    "platform/game.h": ["platform/core/world.h", "platform/ui/text.h"],
    "platform/base/log.h": [],
    "platform/core/world.h": ["platform/base/log.h", "platform/time/clock.h"],
    "platform/time/clock.h": [],
    "platform/ui/text.h": ["platform/core/world.h", "platform/render/font.h"],
    "platform/render/font.h": ["platform/math/vec.h"],
    "platform/math/vec.h": [],
    "platform/console/console.cpp": ["platform/ui/text.h", "platform/engine/engine.h"],
    "platform/engine/engine.h": ["platform/core/world.h"],
    "gameplay/hero.cpp": ["platform/game.h", "gameplay/hero.h"],
    "gameplay/hero.h": ["platform/game.h"],
}


class CheckIncludes(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(faults(GOOD), [])

    def test_each_broken_rule_is_named_with_its_file_and_line(self):
        cases = [
            ("game code past the door", {"control/stick.cpp": ["platform/game.h", "platform/core/world.h"]},
             "control/stick.cpp:3: game code includes platform/core/world.h; include platform/game.h instead"),
            ("the engine including the game", {"platform/ui/text.h": ["gameplay/hero.h"]},
             "platform/ui/text.h:2: the engine includes game code (gameplay/hero.h)"),
            ("the engine including the door", {"platform/kits/pad.cpp": ["platform/game.h"]},
             "platform/kits/pad.cpp:2: the engine includes the game's door platform/game.h"),
            ("the door offering the engine's side", {"platform/game.h": ["platform/core/world.h", "platform/core/lifecycle.h"]},
             "platform/game.h:3: the door includes platform/core/lifecycle.h, of the engine's side"),
            ("a lower floor including a higher one", {"platform/core/world.h": ["platform/ui/text.h"]},
             "platform/core/world.h:2: core (the core floor) includes platform/ui/text.h of the services floor above it"),
            ("a folder with no floor", {"platform/attic/old.h": []},
             "platform/attic/: a folder with no floor; give it one in FLOORS of tools/check_includes.py"),
        ]
        for name, change, fault in cases:
            with self.subTest(name):
                tree = dict(GOOD)
                for path, included in change.items():
                    tree[path] = included
                self.assertIn(fault, faults(tree))

    def test_folders_that_include_each_other_in_a_circle_are_named_with_each_arrow(self):
        tree = dict(GOOD)
        # render -> math -> ... -> render, through three folders on one floor and the floor below.
        tree["platform/math/vec.h"] = ["platform/reflect/value.h"]
        tree["platform/reflect/value.h"] = ["platform/render/font.h"]
        found = [f for f in faults(tree) if "in a circle" in f]
        self.assertEqual(len(found), 1, found)
        self.assertIn("the folders math, reflect, render include each other in a circle", found[0])
        for arrow in ("math -> reflect (platform/math/vec.h:2)", "reflect -> render (platform/reflect/value.h:2)",
                      "render -> math (platform/render/font.h:2)"):
            self.assertIn(arrow, found[0])


if __name__ == "__main__":
    sys.exit(unittest.main(verbosity=2))
