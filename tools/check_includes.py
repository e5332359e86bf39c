#!/usr/bin/env python3
"""Checks who may include what.

    tools/check_includes.py [ROOT]

- Game code (gameplay/, frontend/, combat/, control/) reaches the engine through
  platform/game.h alone: any other platform/ header included there is an error.
- The engine never includes game code, and neither does the bot (autoplay/), which plays
  through the player's inputs alone.

Prints one line per fault (file:line: what is wrong) and exits 1 when there is any.
"""
import os
import re
import sys

GAME_DIRS = ("gameplay", "frontend", "combat", "control")
DOOR = "platform/game.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".inl")


def sources(root, folder):
    base = os.path.join(root, folder)
    for top, _dirs, files in os.walk(base):
        for name in sorted(files):
            if name.endswith(SOURCE):
                yield os.path.relpath(os.path.join(top, name), root)


def includes(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def faults(root):
    for folder in GAME_DIRS:
        for rel in sources(root, folder):
            for number, target in includes(root, rel):
                if target.startswith("platform/") and target != DOOR:
                    yield "%s:%d: game code includes %s; include %s instead" % (rel, number, target, DOOR)
    for folder, who in (("platform", "the engine"), ("autoplay", "the bot")):
        for rel in sources(root, folder):
            for number, target in includes(root, rel):
                if target.split("/")[0] in GAME_DIRS:
                    yield "%s:%d: %s includes game code (%s)" % (rel, number, who, target)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = list(faults(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
