"""Scene building blocks: objects, components, references, calls and template instances, and
their writing to the engine's scene-file JSON.

Objects are built as a tree in Python; references point at the Python objects themselves and
become paths ("HUD/Counter") only when the file is written, so moving an object in the tree
never leaves a stale path behind. Writing checks every reference (it must name exactly one
object of the file) and leaves out what the game does not register yet: a component of an
unregistered class, a field or an operation its class lacks. What was left out is reported, so
the same generator writes a loadable scene at every stage of the game's construction.
"""
import json
import math

NOARG = object()


def num(x):
    """A number as the file writes it: at most three decimals, whole numbers without a point."""
    if isinstance(x, bool) or isinstance(x, int):
        return x
    r = round(float(x), 3)
    if r == 0:
        return 0
    if r == int(r) and abs(r) < 1e15:
        return int(r)
    return r


def vec(v):
    return [num(c) for c in v]


class Ref:
    """A reference to an object of the same file, optionally to one of its components.

    `target` is an Obj (or template instance); `sub` a path below it ("Head/Visor"). `needs`
    names the component class the receiving field expects on that object: if the class is not
    registered the field is left out rather than failing the load.
    """

    def __init__(self, target, sub=None, component=None, needs=None):
        self.target = target
        self.sub = sub
        self.component = component
        self.needs = needs or component


class TemplateRef:
    """A field value naming a template from content/templates ({"template": "name"})."""

    def __init__(self, name):
        self.name = name


class Call:
    """One entry of an event list: call `op` of `component` on `target`, with an optional argument."""

    def __init__(self, target, component, op, arg=NOARG):
        self.target = target if isinstance(target, Ref) else Ref(target)
        self.component = component
        self.op = op
        self.arg = arg


class Events(list):
    """An event list (a button's onClick)."""


class Asset(str):
    """A field value naming an asset (a clip, a material, a sprite); written as its name.

    `kind` says where the asset lives, so that a field naming an asset nobody has made yet is
    left out (and reported) instead of failing the load."""

    def __new__(cls, name, kind=None):
        s = super().__new__(cls, name)
        s.kind = kind
        return s


def Clip(name):
    return Asset(name, "AudioClip")


def Material(name):
    return Asset(name, "Material")


def Sprite(name):
    return Asset(name, "Sprite")


def Controller(name):
    return Asset(name, "AnimatorController")


# Where each kind of asset is found under content/ (name -> file), and the names that need no file.
ASSET_FILES = {
    "AudioClip": ("sounds", (".wav", ".ogg")),
    "Material": ("materials", (".json",)),
    "Sprite": ("sprites", (".png",)),
    "AnimatorController": ("animators", (".json",)),
    "Avatar": ("animations/avatars", (".json",)),
}
BUILTIN_ASSETS = {"Sprite": {"White", "Circle", "SoftCircle"}}


class AssetShelf:
    """Answers whether an asset exists in the content folder."""

    def __init__(self, content_dir, extra=None):
        self.content = content_dir
        self.extra = extra or {}

    def has(self, asset):
        kind = asset.kind
        if kind is None:
            return True
        if str(asset) in BUILTIN_ASSETS.get(kind, ()) or str(asset) in self.extra.get(kind, ()):
            return True
        folder, exts = ASSET_FILES[kind]
        import os
        return any(os.path.exists(os.path.join(self.content, folder, str(asset) + e)) for e in exts)


class Comp:
    def __init__(self, type_, enabled=True, **fields):
        self.type = type_
        self.enabled = enabled
        self.fields = dict(fields)

    def set(self, **fields):
        self.fields.update(fields)
        return self


class Node:
    def __init__(self):
        self.parent = None
        self.children = []

    def add(self, *children):
        for c in children:
            if c is None:
                continue
            assert c.parent is None, "object %s already has a parent" % c.name
            c.parent = self
            self.children.append(c)
        return children[0] if len(children) == 1 else self

    def path(self):
        parts = []
        o = self
        while o is not None:
            parts.append(o.name)
            o = o.parent
        return "/".join(reversed(parts))

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


class Obj(Node):
    def __init__(self, name, pos=None, rot=None, scale=None, tag=None, layer=None, active=True,
                 comps=(), children=()):
        super().__init__()
        assert "/" not in name, name
        self.name = name
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.tag = tag
        self.layer = layer
        self.active = active
        self.comps = list(comps)
        # The name of a chunk (content/chunks/NAME.json) that holds the children instead of the
        # file: the game builds them when the object first becomes active.
        self.chunk = None
        for c in children:
            self.add(c)

    def comp(self, type_, enabled=True, **fields):
        c = Comp(type_, enabled, **fields)
        self.comps.append(c)
        return c

    def get(self, type_):
        for c in self.comps:
            if c.type == type_:
                return c
        return None

    def child(self, name):
        for c in self.children:
            if c.name == name:
                return c
        raise KeyError("%s has no child %s" % (self.path(), name))


class Instance(Node):
    """A copy of a template, with its own name, pose and "set" overrides.

    `tree` is the template's Obj tree (so references into the copy can be checked); the file
    holds only {"template": ..., "name": ..., "position": ...}.
    """

    def __init__(self, template, name, pos=None, rot=None, scale=None, tag=None, active=True, set_=None):
        super().__init__()
        self.template = template
        self.name = name
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.tag = tag
        self.active = active
        self.overrides = dict(set_ or {})

    def inner_paths(self):
        """Paths below the copy's root, taken from the template's tree."""
        root = self.template.root
        out = []
        for o in root.walk():
            if o is root:
                continue
            parts = []
            p = o
            while p is not root:
                parts.append(p.name)
                p = p.parent
            out.append(("/".join(reversed(parts)), o))
        return out


class Template:
    def __init__(self, name, root):
        self.name = name
        self.root = root


class Report:
    """What the writer left out because the game does not register it (yet)."""

    def __init__(self):
        self.classes = {}
        self.fields = {}
        self.calls = {}
        self.assets = {}

    def _bump(self, table, key):
        table[key] = table.get(key, 0) + 1

    def lines(self):
        out = []
        for k in sorted(self.classes):
            out.append("component %s: not registered, %d left out" % (k, self.classes[k]))
        for k in sorted(self.fields):
            out.append("field %s: left out (%d)" % (k, self.fields[k]))
        for k in sorted(self.calls):
            out.append("call %s: left out (%d)" % (k, self.calls[k]))
        for k in sorted(self.assets):
            out.append("asset %s: missing, %d fields left out" % (k, self.assets[k]))
        return out

    def empty(self):
        return not (self.classes or self.fields or self.calls or self.assets)


class SceneError(Exception):
    pass


class Writer:
    """Turns object trees into the JSON documents of scene and template files."""

    def __init__(self, registry, report, file_name, shelf=None):
        self.reg = registry
        self.shelf = shelf
        self.report = report
        self.file = file_name
        self.paths = {}
        self.components = {}  # id(obj) -> set of component classes that are written
        self.chunks = {}  # chunk name -> its document, written beside the file
        self._chunk = None  # the chunk being written, None for the file itself

    # --- paths ---

    def _index(self, roots):
        self.paths = {}
        for r in roots:
            for o in r.walk():
                self.paths.setdefault(o.path(), []).append(o)
                if isinstance(o, Instance):
                    for sub, inner in o.inner_paths():
                        self.paths.setdefault(o.path() + "/" + sub, []).append(inner)
        for r in roots:
            for o in r.walk():
                if isinstance(o, Obj):
                    self.components[id(o)] = {c.type for c in o.comps if self.reg.is_component(c.type)}
                elif isinstance(o, Instance):
                    for _sub, inner in o.inner_paths():
                        self.components[id(inner)] = {c.type for c in inner.comps if self.reg.is_component(c.type)}
                    root = o.template.root
                    self.components[id(o)] = {c.type for c in root.comps if self.reg.is_component(c.type)}

    def _resolve(self, ref, where):
        base = ref.target.path()
        path = base + "/" + ref.sub if ref.sub else base
        found = self.paths.get(path)
        if not found:
            raise SceneError("%s: %s: reference to '%s', which is not in the file" % (self.file, where, path))
        if len(found) > 1:
            raise SceneError("%s: %s: reference to '%s' is ambiguous" % (self.file, where, path))
        target = found[0]
        if not ref.sub and target is not ref.target:
            raise SceneError("%s: %s: reference to an object named '%s' that is not part of the file" %
                             (self.file, where, path))
        # A chunk's objects exist only once it is built: only its own objects may point at them.
        inside = _chunk_of(ref.target)
        if inside is not None and inside != self._chunk:
            raise SceneError("%s: %s: reference to '%s' in chunk '%s', which is built only when its object "
                             "becomes active" % (self.file, where, path, inside))
        return path, target, self.components.get(id(target), set())

    # --- values ---

    def _value(self, v, where):
        """The JSON of a field value, or raise _Skip when the game cannot take it yet."""
        if isinstance(v, Ref):
            path, target, have = self._resolve(v, where)
            if v.needs:
                if not self.reg.is_component(v.needs):
                    raise _Skip()
                if v.needs not in have:
                    raise SceneError("%s: %s: '%s' has no %s" % (self.file, where, path, v.needs))
            out = {"ref": path}
            if v.component:
                out["component"] = v.component
            return out
        if isinstance(v, TemplateRef):
            return {"template": v.name}
        if isinstance(v, Events):
            calls = []
            for i, call in enumerate(v):
                if not self.reg.is_component(call.component) and call.component != "GameObject":
                    self.report._bump(self.report.calls, "%s.%s" % (call.component, call.op))
                    continue
                if call.component != "GameObject" and not self.reg.has_op(call.component, call.op):
                    self.report._bump(self.report.calls, "%s.%s" % (call.component, call.op))
                    continue
                path, target, have = self._resolve(call.target, "%s/%d" % (where, i))
                if call.component != "GameObject" and call.component not in have:
                    raise SceneError("%s: %s: '%s' has no %s" % (self.file, where, path, call.component))
                c = {"target": {"ref": path}, "component": call.component, "op": call.op}
                if call.arg is not NOARG:
                    c["arg"] = self._value(call.arg, where)
                calls.append(c)
            return calls
        if isinstance(v, (list, tuple)):
            return [self._value(e, "%s/%d" % (where, i)) for i, e in enumerate(v)]
        if isinstance(v, Asset):
            if self.shelf is not None and not self.shelf.has(v):
                self.report._bump(self.report.assets, "%s %s" % (v.kind, v))
                raise _Skip()
            return str(v)
        if isinstance(v, bool) or v is None or isinstance(v, str):
            return v
        if isinstance(v, (int, float)):
            return num(v)
        raise SceneError("%s: %s: cannot write %r" % (self.file, where, v))

    def _component(self, c, where):
        if not self.reg.is_component(c.type):
            self.report._bump(self.report.classes, c.type)
            return None
        out = {"type": c.type}
        if not c.enabled:
            out["enabled"] = False
        for k, v in c.fields.items():
            if not self.reg.has_field(c.type, k):
                self.report._bump(self.report.fields, "%s.%s" % (c.type, k))
                continue
            try:
                out[k] = self._value(v, "%s/%s" % (where, k))
            except _Skip:
                self.report._bump(self.report.fields, "%s.%s" % (c.type, k))
        return out

    def _pose(self, o, out):
        if o.pos is not None and any(abs(c) > 1e-9 for c in o.pos):
            out["position"] = vec(o.pos)
        if o.rot is not None and any(abs(c) > 1e-9 for c in o.rot):
            out["rotation"] = vec(o.rot)
        if o.scale is not None and any(abs(c - 1) > 1e-9 for c in o.scale):
            out["scale"] = vec(o.scale)

    def _object(self, o):
        where = o.path()
        if isinstance(o, Instance):
            out = {"template": o.template.name, "name": o.name}
            if o.tag:
                out["tag"] = o.tag
            if not o.active:
                out["active"] = False
            self._pose(o, out)
            if o.overrides:
                sets = {}
                for k, v in o.overrides.items():
                    cls = k.split(":", 1)[1].rsplit(".", 1)[0]
                    field = k.rsplit(".", 1)[1]
                    if not self.reg.is_component(cls) or not self.reg.has_field(cls, field):
                        self.report._bump(self.report.fields, "%s.%s" % (cls, field))
                        continue
                    try:
                        sets[k] = self._value(v, where + "/set")
                    except _Skip:
                        self.report._bump(self.report.fields, "%s.%s" % (cls, field))
                if sets:
                    out["set"] = sets
        else:
            out = {"name": o.name}
            if o.tag:
                out["tag"] = o.tag
            if o.layer:
                out["layer"] = o.layer
            if not o.active:
                out["active"] = False
            self._pose(o, out)
            comps = []
            for i, c in enumerate(o.comps):
                j = self._component(c, "%s/components/%d" % (where, i))
                if j is not None:
                    comps.append(j)
            if comps:
                out["components"] = comps
        if getattr(o, "chunk", None):
            if o.chunk in self.chunks:
                raise SceneError("%s: %s: chunk '%s' is written twice" % (self.file, where, o.chunk))
            outer, self._chunk = self._chunk, o.chunk
            self.chunks[o.chunk] = {"objects": [self._object(c) for c in o.children]}
            self._chunk = outer
            out["chunk"] = o.chunk
        elif o.children:
            out["children"] = [self._object(c) for c in o.children]
        return out

    def document(self, roots, skybox=None):
        self._index(roots)
        doc = {"objects": [self._object(r) for r in roots]}
        if skybox:
            doc["skybox"] = skybox
        return doc


class _Skip(Exception):
    pass


def _chunk_of(o):
    """The chunk that holds `o` (that of the nearest object above it with one), or None."""
    p = o.parent
    while p is not None:
        if getattr(p, "chunk", None):
            return p.chunk
        p = p.parent
    return None


def dumps(doc):
    """JSON with an indent of 1, short vectors and references kept on one line."""
    out = []
    _dump(doc, 0, out)
    out.append("\n")
    return "".join(out)


def _scalar(v):
    return v is None or isinstance(v, (str, int, float, bool))


def _inline(v):
    """Short values stay on one line: vectors, references, lists of names, small components."""
    if _scalar(v):
        return True
    if isinstance(v, list):
        ok = all(_scalar(e) or (isinstance(e, dict) and set(e) <= {"ref", "component", "template"}) for e in v)
    else:
        ok = "name" not in v and "objects" not in v and all(
            _scalar(e) or (isinstance(e, list) and all(_scalar(x) for x in e)) or
            (isinstance(e, dict) and set(e) <= {"ref", "component", "template"}) for e in v.values())
    return ok and len(json.dumps(v, ensure_ascii=False, separators=(", ", ": "))) <= 100


def _dump(v, depth, out):
    if _inline(v):
        out.append(json.dumps(v, ensure_ascii=False, separators=(", ", ": ")))
        return
    pad = " " * (depth + 1)
    if isinstance(v, list):
        if not v:
            out.append("[]")
            return
        out.append("[\n")
        for i, e in enumerate(v):
            out.append(pad)
            _dump(e, depth + 1, out)
            out.append(",\n" if i + 1 < len(v) else "\n")
        out.append(" " * depth + "]")
    else:
        if not v:
            out.append("{}")
            return
        out.append("{\n")
        items = list(v.items())
        for i, (k, e) in enumerate(items):
            out.append(pad + json.dumps(k, ensure_ascii=False) + ": ")
            _dump(e, depth + 1, out)
            out.append(",\n" if i + 1 < len(items) else "\n")
        out.append(" " * depth + "}")


def euler_yaw(dx, dz):
    """The yaw in degrees that turns the forward axis (+z) toward (dx, dz)."""
    return math.degrees(math.atan2(dx, dz))
