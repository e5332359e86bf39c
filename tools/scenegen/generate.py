#!/usr/bin/env python3
"""Writes the game's scenes (content/scenes/*.json), the chunks they leave objects' children
to (content/chunks/*.json, built when those objects first become active), the templates they copy
(content/templates/*.json), the materials they draw with (content/materials/*.json) and the
icons of the menus (content/sprites/*.png).

    tools/scenegen/generate.sh            write the files
    tools/scenegen/generate.sh --check    fail when a written file would change
    tools/scenegen/generate.sh --strict   fail when anything had to be left out

Components, fields and operations the game does not register yet are left out of the files,
and listed, so that the scenes load at every stage; run the generator again once they exist.
The output depends only on the sources: fixed seeds, fixed order.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import creature_demo  # noqa: E402
import droid_demo  # noqa: E402
import droids  # noqa: E402
import level  # noqa: E402
import materials  # noqa: E402
import menus  # noqa: E402
import player_looks  # noqa: E402
import robots  # noqa: E402
import showroom  # noqa: E402
import sprites  # noqa: E402
import templates as templatesmod  # noqa: E402
from registry import Registry  # noqa: E402
from scene import AssetShelf, Report, SceneError, Writer, dumps  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def count_objects(doc, templates_docs):
    def walk(objs):
        n = 0
        for o in objs:
            n += 1
            if "template" in o:
                n += walk(templates_docs[o["template"]]["objects"][0].get("children", []))
            n += walk(o.get("children", []))
        return n
    return walk(doc["objects"])


def build(registry):
    """Every file to write: {relative path: document}, and what had to be left out."""
    report = Report()
    files = {}
    mats = materials.documents()
    # Areas with content of their own: their materials, clips and animator controllers.
    # Areas with content of their own: materials, meshes, clips, avatars, animator controllers.
    areas = [creature_demo, robots, player_looks, droids, showroom]
    made = {"meshes": {}, "animations": {}, "animations/avatars": {}, "animators": {}}
    for area in areas:
        mats.update(materials.documents(getattr(area, "MATERIALS", {}), getattr(area, "SKY", {})))
        for folder, maker in (("meshes", "meshes"), ("animations", "animations"), ("animations/avatars", "avatars"),
                              ("animators", "animators")):
            if hasattr(area, maker):
                made[folder].update(getattr(area, maker)())
    for folder, docs in made.items():
        for name, doc in docs.items():
            files["%s/%s.json" % (folder, name)] = doc
    animators = made["animators"]
    for name, doc in mats.items():
        files["materials/%s.json" % name] = doc
    icons = sprites.documents()
    for name, png in icons.items():
        files["sprites/%s.png" % name] = png
    # Assets are checked against the content folder, and against what this run writes.
    shelf = AssetShelf(CONTENT, {"Material": set(mats), "AnimatorController": set(animators),
                                 "Avatar": set(made["animations/avatars"]), "Sprite": set(icons)})
    tpls = templatesmod.all_templates()
    for area in areas:
        for t in (area.templates() if hasattr(area, "templates") else []):
            tpls[t.name] = t
    for name, t in sorted(tpls.items()):
        w = Writer(registry, report, "content/templates/%s.json" % name, shelf)
        files["templates/%s.json" % name] = w.document([t.root])

    scenes = menus.scenes(tpls)
    roots, _lv = level.build_level(tpls, CONTENT)
    scenes["Wix03GamePlay"] = (roots, "CitySky")
    scenes["DroidDemo"] = (droid_demo.build(tpls), "CitySky")
    scenes["CreatureDemo"] = creature_demo.build(tpls)
    for name, (roots, sky) in scenes.items():
        w = Writer(registry, report, "content/scenes/%s.json" % name, shelf)
        files["scenes/%s.json" % name] = w.document(roots, sky)
        for chunk, doc in w.chunks.items():
            files["chunks/%s.json" % chunk] = doc
    return files, report


def dumps_mesh(doc):
    """A mesh file: one line per array of numbers, which would otherwise take a line per number."""
    import json
    lines = ["  %s: %s" % (json.dumps(k), json.dumps(v, separators=(",", ":"))) for k, v in doc.items()]
    return "{\n" + ",\n".join(lines) + "\n}\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail when a file would change; write nothing")
    ap.add_argument("--strict", action="store_true", help="fail when a component, field or call was left out")
    ap.add_argument("--quiet", action="store_true", help="print only problems")
    args = ap.parse_args()

    registry = Registry(ROOT)
    try:
        files, report = build(registry)
    except SceneError as e:
        print("scenegen: %s" % e, file=sys.stderr)
        return 2

    if not report.empty():
        for line in report.lines():
            print("scenegen: left out: %s" % line, file=sys.stderr)
        if args.strict:
            return 1

    templates_docs = {p[len("templates/"):-5]: d for p, d in files.items() if p.startswith("templates/")}
    changed = []
    for rel, doc in sorted(files.items()):
        if isinstance(doc, bytes):
            data = doc
        else:
            data = (dumps(doc) if not rel.startswith("meshes/") else dumps_mesh(doc)).encode("utf-8")
        path = os.path.join(CONTENT, rel)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old != data:
            changed.append(rel)
            if not args.check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
        if not args.quiet and rel.startswith("scenes/"):
            print("%-45s %6d objects %8.1f KB" % ("content/" + rel, count_objects(doc, templates_docs),
                                                  len(data) / 1024))
    if args.check and changed:
        for rel in changed:
            print("scenegen: content/%s is out of date" % rel, file=sys.stderr)
        return 1
    if not args.quiet and not args.check:
        print("scenegen: %d files written, %d unchanged" % (len(changed), len(files) - len(changed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
