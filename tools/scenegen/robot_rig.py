"""The robot models as skinned meshes: one skeleton (legs with knees, arms with elbows, torso and
head), one mesh per model in four slots (paint, trim, dark parts, glow), and the marks that set
the models apart as rigid parts on their bones.

The bones keep the names and places of the robot's limb pivots, so the robot's clips ("LegL",
"LegL/LowerLegL", "ArmL", "Torso", "Head") move whichever model is shown.
"""
import rig
import skin
from look import part
from scene import Controller, Material, Obj, Ref

SLOTS = ("body", "trim", "dark", "glow")


def skeleton(name, active=True):
    g = Obj(name, active=active)
    k = skin.Skeleton(g)
    k.bone("Torso", g, (0, 3.35, 0), end=(0, 2.9, 0))
    k.bone("Head", g, (0, 6.3, 0), end=(0, 1.2, 0))
    for side, x in (("L", -1), ("R", 1)):
        arm = k.bone("Arm" + side, g, (1.85 * x, 5.85, 0))
        k.bone("Forearm" + side, arm, (0.15 * x, -1.6, 0), end=(0, -1.85, 0.1))
    for side, x in (("L", -1), ("R", 1)):
        leg = k.bone("Leg" + side, g, (0.65 * x, 3.1, 0))
        k.bone("LowerLeg" + side, leg, (0, -1.5, 0), end=(0, -1.4, 0))
    return g, k


def body(k, paints):
    """The robot's skin; `paints` gives the material of each slot."""
    b = skin.Body(k, [paints[s] for s in SLOTS])
    paint, trim, dark, glow = b.slots
    b.box(dark, "Torso", (0, 0, 0), (2.2, 0.8, 1.4))
    b.tube(paint, [(k.at("Torso", (0, 0.3, 0)), 1.15, 0.72), (k.at("Torso", (0, 1.1, 0)), 1.45, 0.88),
                   (k.at("Torso", (0, 2.0, 0)), 1.55, 0.92), (k.at("Torso", (0, 2.7, 0)), 1.3, 0.8),
                   (k.at("Torso", (0, 2.95, 0)), 0.6, 0.45)], ["Torso"], segments=10)
    b.box(trim, "Torso", (0, 1.95, 0.85), (2.1, 1.2, 0.3))
    b.box(glow, "Torso", (0, 1.95, 1.02), (0.5, 0.5, 0.1))
    for side, x in (("L", -1), ("R", 1)):
        b.box(dark, "Torso", (1.3 * x, 3.4, -0.3), (0.9, 0.8, 1.6))
    b.tube(dark, [(k.at("Head", (0, -0.15, 0)), 0.32, 0.32), (k.at("Head", (0, 0.25, 0)), 0.3, 0.3)], ["Torso", "Head"],
           6, reach=0.3, caps=False)
    b.box(paint, "Head", (0, 0.65, 0), (1.2, 1.1, 1.2))
    b.box(glow, "Head", (0, 0.75, 0.62), (0.9, 0.28, 0.08))
    for side in ("L", "R"):
        arm, fore = "Arm" + side, "Forearm" + side
        b.egg(trim, arm, (0, 0, 0), (0.55, 0.55, 0.55), axis=(0, 1, 0), segments=8, rings=4)
        b.tube(paint, [(k.at(arm, (0, -0.2, 0)), 0.36, 0.36), (k.at(arm, (0, -0.9, 0)), 0.38, 0.38),
                       (k.at(fore, (0, 0.05, 0)), 0.36, 0.36)], [arm, fore], 8, reach=0.25, caps=False)
        b.tube(trim, [(k.at(fore, (0, -0.05, 0)), 0.44, 0.44), (k.at(fore, (0, -0.8, 0.05)), 0.46, 0.46),
                      (k.at(fore, (0, -1.45, 0.1)), 0.4, 0.4)], [arm, fore], 8, reach=0.25, caps=False)
        b.box(dark, fore, (0, -1.85, 0.1), (0.6, 0.6, 0.6))
        leg, lower = "Leg" + side, "LowerLeg" + side
        b.tube(paint, [(k.at(leg, (0, 0.1, 0)), 0.48, 0.52), (k.at(leg, (0, -0.75, 0)), 0.5, 0.55),
                       (k.at(lower, (0, 0.05, 0)), 0.42, 0.46)], [leg, lower], 8, reach=0.3, caps=False)
        b.box(trim, lower, (0, 0, 0.45), (0.8, 0.5, 0.3))
        b.tube(trim, [(k.at(lower, (0, -0.05, 0)), 0.5, 0.55), (k.at(lower, (0, -0.7, 0)), 0.52, 0.58),
                      (k.at(lower, (0, -1.25, 0)), 0.45, 0.5)], [leg, lower], 8, reach=0.3, caps=False)
        b.box(dark, lower, (0, -1.4, 0.25), (1.0, 0.4, 1.6))
    return b


def marks(k, model, paints):
    """The rigid parts on the bones that set model 2 (horns) and 3 (a crest and shoulder plates) apart."""
    head = k.bones[k.index["Head"]]
    head.add(part("Antenna", "cylinder", paints["trim"], (0.45, 1.45, -0.2), (0.08, 0.6, 0.08)))
    if model == 1:
        for side, x in (("L", -1), ("R", 1)):
            head.add(part("Horn" + side, "cone", paints["trim"], (0.45 * x, 1.45, 0.1), (0.3, 0.7, 0.3),
                          rot=(-15, 0, -20 * x)))
    if model == 2:
        head.add(part("Crest", "box", paints["trim"], (0, 1.35, -0.05), (0.16, 0.55, 1.1)))
        for side, x in (("L", -1), ("R", 1)):
            k.bones[k.index["Arm" + side]].add(part("ShoulderPlate" + side, "box", paints["trim"], (0.1 * x, 0.6, 0),
                                                   (1.3, 0.2, 1.3), rot=(0, 0, -15 * x)))


def model(name, k_model, paints, active=True):
    """Model `k_model` (0, 1, 2) as a group: its skeleton, its skinned mesh "Body", its marks."""
    g, k = skeleton(name, active)
    mesh = g.add(Obj("Body"))
    mesh.comp("SkinnedMeshRenderer", mesh=mesh_name(k_model), materials=[Material(paints[s]) for s in SLOTS],
              rootBone=Ref(k.bones[0]), bones=k.refs())
    marks(k, k_model, paints)
    return g


def mesh_name(k_model):
    return "RobotBody%d" % (k_model + 1)


def meshes(paint_sets):
    out = {}
    for k_model, paints in enumerate(paint_sets):
        _g, k = skeleton("Robot")
        out[mesh_name(k_model)] = body(k, paints).document()
    return out


def showcase_clips():
    """A walk for robots shown on their own (the player selection, the benchmark crowd)."""
    length = 1.1
    walk = []
    for side, phase in (("L", 0.0), ("R", 0.5)):
        walk += [rig.turn("Leg" + side, length, x=rig.wave(26, phase)),
                 rig.turn("Leg%s/LowerLeg%s" % (side, side), length, x=rig.lift(-42, phase + 0.25)),
                 rig.turn("Arm" + side, length, x=rig.wave(-22, phase)),
                 rig.turn("Arm%s/Forearm%s" % (side, side), length, x=rig.wave(-10, phase, bias=-18))]
    walk += [rig.shift("Torso", length, y=rig.wave(0.12, 0.25, harmonic=2)),
             rig.turn("Torso", length, y=rig.wave(5)),
             rig.turn("Head", length, y=rig.wave(-4))]
    idle = [rig.shift("Torso", 2.4, y=rig.wave(0.05)), rig.turn("Head", 2.4, y=rig.wave(14)),
            rig.turn("ArmL", 2.4, z=rig.wave(4)), rig.turn("ArmR", 2.4, z=rig.wave(-4))]
    return {"RobotShowWalk": rig.clip("A robot model walking on the spot.", length, walk),
            "RobotShowIdle": rig.clip("A robot model standing, looking about.", 2.4, idle)}


def showcase_controller():
    return rig.controller("A robot model on show. walking: walk on the spot.", [("walking", "bool")], "Idle",
                          [rig.state("Idle", "RobotShowIdle", [rig.go("Walk", "walking", duration=0.3)]),
                           rig.state("Walk", "RobotShowWalk", [rig.go("Idle", "!walking", duration=0.3)])])


def showcase(name, k_model, paints):
    """A model on its own, its animator on its group (no avatar needed)."""
    g = model(name, k_model, paints)
    g.comp("Animator", controller=Controller("RobotShow"))
    return g
