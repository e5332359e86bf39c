"""The engine components every scene uses: meshes and materials, lights, colliders and bodies,
sounds, cameras and particles. One function per thing, so that the engine's field names live
in this one file.
"""
from scene import Clip, Material, Obj

# Primitive sizes of the engine: box 1x1x1, sphere of diameter 1, cylinder and capsule 2 high
# with radius 0.5, cone 1 high with radius 0.5 (all centred), plane 10x10 facing up.
_SCALE_OF_SIZE = {
    "box": (1, 1, 1),
    "sphere": (1, 1, 1),
    "cylinder": (1, 0.5, 1),
    "capsule": (1, 0.5, 1),
    "cone": (1, 1, 1),
    "plane": (0.1, 1, 0.1),
}


def scale_for(shape, size):
    f = _SCALE_OF_SIZE[shape]
    return (size[0] * f[0], size[1] * f[1], size[2] * f[2])


def mesh(obj, shape, material, shadows=True):
    """Draws `obj` as one of the engine's primitives in a material of content/materials."""
    fields = {"mesh": shape, "material": Material(material)}
    obj.comp("MeshRenderer", **fields)
    return obj


def part(name, shape, material, pos, size, rot=None, active=True):
    """A leaf object drawn as a primitive of the given size (world units, before any parent
    scale); parents of parts keep a scale of 1 so that nothing is sheared."""
    o = Obj(name, pos=pos, rot=rot, scale=scale_for(shape, size), active=active)
    mesh(o, shape, material)
    return o


# --- physics ---

# The fixed scenery (the ground, buildings, walls, trees, lamps, parked cars) sits on a layer of
# its own, so that sensors which care only for what moves can leave it out (see
# combat/droids/ai.cpp): a droid's wide sphere would otherwise touch a thousand of it.
SCENERY_LAYER = 10


def scenery(root):
    """Puts every solid, body-less collider under `root` on the scenery layer."""
    def walk(o, carried):
        carried = carried or o.get("PhysicsBody") is not None
        c = o.get("Collider")
        if c is not None and not c.fields.get("isTrigger") and not carried and o.layer is None:
            o.layer = SCENERY_LAYER
        for child in o.children:
            if isinstance(child, Obj):
                walk(child, carried)
    walk(root, False)
    return root

def box_collider(obj, size=(1, 1, 1), center=(0, 0, 0), trigger=False, layer=None):
    fields = {"shape": "box", "size": list(size)}
    if any(center):
        fields["center"] = list(center)
    if trigger:
        fields["isTrigger"] = True
    obj.comp("Collider", **fields)
    return obj


def sphere_collider(obj, radius=0.5, center=(0, 0, 0), trigger=False):
    fields = {"shape": "sphere", "radius": radius}
    if any(center):
        fields["center"] = list(center)
    if trigger:
        fields["isTrigger"] = True
    obj.comp("Collider", **fields)
    return obj


def capsule_collider(obj, radius=0.5, height=2, center=(0, 0, 0)):
    fields = {"shape": "capsule", "radius": radius, "height": height}
    if any(center):
        fields["center"] = list(center)
    obj.comp("Collider", **fields)
    return obj


def body(obj, mass=1, kinematic=False, gravity=True, freeze_rotation=False, drag=0, angular_drag=0.05):
    fields = {"mass": mass}
    if kinematic:
        fields["isKinematic"] = True
    if not gravity:
        fields["useGravity"] = False
    if drag:
        fields["drag"] = drag
    if angular_drag != 0.05:
        fields["angularDrag"] = angular_drag
    if freeze_rotation:
        fields["freezeRotation"] = True
    obj.comp("PhysicsBody", **fields)
    return obj


def character(obj, radius=0.5, height=2, center=(0, 1, 0), step=0.4, slope=45):
    obj.comp("CharacterController", radius=radius, height=height, center=list(center),
             stepOffset=step, slopeLimit=slope)
    return obj


# --- sound ---

def audio(obj, clip=None, loop=False, volume=1.0, play_on_awake=False):
    fields = {}
    if clip:
        fields["clip"] = Clip(clip)
    if loop:
        fields["loop"] = True
    if volume != 1.0:
        fields["volume"] = volume
    fields["playOnAwake"] = play_on_awake
    obj.comp("AudioSource", **fields)
    return obj


# --- light, camera, effects ---

def light(obj, kind="directional", color=(1, 1, 1), intensity=1.0, range_=10):
    fields = {"lightType": kind, "color": list(color), "intensity": intensity}
    if kind != "directional":
        fields["range"] = range_
    obj.comp("Light", **fields)
    return obj


def camera(obj, fov=60, near=0.3, far=1500, background=None):
    """A camera; with a background colour it clears to that instead of the sky."""
    fields = {"fieldOfView": fov, "nearClipPlane": near, "farClipPlane": far}
    if background:
        fields.update(clearFlags="SolidColor", backgroundColor=background)
    obj.comp("Camera", **fields)
    return obj


def particles(obj, color=(1, 0.6, 0.2, 1), rate=40, lifetime=(0.6, 1.0), speed=(2, 4), size=(0.4, 0.8),
              shape="sphere", radius=1.0, loop=True, play_on_awake=True, material=None):
    fields = {"loop": loop, "playOnAwake": play_on_awake, "startLifetime": list(lifetime),
              "startSpeed": list(speed), "startSize": list(size), "startColor": list(color),
              "endColor": [color[0], color[1], color[2], 0], "rateOverTime": rate, "shape": shape,
              "radius": radius}
    if material:
        fields["material"] = Material(material)
    obj.comp("ParticleSystem", **fields)
    return obj
