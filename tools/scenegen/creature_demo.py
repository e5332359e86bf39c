"""The scene "CreatureDemo": the door-and-dummy demonstration.

The camera tours a walled yard along its path, comes to rest behind the creature penned in
behind a door, and rides on with it: the door swings open, one dummy strolls off, the
creature stalks it, the dummy runs, is caught in the jaw and blown up; then the creature turns
to the dummy that stands still and does the same.

Layout (world units, +z north): the pen behind the door at z < 0, the yard in front of it.
"""
import math

import rig
import skin
import ui
from look import audio, camera, capsule_collider, light, part
from scene import Controller, Instance, Material, Obj, Ref

MATERIALS = {
    "CreatureSkin": ("lit", "#56703a", {}),
    "CreatureBelly": ("lit", "#c0ae7c", {}),
    "CreatureTeeth": ("lit", "#efeadb", {}),
    "DummyYellow": ("lit", "#e8c23a", {}),
    "DummyJoint": ("lit", "#2a2a2c", {}),
    "Sand": ("lit", "#c7b083", {}),
    "YardWall": ("lit", "#8b8277", {}),
    "DoorSteel": ("lit", "#6e7882", {}),
    "DoorFrame": ("lit", "#43474c", {}),
    "GlowAmber": ("unlit", "#ffb030", {}),
}

SKY = {
    "DemoSky": {"shader": "skybox",
                "floats": {"_Rotation": 0, "_Clouds": 0.7},
                "colors": {"_SkyTop": "#2c4f8a", "_SkyHorizon": "#e0c9a6", "_SkyBottom": "#5a5046"}},
}

DOOR_WIDTH = 6
DOOR_HEIGHT = 8
PEN_DEPTH = 32
CREATURE_START = (0, 0, -10)
# The dummy that strolls off straight ahead of the door, and the one that stands aside.
DUMMY1 = ((0, 0, 10), 0)
DUMMY2 = ((10, 0, 22), -90)

# --- the creature -------------------------------------------------------------------------


def creature_skeleton():
    """A two-legged dinosaur's skeleton: hips, spine, chest, neck, head and jaw, a four-bone
    tail, two legs and two small arms; about 9 long and 5 high."""
    t = Obj("Tyrannosaurus", pos=CREATURE_START)
    k = skin.Skeleton(t)
    hips = k.bone("Hips", t, (0, 3.1, 0))
    spine = k.bone("Spine", hips, (0, 0.3, 1.0))
    chest = k.bone("Chest", spine, (0, 0.3, 1.2), end=(0, 0.6, 0.9))
    neck = k.bone("Neck", chest, (0, 0.6, 0.9))
    head = k.bone("Head", neck, (0, 0.75, 0.7), end=(0, 0.1, 2.3))
    k.bone("Jaw", head, (0, -0.3, 0.4), end=(0, -0.1, 2.0))
    for side, x in (("L", -1), ("R", 1)):
        k.bone("Arm" + side, chest, (0.7 * x, -0.5, 0.8), rot=(40, 0, 0), end=(0, -0.75, 0))
    parent = hips
    for n, z in enumerate((-1.2, -1.3, -1.3, -1.2)):
        parent = k.bone("Tail%d" % (n + 1), parent, (0, 0.05 if n == 0 else -0.05, z),
                        end=(0, 0, -1.4) if n == 3 else None)
    for side, x in (("L", -1), ("R", 1)):
        thigh = k.bone("Thigh" + side, hips, (0.95 * x, -0.1, 0.1))
        shin = k.bone("Shin" + side, thigh, (0, -1.3, -0.1))
        k.bone("Foot" + side, shin, (0, -1.45, 0), end=(0, -0.05, 1.2))
    return t, k


def creature_body(k):
    """The creature's skin in three slots: hide, belly and teeth."""
    b = skin.Body(k, ["CreatureSkin", "CreatureBelly", "CreatureTeeth"])
    hide, belly, teeth = b.slots
    # The trunk from the tail's tip to the head, one tube over every bone of the back.
    trunk = [(k.at("Tail4", (0, 0, -1.4)), 0.05, 0.05), (k.at("Tail4", (0, 0, -0.7)), 0.2, 0.2),
             (k.at("Tail4"), 0.3, 0.32), (k.at("Tail3", (0, 0, -0.65)), 0.38, 0.4), (k.at("Tail3"), 0.46, 0.5),
             (k.at("Tail2", (0, 0, -0.65)), 0.55, 0.6), (k.at("Tail2"), 0.65, 0.72), (k.at("Tail1", (0, 0, -0.6)), 0.78, 0.85),
             (k.at("Tail1"), 0.9, 0.95), (k.at("Hips"), 1.0, 1.05), (k.at("Hips", (0, 0.15, 0.5)), 1.08, 1.12),
             (k.at("Spine"), 1.12, 1.15), (k.at("Spine", (0, 0.15, 0.6)), 1.1, 1.12), (k.at("Chest"), 0.98, 1.02),
             (k.at("Chest", (0, 0.3, 0.45)), 0.8, 0.85), (k.at("Neck"), 0.62, 0.7), (k.at("Neck", (0, 0.4, 0.35)), 0.55, 0.62),
             (k.at("Head", (0, 0.15, 0.1)), 0.55, 0.55)]
    b.tube(hide, trunk, ["Tail4", "Tail3", "Tail2", "Tail1", "Hips", "Spine", "Chest", "Neck", "Head"], segments=14,
           reach=0.6)
    b.egg(belly, "Spine", (0, -0.45, 0.2), (0.9, 0.75, 1.6), bones=["Hips", "Spine", "Chest"])
    # The head: skull and snout, the jaw under it, rows of teeth.
    skull = [(k.at("Head", (0, 0.25, -0.1)), 0.55, 0.55), (k.at("Head", (0, 0.35, 0.5)), 0.66, 0.58),
             (k.at("Head", (0, 0.3, 1.2)), 0.58, 0.48), (k.at("Head", (0, 0.2, 1.9)), 0.48, 0.36),
             (k.at("Head", (0, 0.12, 2.35)), 0.3, 0.24)]
    b.tube(hide, skull, ["Head"], segments=14)
    jaw = [(k.at("Jaw", (0, -0.05, -0.1)), 0.48, 0.22), (k.at("Jaw", (0, -0.12, 0.8)), 0.5, 0.24),
           (k.at("Jaw", (0, -0.1, 1.6)), 0.4, 0.18), (k.at("Jaw", (0, -0.05, 2.0)), 0.24, 0.12)]
    b.tube(belly, jaw, ["Jaw"], segments=12)
    b.box(teeth, "Head", (0, -0.12, 1.45), (0.8, 0.18, 1.5))
    b.box(teeth, "Jaw", (0, 0.12, 1.2), (0.75, 0.16, 1.5))
    for side in ("L", "R"):
        b.egg(hide, "Thigh" + side, (0, -0.55, 0), (0.55, 0.62, 1.0), bones=["Thigh" + side], axis=(0, 1, 0))
        b.limb(hide, ["Thigh" + side, "Shin" + side], [(0.5, 0.5), (0.3, 0.34), (0.22, 0.22)],
               tip=(0, -1.45, 0), steps=3)
        b.box(belly, "Foot" + side, (0, -0.05, 0.4), (0.75, 0.28, 1.3))
        for n, dx in enumerate((-0.25, 0, 0.25)):
            b.box(teeth, "Foot" + side, (dx, -0.1, 1.15), (0.12, 0.14, 0.35))
        b.limb(hide, ["Arm" + side], [(0.15, 0.15), (0.09, 0.09)], tip=(0, -0.75, 0), steps=3)
        b.box(teeth, "Arm" + side, (0, -0.82, 0.05), (0.1, 0.16, 0.1))
    return b


def creature(prey):
    t, k = creature_skeleton()
    body = t.add(Obj("Body"))
    body.comp("SkinnedMeshRenderer", mesh="CreatureBody",
              materials=[Material(m) for m in ("CreatureSkin", "CreatureBelly", "CreatureTeeth")],
              rootBone=Ref(k.bones[0]), bones=k.refs())
    head = k.bones[k.index["Head"]]
    for side, x in (("L", -1), ("R", 1)):
        head.add(part("Eye" + side, "sphere", "GlowAmber", (0.58 * x, 0.55, 1.0), (0.16, 0.2, 0.24)))
        head.add(part("Brow" + side, "box", "CreatureSkin", (0.45 * x, 0.85, 0.95), (0.3, 0.12, 0.6)))
    jaw = k.bones[k.index["Jaw"]]
    # Where a caught dummy is held: a socket in the jaw's own units of a hundredth.
    socket = jaw.add(Obj("JawSocket", pos=(0.15, -1.1, 1.6), scale=(100, 100, 100)))
    t.comp("Animator", controller=Controller("Creature"))
    t.comp("CreatureController", prey=[Ref(p, component="DummyController") for p in prey], jaw=Ref(socket))
    audio(t, "melee_hit", volume=0.9)
    return t


def creature_clips():
    walk_length = 1.2
    walk = [
        rig.turn("Hips/ThighL", walk_length, x=rig.wave(24)),
        rig.turn("Hips/ThighR", walk_length, x=rig.wave(24, 0.5)),
        rig.turn("Hips/ThighL/ShinL", walk_length, x=rig.lift(-30, 0.25)),
        rig.turn("Hips/ThighR/ShinR", walk_length, x=rig.lift(-30, 0.75)),
        rig.turn("Hips/ThighL/ShinL/FootL", walk_length, x=rig.wave(-14, 0.1)),
        rig.turn("Hips/ThighR/ShinR/FootR", walk_length, x=rig.wave(-14, 0.6)),
        rig.shift("Hips", walk_length, y=rig.wave(0.12, 0.25, harmonic=2)),
        rig.turn("Hips", walk_length, z=rig.wave(3)),
        rig.turn("Hips/Tail1", walk_length, y=rig.wave(7, 0.1)),
        rig.turn("Hips/Tail1/Tail2", walk_length, y=rig.wave(9, 0.2)),
        rig.turn("Hips/Tail1/Tail2/Tail3", walk_length, y=rig.wave(11, 0.3)),
        rig.turn("Hips/Tail1/Tail2/Tail3/Tail4", walk_length, y=rig.wave(13, 0.4)),
        rig.turn("Hips/Spine/Chest/Neck", walk_length, x=rig.wave(4, 0.0, harmonic=2)),
        rig.turn("Hips/Spine/Chest/Neck/Head", walk_length, x=rig.wave(-4, 0.1, harmonic=2)),
    ]
    idle = [
        rig.turn("Hips/Spine", 2.5, x=rig.wave(1.5)),
        rig.turn("Hips/Spine/Chest/Neck", 2.5, x=rig.wave(3, 0.2)),
        rig.turn("Hips/Spine/Chest/Neck/Head/Jaw", 2.5, x=rig.lift(6, 0.5)),
        rig.turn("Hips/Tail1", 2.5, y=rig.wave(4)),
        rig.turn("Hips/Tail1/Tail2", 2.5, y=rig.wave(5, 0.15)),
        rig.turn("Hips/Tail1/Tail2/Tail3", 2.5, y=rig.wave(6, 0.3)),
    ]
    neck, head, jaw = "Hips/Spine/Chest/Neck", "Hips/Spine/Chest/Neck/Head", "Hips/Spine/Chest/Neck/Head/Jaw"
    bite = [
        rig.keyed(neck, "localEulerAngles", [(0, (0, 0, 0)), (0.3, (22, 0, 0)), (0.6, (-12, 0, 0)), (1.2, (-6, 0, 0)),
                                             (1.8, (0, 0, 0))]),
        rig.keyed(head, "localEulerAngles", [(0, (0, 0, 0)), (0.3, (10, 0, 0)), (0.6, (-8, 0, 0)), (1.8, (0, 0, 0))]),
        rig.keyed(jaw, "localEulerAngles", [(0, (0, 0, 0)), (0.25, (38, 0, 0)), (0.38, (4, 0, 0)), (1.8, (4, 0, 0))]),
        rig.keyed("Hips/Spine", "localEulerAngles", [(0, (0, 0, 0)), (0.3, (8, 0, 0)), (0.8, (0, 0, 0))]),
    ]
    return {
        "CreatureWalk": rig.clip("The creature's stride: legs swing in turn, the tail sways against them, the head "
                                 "bobs. It carries the creature 3 units a stride.", walk_length, walk,
                                 root_motion=(0, 0, 2.5)),
        "CreatureIdle": rig.clip("The creature standing: it breathes, its tail sways, its jaw works.", 2.5, idle),
        "CreatureBite": rig.clip("The creature's bite: the head dips with the jaw wide open, snaps shut and lifts "
                                 "its catch.", 1.8, bite, loop=False),
    }


def creature_controller():
    return rig.controller(
        "The demonstration's creature. isMotion: walk; isChasing: charge while walking; bite: snap.",
        [("isMotion", "bool"), ("isChasing", "bool"), ("bite", "trigger")], "Idle",
        [rig.state("Idle", "CreatureIdle", [rig.go("Walk", "isMotion", duration=0.3)]),
         rig.state("Walk", "CreatureWalk", [rig.go("Chase", "isChasing", duration=0.3),
                                            rig.go("Idle", "!isMotion", duration=0.3)]),
         rig.state("Chase", "CreatureWalk", [rig.go("Walk", "!isChasing", duration=0.3),
                                             rig.go("Idle", "!isMotion", duration=0.3)], speed=2.4),
         rig.state("Bite", "CreatureBite", [rig.go("Walk", "isMotion", exit_time=1, duration=0.3),
                                            rig.go("Idle", exit_time=1, duration=0.3)])],
        any_state=[rig.go("Bite", "bite", duration=0.1)])


# --- the dummies --------------------------------------------------------------------------


def dummy_skeleton(name, pos=(0, 0, 0), yaw=0):
    """A crash-test dummy's skeleton, 1.8 tall: hips, spine, head, arms, thighs and shins."""
    d = Obj(name, pos=pos, rot=(0, yaw, 0))
    k = skin.Skeleton(d)
    hips = k.bone("Hips", d, (0, 0.95, 0))
    spine = k.bone("Spine", hips, (0, 0.1, 0), end=(0, 0.56, 0))
    k.bone("Head", spine, (0, 0.58, 0), end=(0, 0.33, 0))
    for side, x in (("L", -1), ("R", 1)):
        k.bone("Arm" + side, spine, (0.27 * x, 0.5, 0), end=(0, -0.55, 0))
    for side, x in (("L", -1), ("R", 1)):
        thigh = k.bone("Thigh" + side, hips, (0.11 * x, -0.08, 0))
        k.bone("Shin" + side, thigh, (0, -0.45, 0), end=(0, -0.42, 0))
    return d, k


def dummy_body(k):
    b = skin.Body(k, ["DummyYellow", "DummyJoint"])
    yellow, joint = b.slots
    b.box(joint, "Hips", (0, 0, 0), (0.36, 0.2, 0.22), bones=["Hips"])
    torso = [(k.at("Hips", (0, 0.06, 0)), 0.16, 0.1), (k.at("Spine", (0, 0.1, 0)), 0.18, 0.11),
             (k.at("Spine", (0, 0.3, 0)), 0.21, 0.12), (k.at("Spine", (0, 0.48, 0)), 0.22, 0.12),
             (k.at("Spine", (0, 0.56, 0)), 0.12, 0.08)]
    b.tube(yellow, torso, ["Hips", "Spine"], segments=12, reach=0.15)
    b.box(joint, "Spine", (0, 0.32, 0.12), (0.2, 0.2, 0.03))
    b.tube(joint, [(k.at("Head", (0, -0.04, 0)), 0.05, 0.05), (k.at("Head", (0, 0.06, 0)), 0.05, 0.05)], ["Head"], 8)
    b.egg(yellow, "Head", (0, 0.18, 0), (0.13, 0.14, 0.16), axis=(0, 1, 0))
    for side in ("L", "R"):
        b.limb(yellow, ["Arm" + side], [(0.055, 0.055), (0.045, 0.045)], tip=(0, -0.55, 0), steps=2)
        b.limb(yellow, ["Thigh" + side, "Shin" + side], [(0.075, 0.08), (0.06, 0.065), (0.05, 0.05)],
               tip=(0, -0.42, 0), steps=3, reach=0.12)
        b.box(joint, "Shin" + side, (0, -0.42, 0.06), (0.12, 0.07, 0.25))
    return b


def dummy(name, pos, yaw, can_walk, templates):
    """A crash-test dummy with a warning lamp on its head and an explosion ready."""
    d, k = dummy_skeleton(name, pos, yaw)
    body = d.add(Obj("Body"))
    body.comp("SkinnedMeshRenderer", mesh="DummyBody", materials=[Material("DummyYellow"), Material("DummyJoint")],
              rootBone=Ref(k.bones[0]), bones=k.refs())
    lamp = k.bones[k.index["Head"]].add(Obj("Lamp", pos=(0, 0.4, 0)))
    lamp.add(part("Bulb", "sphere", "GlowAmber", (0, 0, 0), (0.12, 0.1, 0.12)))
    light(lamp, "point", (1.0, 0.7, 0.25), 2.0, 6)
    capsule_collider(d, radius=0.3, height=1.8, center=(0, 0.9, 0))
    blast = Instance(templates["CarExplosion"], "Explosion", active=False)
    d.add(blast)
    d.comp("Animator", controller=Controller("Dummy"))
    d.comp("DummyController", m_Light=Ref(lamp, component="Light"), canWalk=can_walk, explosion=Ref(blast))
    return d


def dummy_clips():
    def legs(length, thigh, knee, arm, lean):
        return [
            rig.turn("Hips/ThighL", length, x=rig.wave(thigh)),
            rig.turn("Hips/ThighR", length, x=rig.wave(thigh, 0.5)),
            rig.turn("Hips/ThighL/ShinL", length, x=rig.lift(knee, 0.25)),
            rig.turn("Hips/ThighR/ShinR", length, x=rig.lift(knee, 0.75)),
            rig.turn("Hips/Spine/ArmL", length, x=rig.wave(-arm)),
            rig.turn("Hips/Spine/ArmR", length, x=rig.wave(arm)),
            rig.turn("Hips/Spine", length, x=rig.wave(1.5, 0.25, harmonic=2, bias=lean)),
            rig.shift("Hips", length, y=rig.wave(0.025, 0.25, harmonic=2)),
        ]
    idle = [rig.turn("Hips/Spine", 2.0, x=rig.wave(1.5)), rig.turn("Hips/Spine/Head", 2.0, y=rig.wave(8, 0.2))]
    return {
        "DummyIdle": rig.clip("A dummy standing about.", 2.0, idle),
        "DummyWalk": rig.clip("A dummy's stroll, 1.5 units a second at its authored pace.", 1.0,
                              legs(1.0, 22, 35, 18, 0), root_motion=(0, 0, 1.5)),
        "DummyRun": rig.clip("A dummy running for its life, 4 units a second at full speed.", 0.6,
                             legs(0.6, 42, 75, 45, 12), root_motion=(0, 0, 4.0)),
    }


def dummy_controller():
    # Forward 0.5 is a stroll at the walk's own pace, 1 a run at full speed.
    return rig.controller(
        "A walking dummy. Forward: 0 stands, 0.5 strolls, 1 runs.", [("Forward", "float")], "Idle",
        [rig.state("Idle", "DummyIdle", [rig.go("Walk", "Forward > 0.02")]),
         rig.state("Walk", "DummyWalk", [rig.go("Run", "Forward > 0.7"), rig.go("Idle", "Forward < 0.02")],
                   speed=2, speed_parameter="Forward"),
         rig.state("Run", "DummyRun", [rig.go("Walk", "Forward < 0.6"), rig.go("Idle", "Forward < 0.02")],
                   speed_parameter="Forward")])


# --- the yard -----------------------------------------------------------------------------


def yard():
    g = Obj("Yard")
    g.add(part("Ground", "box", "Sand", (0, -0.5, 15), (80, 1, 70)))
    # The wall with the doorway, and the pen behind it.
    half = DOOR_WIDTH / 2
    g.add(part("WallWest", "box", "YardWall", (-(half + 17), 5, 0), (34, 10, 1.2)))
    g.add(part("WallEast", "box", "YardWall", (half + 17, 5, 0), (34, 10, 1.2)))
    g.add(part("Lintel", "box", "DoorFrame", (0, DOOR_HEIGHT + 1, 0), (DOOR_WIDTH + 1, 2, 1.4)))
    for side, x in (("West", -1), ("East", 1)):
        g.add(part("Post" + side, "box", "DoorFrame", (x * (half + 0.35), DOOR_HEIGHT / 2, 0), (0.7, DOOR_HEIGHT, 1.4)))
        g.add(part("Pen" + side, "box", "YardWall", (x * 7, 5, -PEN_DEPTH / 2), (1.2, 10, PEN_DEPTH)))
        g.add(part("Side" + side, "box", "YardWall", (x * 38, 2, 20), (1.2, 4, 40)))
    g.add(part("PenBack", "box", "YardWall", (0, 5, -PEN_DEPTH), (15.2, 10, 1.2)))
    g.add(part("FarWall", "box", "YardWall", (0, 2, 45), (77, 4, 1.2)))
    # Crates and barrels to give the yard some depth.
    for k, (x, z, s) in enumerate(((-14, 18, 2.2), (-16.5, 19.5, 1.6), (16, 36, 2.0), (-20, 34, 2.4), (22, 10, 1.8))):
        g.add(part("Crate%d" % k, "box", "DoorSteel", (x, s / 2, z), (s, s, s), rot=(0, 17 * k, 0)))
    # Lamps on the wall either side of the door, and at the yard's far corners.
    for k, (x, y, z) in enumerate(((-5, 7, 1.2), (5, 7, 1.2), (-30, 5, 40), (30, 5, 40))):
        lamp = g.add(Obj("Torch%d" % k, pos=(x, y, z)))
        lamp.add(part("Glow", "sphere", "GlowAmber", (0, 0, 0), (0.5, 0.5, 0.5)))
        light(lamp, "point", (1.0, 0.75, 0.4), 2.5, 18)
    return g


def door():
    """The door: a steel panel on a hinge at the doorway's west post; its clip swings it open."""
    d = Obj("Door", pos=(0, 0, 0))
    hinge = d.add(Obj("Hinge", pos=(-DOOR_WIDTH / 2, 0, 0)))
    hinge.add(part("Panel", "box", "DoorSteel", (DOOR_WIDTH / 2, DOOR_HEIGHT / 2, 0), (DOOR_WIDTH - 0.1, DOOR_HEIGHT, 0.4)))
    for k, y in enumerate((1.5, DOOR_HEIGHT / 2, DOOR_HEIGHT - 1.5)):
        hinge.add(part("Band%d" % k, "box", "DoorFrame", (DOOR_WIDTH / 2, y, 0.22), (DOOR_WIDTH - 0.3, 0.3, 0.06)))
    d.comp("Animator", controller=Controller("Door"))
    d.comp("DoorScript")
    audio(d, "transform", volume=0.5)
    return d


# --- the camera's tour --------------------------------------------------------------------


def look_rotation(frm, to):
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


def camera_path():
    """From high over the yard, round its far side and back over the wall to behind the
    creature, looking over its head at the door: where the ride begins."""
    cx, _cy, cz = CREATURE_START
    stops = [
        ((-26, 22, 44), (0, 0, 15)),
        ((0, 16, 52), (0, 0, 15)),
        ((26, 12, 36), (0, 2, 12)),
        ((18, 10, 6), (0, 2, 0)),
        ((10, 14, -20), (cx, 3, cz)),
        ((cx + 6, 7.5, cz - 8), (cx, 3.5, cz + 9)),
    ]
    g = Obj("CameraPath")
    for k, (pos, at) in enumerate(stops):
        g.add(Obj("Node%d" % k, pos=pos, rot=look_rotation(pos, at)))
    return g


def caption():
    c = ui.canvas("Caption")
    p = ui.panel("TitlePanel", pos=(30, -30), size=(560, 120), anchor="topleft", color=ui.PANEL, raycast=False)
    p.add(ui.label("Title", "CREATURE DEMO", pos=(0, 20), size=(520, 56), font=42, color=ui.GOLD, bold=True))
    p.add(ui.label("Subtitle", "Door, dummies and a hungry creature", pos=(0, -30), size=(520, 40), font=28))
    c.add(p)
    return c


def build(templates):
    roots = []
    path = camera_path()
    cam = Obj("Main Camera", tag="MainCamera", pos=path.children[0].pos, rot=path.children[0].rot)
    camera(cam, fov=55, near=0.3, far=600)
    cam.comp("SplineFollower", nodesRoot=Ref(path), duration=9, wrapMode="once", orientation="nodes",
             easing="easeInOut")
    roots.append(cam)
    controller = Obj("GameController", tag="GameController")
    controller.comp("SceneControllerScript", currentSceneState="CameraMoveAround")
    roots.append(controller)
    sun = Obj("Sun", pos=(0, 100, 0), rot=(60, 100, 0))
    light(sun, "directional", (1.0, 0.93, 0.82), 1.05)
    roots += [sun, yard(), door(), path]
    d1 = dummy("Dummy1", DUMMY1[0], DUMMY1[1], True, templates)
    d2 = dummy("Dummy2", DUMMY2[0], DUMMY2[1], False, templates)
    roots += [creature([d1, d2]), d1, d2, caption()]
    return roots, "DemoSky"


def meshes():
    _t, k = creature_skeleton()
    _d, dk = dummy_skeleton("Dummy")
    return {"CreatureBody": creature_body(k).document(), "DummyBody": dummy_body(dk).document()}


def animations():
    out = {}
    out.update(creature_clips())
    out.update(dummy_clips())
    return out


def animators():
    return {"Creature": creature_controller(), "Dummy": dummy_controller()}
