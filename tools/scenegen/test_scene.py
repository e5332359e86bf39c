"""Checks of the scene writer: python3 -m unittest discover tools/scenegen"""
import json
import unittest

from scene import Call, Clip, Events, Obj, Ref, Report, SceneError, Writer, dumps


class Known:
    """A registry that knows a few classes."""

    classes = {"Text": {"text"}, "Button": {"onClick"}, "Panel": {"target", "label", "sound"}}
    ops = {"Panel": {"Open"}}

    def is_component(self, name):
        return name in self.classes

    def has_field(self, cls, field):
        return field in self.classes.get(cls, ())

    def has_op(self, cls, op):
        return op in self.ops.get(cls, ())


class Shelf:
    def has(self, asset):
        return str(asset) == "click"


def write(roots):
    report = Report()
    doc = Writer(Known(), report, "test.json", Shelf()).document(roots)
    return doc, report


class WriterTest(unittest.TestCase):
    def test_references_become_paths_from_the_top(self):
        hud = Obj("HUD")
        label = hud.add(Obj("Label", comps=[]))
        label.comp("Text", text="hi")
        panel = Obj("Panel")
        panel.comp("Panel", target=Ref(label), label=Ref(label, needs="Text"))
        doc, report = write([hud, panel])
        fields = doc["objects"][1]["components"][0]
        self.assertEqual(fields["target"], {"ref": "HUD/Label"})
        self.assertEqual(fields["label"], {"ref": "HUD/Label"})
        self.assertTrue(report.empty())

    def test_bad_references_are_errors(self):
        a, b = Obj("Same"), Obj("Same")
        cases = [
            ("ambiguous", [a, b, Obj("P", comps=[])], Ref(a)),
            ("not in the file", [Obj("P")], Ref(Obj("Stray"))),
            ("not part of the file", [Obj("Twin"), Obj("P")], Ref(Obj("Twin"))),
            ("has no Text", [a, Obj("P")], Ref(a, needs="Text")),
        ]
        for what, roots, ref in cases:
            with self.subTest(what):
                roots[-1].comp("Panel", target=ref)
                with self.assertRaisesRegex(SceneError, what):
                    write(roots)

    def test_what_the_game_lacks_is_left_out_and_reported(self):
        o = Obj("O")
        o.comp("Future", speed=3)                      # class not registered
        o.comp("Panel", target=Ref(o), colour="red",   # field not registered
               sound=Clip("missing"))                  # asset not made yet
        o.comp("Button", onClick=Events([Call(o, "Panel", "Open"), Call(o, "Panel", "Close"),
                                         Call(o, "Future", "Go"), Call(o, "GameObject", "SetActive", False)]))
        doc, report = write([o])
        comps = doc["objects"][0]["components"]
        self.assertEqual([c["type"] for c in comps], ["Panel", "Button"])
        self.assertEqual(set(comps[0]), {"type", "target"})
        self.assertEqual([c["op"] for c in comps[1]["onClick"]], ["Open", "SetActive"])
        lines = "\n".join(report.lines())
        for expected in ("component Future", "field Panel.colour", "asset AudioClip missing", "call Panel.Close",
                         "call Future.Go"):
            self.assertIn(expected, lines)

    def test_a_chunk_holds_its_objects_children_and_only_they_point_into_it(self):
        player = Obj("Player")
        levels = Obj("Levels")
        level = levels.add(Obj("Level1", active=False))
        level.chunk = "Levels_1"
        target = level.add(Obj("Target"))
        target.comp("Panel", target=Ref(player), label=None)
        level.add(Obj("Other")).comp("Panel", target=Ref(target))
        controls = Obj("Controls")
        controls.comp("Panel", target=Ref(level))
        w = Writer(Known(), Report(), "test.json", Shelf())
        doc = w.document([player, levels, controls])
        held = doc["objects"][1]["children"][0]
        self.assertEqual(held, {"name": "Level1", "active": False, "chunk": "Levels_1"})
        chunk = w.chunks["Levels_1"]["objects"]
        self.assertEqual([o["name"] for o in chunk], ["Target", "Other"])
        self.assertEqual(chunk[0]["components"][0]["target"], {"ref": "Player"})
        self.assertEqual(chunk[1]["components"][0]["target"], {"ref": "Levels/Level1/Target"})
        # From outside the chunk its objects do not exist until it is built.
        controls.comps[0].fields["target"] = Ref(target)
        with self.assertRaisesRegex(SceneError, "in chunk 'Levels_1'"):
            Writer(Known(), Report(), "test.json", Shelf()).document([player, levels, controls])

    def test_output_is_valid_json_with_short_values_inline(self):
        o = Obj("O", pos=(1, 2.00004, 0), rot=(0, 0, 0), scale=(1, 1, 1))
        o.comp("Text", text="a \"quoted\" text")
        text = dumps(write([o])[0])
        self.assertEqual(json.loads(text)["objects"][0]["position"], [1, 2, 0])
        self.assertIn('"position": [1, 2, 0]', text)
        self.assertNotIn("rotation", text)
        self.assertNotIn("scale", text)


if __name__ == "__main__":
    unittest.main()
