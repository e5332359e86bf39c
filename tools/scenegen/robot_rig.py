"""The robot models as skinned meshes: one skeleton, one mesh per model in four slots (paint,
trim, dark parts, glow), and the marks that set the models apart as rigid parts on their bones.

The bones keep the names and places of the rigid robot's parts and pivots (models.robot_parts),
so the robot's clips move the skinned models as they moved the parts: the legs turn at "LegL"
and "LegL/LowerLegL", the rest is moved part by part ("UpperArmL", "Torso", "Head", ...). The
skin follows each bone near it and blends between neighbours, so an arm stays whole while its
pieces swing.
"""
import skin
from look import part
from scene import Controller, Material, Obj, Ref

SLOTS = ("body", "trim", "dark", "glow")


def skeleton(name, active=True):
    g = Obj(name, active=active)
    k = skin.Skeleton(g)
    k.bone("Pelvis", g, (0, 3.35, 0))
    k.bone("Torso", g, (0, 4.95, 0), end=(0, 1.0, 0))
    k.bone("ChestPlate", g, (0, 5.3, 0.95))
    k.bone("Core", g, (0, 5.3, 1.1))
    k.bone("Neck", g, (0, 6.3, 0))
    k.bone("Head", g, (0, 6.95, 0))
    k.bone("Visor", g, (0, 7.05, 0.62))
    k.bone("Antenna", g, (0.45, 7.75, -0.2))
    for side, x in (("L", -1), ("R", 1)):
        k.bone("Shoulder" + side, g, (1.85 * x, 5.85, 0))
        k.bone("UpperArm" + side, g, (2.0 * x, 4.85, 0), end=(0, -1.45, 0.1))
        k.bone("Forearm" + side, g, (2.0 * x, 3.4, 0.1), end=(0, -1.0, 0.05))
        k.bone("Hand" + side, g, (2.0 * x, 2.4, 0.15))
        leg = k.bone("Leg" + side, g, (0.65 * x, 3.1, 0))
        k.bone("LowerLeg" + side, leg, (0, -1.5, 0), end=(0, -1.4, 0))
        for n, z in (("RocketPod", -0.3), ("RocketTube", 0.35), ("RocketTip", 1.05)):
            k.bone(n + side, g, (1.3 * x, 6.75, z))
    return g, k


def body(k, paints):
    """The robot's skin; `paints` gives the material of each slot."""
    b = skin.Body(k, [paints[s] for s in SLOTS])
    paint, trim, dark, glow = b.slots
    b.box(dark, "Pelvis", (0, 0, 0), (2.2, 0.8, 1.4))
    b.tube(paint, [(k.at("Pelvis", (0, 0.3, 0)), 1.15, 0.72), (k.at("Torso", (0, -0.8, 0)), 1.45, 0.88),
                   (k.at("Torso", (0, 0.1, 0)), 1.55, 0.92), (k.at("Torso", (0, 0.85, 0)), 1.3, 0.8),
                   (k.at("Torso", (0, 1.15, 0)), 0.6, 0.45)], ["Pelvis", "Torso"], segments=10, reach=0.4)
    b.box(trim, "ChestPlate", (0, 0, 0), (2.1, 1.2, 0.3))
    b.box(glow, "Core", (0, 0, 0), (0.5, 0.5, 0.1))
    b.tube(dark, [(k.at("Neck", (0, -0.25, 0)), 0.32, 0.32), (k.at("Neck", (0, 0.25, 0)), 0.3, 0.3)], ["Neck"], 6,
           caps=False)
    b.box(paint, "Head", (0, 0, 0), (1.2, 1.1, 1.2))
    b.box(glow, "Visor", (0, 0, 0), (0.9, 0.28, 0.08))
    b.tube(trim, [(k.at("Antenna", (0, -0.3, 0)), 0.05, 0.05), (k.at("Antenna", (0, 0.3, 0)), 0.04, 0.04)], ["Antenna"], 4)
    for side in ("L", "R"):
        shoulder, upper, fore, hand = "Shoulder" + side, "UpperArm" + side, "Forearm" + side, "Hand" + side
        b.egg(trim, shoulder, (0, 0, 0), (0.55, 0.55, 0.55), axis=(0, 1, 0), segments=8, rings=4)
        b.tube(paint, [(k.at(upper, (0, 0.75, 0)), 0.34, 0.34), (k.at(upper), 0.36, 0.36),
                       (k.at(upper, (0, -0.7, 0.05)), 0.36, 0.36)], [shoulder, upper, fore], 8, reach=0.3, caps=False)
        b.tube(trim, [(k.at(fore, (0, 0.7, 0)), 0.42, 0.42), (k.at(fore), 0.44, 0.44),
                      (k.at(fore, (0, -0.7, 0.03)), 0.4, 0.4)], [upper, fore, hand], 8, reach=0.3, caps=False)
        b.box(dark, hand, (0, 0, 0), (0.6, 0.6, 0.6))
        leg, lower = "Leg" + side, "LowerLeg" + side
        b.tube(paint, [(k.at(leg, (0, 0.1, 0)), 0.46, 0.52), (k.at(leg, (0, -0.75, 0)), 0.48, 0.54),
                       (k.at(lower, (0, 0.05, 0)), 0.42, 0.46)], [leg, lower], 8, reach=0.3, caps=False)
        b.box(trim, lower, (0, 0, 0.45), (0.8, 0.5, 0.3))
        b.tube(trim, [(k.at(lower, (0, -0.05, 0)), 0.5, 0.55), (k.at(lower, (0, -0.7, 0)), 0.52, 0.58),
                      (k.at(lower, (0, -1.25, 0)), 0.45, 0.5)], [leg, lower], 8, reach=0.3, caps=False)
        b.box(dark, lower, (0, -1.4, 0.25), (1.0, 0.4, 1.6))
        b.box(dark, "RocketPod" + side, (0, 0, 0), (0.9, 0.8, 1.6))
        b.tube(trim, [(k.at("RocketTube" + side, (0, 0, -0.5)), 0.22, 0.22), (k.at("RocketTube" + side, (0, 0, 0.5)), 0.22, 0.22)],
               ["RocketTube" + side], 8)
        b.tube(trim, [(k.at("RocketTip" + side, (0, 0, -0.25)), 0.2, 0.2), (k.at("RocketTip" + side, (0, 0, 0.25)), 0.02, 0.02)],
               ["RocketTip" + side], 8)
    return b


def marks(k, model, paints):
    """The rigid parts on the bones that set model 2 (horns) and 3 (a crest and shoulder plates) apart."""
    head = k.bones[k.index["Head"]]
    if model == 1:
        for side, x in (("L", -1), ("R", 1)):
            head.add(part("Horn" + side, "cone", paints["trim"], (0.45 * x, 0.8, 0.1), (0.3, 0.7, 0.3),
                          rot=(-15, 0, -20 * x)))
    if model == 2:
        head.add(part("Crest", "box", paints["trim"], (0, 0.7, -0.05), (0.16, 0.55, 1.1)))
        for side, x in (("L", -1), ("R", 1)):
            k.bones[k.index["Shoulder" + side]].add(part("ShoulderPlate" + side, "box", paints["trim"], (0.1 * x, 0.6, 0),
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


def showcase_controller():
    """A robot model on show, with the level robot's own clips. walking: walk on the spot."""
    return {"about": "A robot model on show. walking: walk on the spot.",
            "parameters": [{"name": "walking", "type": "bool"}], "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": "RobotIdle",
                        "transitions": [{"to": "Walk", "conditions": ["walking"], "duration": 0.3}]},
                       {"name": "Walk", "clip": "RobotWalk",
                        "transitions": [{"to": "Idle", "conditions": ["!walking"], "duration": 0.3}]}]}


def showcase(name, k_model, paints):
    """A model on its own, its animator on its group (no avatar needed)."""
    g = model(name, k_model, paints)
    g.comp("Animator", controller=Controller("RobotShow"))
    return g
