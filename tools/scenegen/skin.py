"""Skinned meshes: one mesh that a skeleton of bone objects bends, up to four bones a vertex.

A Skeleton builds the bones as objects of the model and knows each one's rest pose in the
model's space, so the mesh file can carry the bind poses (the inverse of the rest poses). A Body
gathers pieces of geometry (tubes, eggs, boxes, made in the model's space at rest) by material
slot, each with the bones that may move it; a vertex is weighted to the nearest of those bones
(its segment from the bone's origin to its child's), so a tube over a knee bends smoothly.
"""
import math

import meshgen
from scene import Obj, Ref, num


def _rot_matrix(euler):
    """Rows of the rotation matrix of the engine's Euler angles (degrees)."""
    cols = [meshgen.rotate(axis, euler) for axis in ((1, 0, 0), (0, 1, 0), (0, 0, 1))]
    return [[cols[c][r] for c in range(3)] for r in range(3)]


def _mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def _apply(m, v):
    return tuple(sum(m[r][k] * v[k] for k in range(3)) for r in range(3))


def _segment_distance(p, a, b):
    ab = meshgen.sub(b, a)
    length2 = meshgen.dot(ab, ab)
    t = 0 if length2 < 1e-12 else max(0.0, min(1.0, meshgen.dot(meshgen.sub(p, a), ab) / length2))
    d = meshgen.sub(p, meshgen.add(a, meshgen.scale(ab, t)))
    return math.sqrt(meshgen.dot(d, d))


class Skeleton:
    """The bones of one model, in the order the mesh's bone indices use."""

    def __init__(self, root):
        self.root = root          # the model's object: rest poses are in its space
        self.bones = []           # Obj, in index order
        self.rest = {}            # name -> (rotation rows, position) in the root's space
        self.ends = {}            # name -> the end of the bone's segment, in the root's space
        self.index = {}           # name -> bone index

    def bone(self, name, parent, pos, rot=(0, 0, 0), end=None):
        """A bone object under `parent` (the model or another bone of it). Its segment runs to
        `end` (a point in its own frame) or else to its first child bone."""
        b = parent.add(Obj(name, pos=pos, rot=rot if any(rot) else None))
        if parent is self.root:
            prot, ppos = [[1, 0, 0], [0, 1, 0], [0, 0, 1]], (0, 0, 0)
        else:
            prot, ppos = self.rest[parent.name]
            self.ends.setdefault(parent.name, meshgen.add(ppos, _apply(prot, pos)))
        self.rest[name] = (_mul(prot, _rot_matrix(rot)), meshgen.add(ppos, _apply(prot, pos)))
        if end is not None:
            self.ends[name] = self.at(name, end)
        self.index[name] = len(self.bones)
        self.bones.append(b)
        return b

    def at(self, name, local=(0, 0, 0)):
        """A point given in a bone's own frame, in the model's space."""
        rot, pos = self.rest[name]
        return meshgen.add(pos, _apply(rot, local))

    def turned(self, name, direction):
        """A direction given in a bone's own frame, in the model's space."""
        return _apply(self.rest[name][0], direction)

    def segment(self, name):
        origin = self.rest[name][1]
        return origin, self.ends.get(name, origin)

    def bind_poses(self):
        """Per bone, the rows of the model-space-to-bone matrix at rest, 12 numbers each."""
        out = []
        for b in self.bones:
            rot, pos = self.rest[b.name]
            inv = [[rot[c][r] for c in range(3)] for r in range(3)]  # the transpose
            t = _apply(inv, pos)
            for r in range(3):
                out += [num(inv[r][0]), num(inv[r][1]), num(inv[r][2]), num(-t[r])]
        return out

    def refs(self):
        return [Ref(b) for b in self.bones]


class Body:
    """The pieces of a skinned mesh, by material slot."""

    def __init__(self, skeleton, slots):
        self.skeleton = skeleton
        self.slots = list(slots)               # material names, in slot order
        self.parts = {s: meshgen.Mesh() for s in self.slots}

    def piece(self, slot, mesh, bones, reach=0.35):
        """Adds geometry made at rest in the model's space, moved by the nearest of `bones`:
        each vertex takes the bones within `reach` of its nearest one, weighted by nearness."""
        names = [bones] if isinstance(bones, str) else list(bones)
        segments = [(self.skeleton.index[n], self.skeleton.segment(n)) for n in names]
        for v, p in enumerate(mesh.positions):
            dists = sorted((_segment_distance(p, a, b), i) for i, (a, b) in segments)
            nearest = dists[0][0]
            chosen = [(i, d) for d, i in dists[:4] if d <= nearest + reach]
            weights = [(i, (1 - (d - nearest) / reach) ** 2 if reach > 0 else 1.0) for i, d in chosen]
            mesh.bones[v] = [(i, w) for i, w in weights if w > 1e-3] or [(chosen[0][0], 1.0)]
        self.parts[slot].merge(mesh)

    def tube(self, slot, points, bones, segments=10, reach=0.35, caps=True):
        """A tube through (point, radius x, radius y), its ends closed unless `caps` is false
        (ends hidden inside other pieces cost triangles nobody sees)."""
        self.piece(slot, meshgen.loft([(c, rx, ry, None) for c, rx, ry in points], segments, caps, caps), bones, reach)

    def limb(self, slot, chain, radii, tip=None, segments=10, reach=0.35, steps=2):
        """A tube along a chain of bones (root to tip) through their origins (and `tip`, a point
        in the last bone's frame), with `steps` rings per bone; `radii` per origin (and tip)."""
        points = [self.skeleton.rest[n][1] for n in chain]
        if tip is not None:
            points.append(self.skeleton.at(chain[-1], tip))
        rings = []
        for k in range(len(points) - 1):
            for s in range(steps):
                t = s / steps
                rx = radii[k][0] + (radii[k + 1][0] - radii[k][0]) * t
                ry = radii[k][1] + (radii[k + 1][1] - radii[k][1]) * t
                rings.append((meshgen.add(points[k], meshgen.scale(meshgen.sub(points[k + 1], points[k]), t)), rx, ry))
        rings.append((points[-1], radii[-1][0], radii[-1][1]))
        self.tube(slot, rings, chain, segments, reach)

    def egg(self, slot, bone, centre, radii, bones=None, segments=12, rings=7, axis=(0, 0, 1)):
        """An ellipsoid at `centre` in `bone`'s frame, its long axis along `axis` of that frame."""
        self._egg(slot, bone, centre, radii, bones, segments, rings, axis)

    def _egg(self, slot, bone, centre, radii, bones, segments, rings, axis):
        rx, ry, rz = radii
        along = meshgen.normalized(self.skeleton.turned(bone, axis))
        c = self.skeleton.at(bone, centre)
        loft = []
        for k in range(rings + 1):
            a = math.pi * k / rings
            s = max(math.sin(a), 0.04)
            loft.append((meshgen.add(c, meshgen.scale(along, -rz * math.cos(a))), rx * s, ry * s))
        self.tube(slot, loft, bones or [bone], segments)

    def box(self, slot, bone, centre, size, rot=(0, 0, 0), bones=None):
        """A box in `bone`'s frame."""
        rest_rot = self.skeleton.rest[bone][0]
        m = meshgen.box((0, 0, 0), size, rot)
        c = self.skeleton.at(bone, centre)
        m.positions = [meshgen.add(c, _apply(rest_rot, p)) for p in m.positions]
        m.normals = [_apply(rest_rot, n) for n in m.normals]
        self.piece(slot, m, bones or [bone])

    def document(self):
        """The mesh file: one submesh per slot, in slot order, and the skeleton's bind poses."""
        whole = meshgen.Mesh()
        counts = []
        for s in self.slots:
            counts.append(len(self.parts[s].indices))
            whole.merge(self.parts[s])
        doc = whole.document([b.name for b in self.skeleton.bones])
        doc["bindPoses"] = self.skeleton.bind_poses()
        doc["submeshes"] = counts
        return doc
