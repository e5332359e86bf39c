"""Skinned meshes: one mesh that a skeleton of bone objects bends, with up to four bones a
vertex. A Skeleton is built beside the model's objects: each bone is an Obj placed like any
other, and the skeleton knows each bone's rest pose in the model's space, so that the mesh
file can carry the inverse of it (the bind pose) and the vertices can be weighted by how near
they lie to each bone.

A skinned body is assembled from pieces (lofted tubes along bone chains, boxes on one bone),
in material slots (one submesh per slot), and written as one mesh file.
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


class Skeleton:
    """The bones of one model, in the order the mesh's bone indices use."""

    def __init__(self, root):
        self.root = root          # the model's object: rest poses are in its space
        self.bones = []           # Obj, in index order
        self.rest = {}            # id(bone) -> (rotation rows, position) in the root's space
        self.index = {}           # name -> bone index

    def bone(self, name, parent, pos, rot=(0, 0, 0)):
        """A bone object under `parent` (the root or another bone)."""
        b = parent.add(Obj(name, pos=pos, rot=rot if any(rot) else None))
        if parent is self.root:
            prot, ppos = [[1, 0, 0], [0, 1, 0], [0, 0, 1]], (0, 0, 0)
        else:
            prot, ppos = self.rest[id(parent)]
        self.rest[id(b)] = (_mul(prot, _rot_matrix(rot)), meshgen.add(ppos, _apply(prot, pos)))
        self.index[name] = len(self.bones)
        self.bones.append(b)
        return b

    def at(self, name, local=(0, 0, 0)):
        """A point given in a bone's own frame, in the model's space."""
        rot, pos = self.rest[id(self.bones[self.index[name]])]
        return meshgen.add(pos, _apply(rot, local))

    def bind_poses(self):
        """Per bone, the model-space-to-bone matrix at rest (3 rows of 4), flattened."""
        out = []
        for b in self.bones:
            rot, pos = self.rest[id(b)]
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

    def _weights(self, spec):
        """[(bone name, weight)] or a bone name -> [(index, weight)]."""
        if isinstance(spec, str):
            spec = [(spec, 1.0)]
        return [(self.skeleton.index[n], w) for n, w in spec if w > 0]

    def tube(self, slot, rings, segments=10):
        """A lofted tube through rings (centre in the model's space, radius x, radius y, bones)."""
        self.parts[slot].merge(meshgen.loft([(c, rx, ry, self._weights(b)) for c, rx, ry, b in rings], segments))

    def limb(self, slot, chain, radii, segments=10, blend=0.25, start=None, end=None):
        """A tube along a chain of bones (names, root to tip): a ring at every joint, the joints
        blended over `blend` of each bone's length, so a bent joint stays round. `radii` gives
        (rx, ry) per ring: one more than the bones when `end` (the tip in the last bone's frame)
        is given."""
        points = [self.skeleton.at(n) if start is None or k else self.skeleton.at(n, start) for k, n in enumerate(chain)]
        if end is not None:
            points.append(self.skeleton.at(chain[-1], end))
        rings = []
        for k, p in enumerate(points):
            bone = chain[min(k, len(chain) - 1)]
            prev = chain[k - 1] if 0 < k < len(chain) else None
            rx, ry = radii[k]
            if prev:
                # At a joint: a ring just before it on the parent, one on it shared, one after.
                before = meshgen.add(p, meshgen.scale(meshgen.sub(points[k - 1], p), blend))
                after = meshgen.add(p, meshgen.scale(meshgen.sub(points[k + 1], p), blend)) if k + 1 < len(points) else p
                prx, pry = radii[k - 1]
                rings.append((before, (rx + prx) / 2, (ry + pry) / 2, prev))
                rings.append((p, rx, ry, [(prev, 0.5), (bone, 0.5)]))
                rings.append((after, rx, ry, bone))
            else:
                rings.append((p, rx, ry, bone))
        self.tube(slot, rings, segments)

    def box(self, slot, bone, centre, size, rot=(0, 0, 0)):
        """A box that moves with one bone; centre and turn in that bone's own frame."""
        rest_rot, _pos = self.skeleton.rest[id(self.skeleton.bones[self.skeleton.index[bone]])]
        m = meshgen.box((0, 0, 0), size, rot, self._weights(bone))
        m.positions = [meshgen.add(self.skeleton.at(bone, centre), _apply(rest_rot, p)) for p in m.positions]
        m.normals = [_apply(rest_rot, n) for n in m.normals]
        self.parts[slot].merge(m)

    def ellipsoid(self, slot, bone, centre, radii, segments=10, rings=6):
        """An egg on one bone (a loft of `rings` circles along the bone's z)."""
        cx, cy, cz = centre
        rx, ry, rz = radii
        loft = []
        for k in range(rings + 1):
            a = math.pi * k / rings
            s = max(math.sin(a), 0.05)
            loft.append((self.skeleton.at(bone, (cx, cy, cz - rz * math.cos(a))), rx * s, ry * s, bone))
        self.tube(slot, loft, segments)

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
