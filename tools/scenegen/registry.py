"""What the game and the engine register, read from their C++ sources.

Scene files may only name registered component classes, fields and operations (the loader
refuses anything else), so the generator asks this registry before it writes a component. The
registry is read from the MB_CLASS / MB_REGISTER blocks of the sources, the one place where a
class says what it is.
"""
import os
import re

SOURCE_DIRS = ("platform", "gameplay", "frontend", "combat", "control")

_CLASS = re.compile(r"MB_CLASS\(\s*(\w+)\s*,\s*([\w:]+)\s*\)")
_REGISTER = re.compile(r"MB_REGISTER\(\s*(\w+)\s*\)\s*\{")
_FIELD = re.compile(r"\.(field|property)\(\s*\"(\w+)\"")
_CHOICE = re.compile(r"addChoiceField(?:<\w+>)?\(\s*c\s*,\s*\"(\w+)\"")
_OP = re.compile(r"\.(op)\(\s*\"(\w+)\"")


def _block(text, start):
    """The text of the brace block that opens at or after `start`."""
    depth = 0
    i = text.index("{", start)
    begin = i
    while i < len(text):
        ch = text[i]
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0:
                return text[begin:i + 1]
        elif ch == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        i += 1
    return text[begin:]


def _call_args(text, start):
    """Top-level comma count of the call whose '(' is at `start`."""
    depth = 0
    commas = 0
    i = start
    while i < len(text):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                return commas
        elif ch == "," and depth == 1:
            commas += 1
        elif ch == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        i += 1
    return commas


def _strip_comments(text):
    """The source without its comments (examples in comments are not registrations)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        ch = text[i]
        if ch == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(ch)
            i += 1
    return "".join(out)


# Fields registered under names made at run time, which a scan of the sources cannot read.
COMPUTED_FIELDS = {
    "Joystick": [a + f for a in ("x", "y")
                 for f in ("Action", "Axis", "Speed", "Inverted", "Target", "CharacterController")],
    "AudioSource": ["clip"],
}


class ClassEntry:
    def __init__(self, name):
        self.name = name
        self.base = None
        self.fields = set()      # settable from a file
        self.readonly = set()
        self.ops = set()


class Registry:
    def __init__(self, root):
        self.classes = {}
        for folder in SOURCE_DIRS:
            for dirpath, _dirs, files in os.walk(os.path.join(root, folder)):
                for f in sorted(files):
                    if f.endswith((".h", ".cpp", ".hpp")):
                        with open(os.path.join(dirpath, f), encoding="utf-8", errors="replace") as fh:
                            self._scan(fh.read())

        for cls, fields in COMPUTED_FIELDS.items():
            if cls in self.classes:
                self.classes[cls].fields.update(fields)

    def _entry(self, name):
        if name not in self.classes:
            self.classes[name] = ClassEntry(name)
        return self.classes[name]

    def _scan(self, text):
        text = _strip_comments(text)
        for m in _CLASS.finditer(text):
            self._entry(m.group(1)).base = m.group(2).split("::")[-1]
        for m in _REGISTER.finditer(text):
            e = self._entry(m.group(1))
            e.registered = True
            body = _block(text, m.start())
            for f in _FIELD.finditer(body):
                if f.group(1) == "property" and _call_args(body, body.index("(", f.start())) < 2:
                    e.readonly.add(f.group(2))
                else:
                    e.fields.add(f.group(2))
            for f in _CHOICE.finditer(body):
                e.fields.add(f.group(1))
            for o in _OP.finditer(body):
                e.ops.add(o.group(2))

    def _chain(self, name):
        seen = set()
        while name and name in self.classes and name not in seen:
            seen.add(name)
            yield self.classes[name]
            name = self.classes[name].base

    def is_component(self, name):
        e = self.classes.get(name)
        if not e or not getattr(e, "registered", False):
            return False
        return any(c.base == "Component" for c in self._chain(name))

    def has_field(self, cls, field):
        return any(field in c.fields for c in self._chain(cls))

    def has_op(self, cls, op):
        return any(op in c.ops for c in self._chain(cls))


class Everything:
    """A registry that accepts every class: for checking the generator on its own."""

    def is_component(self, name):
        return True

    def has_field(self, cls, field):
        return True

    def has_op(self, cls, op):
        return True
