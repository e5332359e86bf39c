#!/usr/bin/env python3
"""Checks who may include what.

    tools/check_includes.py [ROOT]

- Game code (gameplay/, frontend/, combat/, control/) reaches the engine through
  platform/game.h alone: any other platform/ header included there is an error.
- The engine never includes game code, and neither does the bot (autoplay/), which plays
  through the player's inputs alone.
- The door includes only what the game may use: no header of the engine's side (ENGINE_SIDE
  below: the frame and its drivers, the renderer, the console, the window loop).
- The engine stands on three floors, and includes only point down or along a floor:
  a folder of platform/ never includes a folder of a higher floor, and no folders include
  each other in a circle, on one floor or across them. Every folder of platform/ has its
  floor in FLOORS below; the door, platform/game.h, stands above them all.

Prints one line per fault (file:line: what is wrong) and exits 1 when there is any.
"""
import os
import re
import sys

GAME_DIRS = ("gameplay", "frontend", "combat", "control")
DOOR = "platform/game.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".inl")

# The floors of platform/, lowest first, and the folders on each.
FLOORS = (
    # objects, components, reflection, time and sequences, math
    ("core", ("base", "math", "reflect", "time", "core")),
    # scene files, store, input, geometry, drawing, sound, animation, UI, physics, navigation,
    # effects, kits, and the view that turns a scene into draw calls
    ("services", ("store", "scene", "input", "geometry", "render", "audio", "anim", "ui", "physics", "nav",
                  "fx", "kits", "view")),
    # starting and running the engine, recorded play, the console and scripts, the window loop
    # and its browser page
    ("harness", ("engine", "autoplay", "console", "app", "web")),
)
FLOOR_OF = {folder: level for level, (_, folders) in enumerate(FLOORS) for folder in folders}

# Headers and folders of the engine's side, which the door never includes: the frame and its
# drivers, scene adoption, the schedulers, raw input, drawing, and the whole harness.
ENGINE_SIDE = (
    "platform/base/slab_pool.h",
    "platform/core/delayed_calls.h",
    "platform/core/lifecycle.h",
    "platform/core/world_state.h",
    "platform/input/input_state.h",
    "platform/physics/physics_scene.h",
    "platform/physics/physics_world.h",
    "platform/scene/scene_loader.h",
    "platform/time/frame_clock.h",
    "platform/time/sequences.h",
    "platform/time/time_queue.h",
    "platform/render/",
    "platform/engine/",
    "platform/autoplay/",
    "platform/console/",
    "platform/app/",
)


def engine_side(path):
    return any(path == e or (e.endswith("/") and path.startswith(e)) for e in ENGINE_SIDE)


def sources(root, folder):
    base = os.path.join(root, folder)
    for top, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE):
                yield os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")


def includes(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def folder_of(path):
    """The platform/ folder a path lies in ("core" for platform/core/world.h), None for the door."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "platform" else None


def cycles(edges):
    """The folders that include each other in a circle: strongly connected components of two or
    more, each as a sorted list (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def faults(root):
    for folder in GAME_DIRS:
        for rel in sources(root, folder):
            for number, target in includes(root, rel):
                if target.startswith("platform/") and target != DOOR:
                    yield "%s:%d: game code includes %s; include %s instead" % (rel, number, target, DOOR)

    edges = {}  # folder -> folder -> the first include that makes the arrow
    unplaced = set()
    for rel in sources(root, "platform"):
        source = folder_of(rel)
        if source is not None and source not in FLOOR_OF and source not in unplaced:
            unplaced.add(source)
            yield "platform/%s/: a folder with no floor; give it one in FLOORS of tools/check_includes.py" % source
        for number, target in includes(root, rel):
            if target.split("/")[0] in GAME_DIRS:
                yield "%s:%d: the engine includes game code (%s)" % (rel, number, target)
                continue
            if not target.startswith("platform/"):
                continue
            if target == DOOR:
                if rel != DOOR:
                    yield "%s:%d: the engine includes the game's door %s" % (rel, number, DOOR)
                continue
            if rel == DOOR and engine_side(target):
                yield "%s:%d: the door includes %s, of the engine's side" % (rel, number, target)
            dest = folder_of(target)
            if source is None or dest is None or source == dest:
                continue
            if source in FLOOR_OF and dest in FLOOR_OF and FLOOR_OF[dest] > FLOOR_OF[source]:
                yield "%s:%d: %s (the %s floor) includes %s of the %s floor above it" % (
                    rel, number, source, FLOORS[FLOOR_OF[source]][0], target, FLOORS[FLOOR_OF[dest]][0])
            edges.setdefault(source, {}).setdefault(dest, "%s:%d" % (rel, number))

    for circle in cycles(edges):
        arrows = ["%s -> %s (%s)" % (a, b, edges[a][b]) for a in circle for b in sorted(edges[a]) if b in circle]
        yield "platform/: the folders %s include each other in a circle: %s" % (", ".join(circle), "; ".join(arrows))
    for rel in sources(root, "autoplay"):
        for number, target in includes(root, rel):
            if target.split("/")[0] in GAME_DIRS:
                yield "%s:%d: the bot includes game code (%s)" % (rel, number, target)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = list(faults(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
