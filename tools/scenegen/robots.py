"""The three robot models the player chooses between, and their avatars.

Each model is a group of the robot's parts in its own paint with a mark of its own (the
second wears horns, the third a crest), so a player tells them apart at a glance. The robot's
clips name the parts ("ThighL"); an avatar per model sends those names into its group
("Robo2/ThighL"), so one set of clips moves whichever model is shown.
"""
import models
import robot_rig
from look import part
from scene import Asset, Obj, Template

MATERIALS = {
    "RobotRed": ("lit", "#a8262a", {}),
    "RobotGold": ("lit", "#c9a23e", {}),
    "RobotWhite": ("lit", "#dde2e6", {}),
    "RobotOrange": ("lit", "#e27a1e", {}),
}

VARIANTS = [
    {"body": "RobotBlue", "trim": "RobotSteel", "dark": "RobotDark", "glow": "GlowCyan"},
    {"body": "RobotRed", "trim": "RobotGold", "dark": "RobotDark", "glow": "GlowOrange"},
    {"body": "RobotWhite", "trim": "RobotOrange", "dark": "RobotDark", "glow": "GlowGreen"},
]


def group_name(k):
    return "Robo%d" % (k + 1)


def avatar_name(k):
    return "Robot%d" % (k + 1)


def Avatar(name):
    return Asset(name, "Avatar")


def marks(k, v):
    """What sets a model apart besides its paint."""
    if k == 1:
        return [part("Horn" + side, "cone", v["trim"], (0.45 * x, 7.75, 0.1), (0.3, 0.7, 0.3), rot=(-15, 0, 20 * -x))
                for side, x in (("L", -1), ("R", 1))]
    if k == 2:
        return [part("Crest", "box", v["trim"], (0, 7.65, -0.05), (0.16, 0.55, 1.1)),
                part("ShoulderPlateL", "box", v["trim"], (-1.95, 6.45, 0), (1.3, 0.2, 1.3), rot=(0, 0, 15)),
                part("ShoulderPlateR", "box", v["trim"], (1.95, 6.45, 0), (1.3, 0.2, 1.3), rot=(0, 0, -15))]
    return []


def variant(k, active=True):
    """Model k (0, 1, 2) as a group of parts named as the robot's clips expect."""
    v = VARIANTS[k]
    g = Obj(group_name(k), active=active)
    for p in models.robot_parts(body=v["body"], trim=v["trim"], dark=v["dark"], glow=v["glow"]):
        g.add(p)
    for p in marks(k, v):
        g.add(p)
    return g


def avatars():
    return {avatar_name(k): {"about": "The robot's clips on model %d: its parts live under %s." % (k + 1, group_name(k)),
                             "root": group_name(k)}
            for k in range(len(VARIANTS))}


# --- the skinned models ---

def skinned_variant(k, active=True):
    """Model k as one skinned mesh on a skeleton, named as the rigid model's group."""
    return robot_rig.model(group_name(k), k, VARIANTS[k], active)


def meshes():
    return robot_rig.meshes(VARIANTS)


def animators():
    return {"RobotShow": robot_rig.showcase_controller()}


def templates():
    """Each model on its own, walking or standing by its animator's "walking"."""
    return [Template("RobotModel%d" % (k + 1), robot_rig.showcase("RobotModel%d" % (k + 1), k, VARIANTS[k]))
            for k in range(len(VARIANTS))]
