"""The three robot models the player chooses between, and their avatars.

Each model is a skinned robot (robot_rig.py) in its own paint with a mark of its own (the
second wears horns, the third a crest and shoulder plates), so a player tells them apart at a
glance. The robot's clips name its bones ("LegL", "UpperArmL"); an avatar per model sends those
names into its group ("Robo2/LegL"), so one set of clips moves whichever model is shown.
"""
import robot_rig
from scene import Asset, Template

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


def avatars():
    return {avatar_name(k): {"about": "The robot's clips on model %d: its parts live under %s." % (k + 1, group_name(k)),
                             "root": group_name(k)}
            for k in range(len(VARIANTS))}


def skinned_variant(k, active=True):
    """Model k (0, 1, 2) as its group: one skinned mesh on a skeleton, and its marks."""
    return robot_rig.model(group_name(k), k, VARIANTS[k], active)


def meshes():
    return robot_rig.meshes(VARIANTS)


def animators():
    return {"RobotShow": robot_rig.showcase_controller()}


def templates():
    """Each model on its own, walking or standing by its animator's "walking"."""
    return [Template("RobotModel%d" % (k + 1), robot_rig.showcase("RobotModel%d" % (k + 1), k, VARIANTS[k]))
            for k in range(len(VARIANTS))]
