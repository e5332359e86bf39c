"""The showroom of the player selection: the three robots the player chooses between, each on
its lit pedestal with the camera's viewpoint in front of it.

The robots themselves are the level's own (robots.py): model k here is the model the level
dresses the robot in when "Robot" holds k, in the same paint and parts.
"""
import robot_rig
import robots
from look import light, part
from scene import Obj

# name and line of each model, index for index with robots.VARIANTS
VARIANTS = [
    ("STRIKER", "The all-rounder: blue armour and shoulder rockets"),
    ("INFERNO", "Red and gold, horned, for the hottest streets"),
    ("GUARDIAN", "White and orange, crested, with heavy shoulder plates"),
]

# Where each model stands in the showroom (x), and the camera's viewpoint in front of it.
SPACING = 18.0
STAGE_Z = 0.0
VIEW_DISTANCE = 19.0
VIEW_HEIGHT = 5.6
VIEW_PITCH = 8.0


def variant_model(k, name=None):
    """Player model k (0, 1 or 2), skinned, standing on the origin and facing +z, with its own
    animator (idle on show)."""
    return robot_rig.showcase(name or "Robot%d" % k, k, robots.VARIANTS[k])


def model_x(k):
    # The camera looks along -z, so the next model stands to its right at smaller x.
    return (1 - k) * SPACING


def viewpoint(k):
    """The camera's pose for model k: in front of it (models face +z), looking back at it."""
    return (model_x(k), VIEW_HEIGHT, STAGE_Z + VIEW_DISTANCE), (VIEW_PITCH, 180, 0)


def padlock(name, pos):
    """A large padlock hanging over a model that is still locked."""
    o = Obj(name, pos=pos, rot=(0, 180, 0))
    o.add(part("Body", "box", "RobotGold", (0, 0, 0), (1.6, 1.3, 0.5)))
    o.add(part("Keyhole", "cylinder", "RobotDark", (0, 0.1, -0.26), (0.3, 0.04, 0.3), rot=(90, 0, 0)))
    o.add(part("ShackleL", "box", "RobotSteel", (-0.5, 0.95, 0), (0.22, 0.8, 0.22)))
    o.add(part("ShackleR", "box", "RobotSteel", (0.5, 0.95, 0), (0.22, 0.8, 0.22)))
    o.add(part("ShackleTop", "box", "RobotSteel", (0, 1.3, 0), (1.22, 0.22, 0.22)))
    return o


def stage():
    """The showroom: a dark hall, three lit pedestals and a back wall with light strips.
    Returns (root, models, locks): the models in model order and the padlocks of models 1 and 2."""
    root = Obj("Showroom")
    floor = part("Floor", "box", "ShowroomFloor", (0, -0.5, 0), (140, 1, 90))
    root.add(floor)
    root.add(part("BackWall", "box", "ShowroomWall", (0, 14, -16), (140, 30, 1)))
    root.add(part("Ceiling", "box", "ShowroomWall", (0, 26, 0), (140, 1, 90)))
    for side, x in (("L", -1), ("R", 1)):
        root.add(part("SideWall" + side, "box", "ShowroomWall", (x * 40, 14, 0), (1, 30, 90)))
    for k in range(7):
        root.add(part("WallStrip%d" % k, "box", "GlowCyan", ((k - 3) * 9, 12, -15.4), (0.25, 20, 0.1)))
    root.add(part("FloorStrip", "box", "GlowCyan", (0, 0.02, -9), (90, 0.04, 0.18)))

    sun = Obj("KeyLight", pos=(0, 30, 20), rot=(40, 200, 0))
    light(sun, "directional", (1.0, 0.97, 0.92), 1.0)
    root.add(sun)
    models, locks = [], []
    for k in range(3):
        x = model_x(k)
        ped = Obj("Pedestal%d" % k, pos=(x, 0, STAGE_Z))
        ped.add(part("Base", "cylinder", "RobotDark", (0, 0.3, 0), (9, 0.6, 9)))
        ped.add(part("Ring", "cylinder", robots.VARIANTS[k]["glow"], (0, 0.62, 0), (8, 0.05, 8)))
        ped.add(part("Top", "cylinder", "ShowroomFloor", (0, 0.66, 0), (7.4, 0.08, 7.4)))
        spot = Obj("Spot", pos=(0, 12, 6))
        light(spot, "point", (1.0, 0.95, 0.85), 2.2, range_=26)
        ped.add(spot)
        root.add(ped)
        model = variant_model(k, "Robot%d" % k)
        model.pos = (x, 0.7, STAGE_Z)
        root.add(model)
        models.append(model)
        if k > 0:
            # Beside the model's head, on the side toward the screen's middle from either view.
            lock = padlock("Lock%d" % k, (x + (3.6 if k == 2 else -3.6), 7.2, STAGE_Z + 1.5))
            root.add(lock)
            locks.append(lock)
    return root, models, locks


# The showroom's own materials.
MATERIALS = {
    "ShowroomFloor": ("lit", "#1c2230", {}),
    "ShowroomWall": ("lit", "#2a3142", {}),
}
