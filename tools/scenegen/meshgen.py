"""Meshes made by the generator (content/meshes/NAME.json): boxes merged into one mesh, and
lofted bodies (rings of points along a line) for heads, limbs and bodies that bend.

A mesh here is a Mesh of positions, normals, uvs and triangles, and optionally per vertex the
bones that move it (up to four, with weights). Triangles wind so that cross(b - a, c - a)
points out of the surface, as the engine expects; every builder says which way is out and the
winding follows from it.
"""
import math

from scene import num


def rotate(v, euler):
    """The engine's rotation of v by Euler angles in degrees (z, then x, then y)."""
    x, y, z = v
    ax, ay, az = (math.radians(a) for a in euler)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return (x, y, z)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalized(a):
    n = math.sqrt(dot(a, a))
    return scale(a, 1 / n) if n > 1e-12 else (0, 1, 0)


class Mesh:
    def __init__(self):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.indices = []
        self.bones = []       # per vertex: list of (bone index, weight)

    def vertex(self, p, n, uv=(0, 0), bones=None):
        self.positions.append(p)
        self.normals.append(normalized(n))
        self.uvs.append(uv)
        self.bones.append(bones or [])
        return len(self.positions) - 1

    def triangle(self, a, b, c, outward):
        """A triangle of vertex indices, wound so that its face points along `outward`."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        self.indices += [a, b, c]

    def merge(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.bones += other.bones
        self.indices += [i + base for i in other.indices]
        return self

    def document(self, bone_names=None):
        doc = {
            "positions": [num(c) for p in self.positions for c in p],
            "normals": [num(c) for p in self.normals for c in p],
            "uvs": [num(c) for p in self.uvs for c in p],
            "indices": list(self.indices),
        }
        if bone_names:
            doc["bones"] = list(bone_names)
            indices, weights = [], []
            for influences in self.bones:
                top = sorted(influences, key=lambda bw: -bw[1])[:4]
                total = sum(w for _b, w in top) or 1
                top += [(0, 0)] * (4 - len(top))
                indices += [b for b, _w in top]
                weights += [num(w / total) for _b, w in top]
            doc["boneIndices"] = indices
            doc["boneWeights"] = weights
        return doc


def box(center, size, rot=(0, 0, 0), bones=None):
    """A box of `size` turned by `rot` about its centre, with flat faces."""
    m = Mesh()
    hx, hy, hz = (s / 2 for s in size)
    faces = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
             ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]
    for n, u, v in faces:
        c = (n[0] * hx, n[1] * hy, n[2] * hz)
        du = (u[0] * hx, u[1] * hy, u[2] * hz)
        dv = (v[0] * hx, v[1] * hy, v[2] * hz)
        corners = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = add(c, add(scale(du, su), scale(dv, sv)))
            corners.append(m.vertex(add(center, rotate(p, rot)), rotate(n, rot), ((su + 1) / 2, (sv + 1) / 2), bones))
        out = rotate(n, rot)
        m.triangle(corners[0], corners[1], corners[2], out)
        m.triangle(corners[0], corners[2], corners[3], out)
    return m


def loft(rings, segments=12, cap_start=True, cap_end=True):
    """A closed tube through rings, each (centre, radius x, radius y, bones): an ellipse in the
    plane across the line from the ring before to the ring after. The ends are closed by a
    point at the end rings' centres."""
    m = Mesh()
    count = len(rings)
    ids = []
    for i, (c, rx, ry, bones) in enumerate(rings):
        ahead = rings[min(i + 1, count - 1)][0]
        behind = rings[max(i - 1, 0)][0]
        axis = normalized(sub(ahead, behind))
        side = normalized(cross((0, 1, 0), axis)) if abs(axis[1]) < 0.95 else (1, 0, 0)
        up = normalized(cross(axis, side))
        row = []
        for s in range(segments):
            a = 2 * math.pi * s / segments
            offset = add(scale(side, rx * math.cos(a)), scale(up, ry * math.sin(a)))
            n = add(scale(side, math.cos(a) / max(rx, 1e-3)), scale(up, math.sin(a) / max(ry, 1e-3)))
            row.append(m.vertex(add(c, offset), n, (s / segments, i / max(count - 1, 1)), bones))
        ids.append(row)
    for i in range(count - 1):
        for s in range(segments):
            a, b = ids[i][s], ids[i][(s + 1) % segments]
            c, d = ids[i + 1][(s + 1) % segments], ids[i + 1][s]
            mid = scale(add(rings[i][0], rings[i + 1][0]), 0.5)
            out = sub(m.positions[a], mid)
            m.triangle(a, b, c, out)
            m.triangle(a, c, d, out)
    for end, row, cap, away in ((0, ids[0], cap_start, -1), (count - 1, ids[-1], cap_end, 1)):
        if not cap:
            continue
        c, _rx, _ry, bones = rings[end]
        other = rings[end - away][0] if count > 1 else add(c, (0, 0, -away))
        out = normalized(sub(c, other))
        tip = m.vertex(add(c, scale(out, 0.001)), out, (0.5, 0.5), bones)
        for s in range(segments):
            m.triangle(row[s], row[(s + 1) % segments], tip, out)
    return m
