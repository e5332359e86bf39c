"""The game's models, made of the engine's primitives: the five player forms, the transformation
model, and the props of the city (lamps, trees, parked cars, road blocks).

Every model faces +z with its pivot on the ground. Parts are leaves with their own scale; the
groups above them keep a scale of 1.
"""
from look import part
from scene import Obj

# --- the robot ---


def robot_parts(body="RobotBlue", trim="RobotSteel", dark="RobotDark", glow="GlowCyan", rockets=True):
    """The robot's body: head, torso, arms, legs and shoulder rockets, about 7.4 units tall."""
    parts = [
        part("Pelvis", "box", dark, (0, 3.35, 0), (2.2, 0.8, 1.4)),
        part("Torso", "box", body, (0, 4.95, 0), (3.0, 2.4, 1.8)),
        part("ChestPlate", "box", trim, (0, 5.3, 0.95), (2.2, 1.2, 0.3)),
        part("Core", "sphere", glow, (0, 5.3, 1.1), (0.6, 0.6, 0.2)),
        part("Neck", "cylinder", dark, (0, 6.3, 0), (0.6, 0.4, 0.6)),
        part("Head", "box", body, (0, 6.95, 0), (1.2, 1.1, 1.2)),
        part("Visor", "box", glow, (0, 7.05, 0.62), (0.9, 0.28, 0.08)),
        part("Antenna", "cylinder", trim, (0.45, 7.75, -0.2), (0.08, 0.6, 0.08)),
    ]
    for side, x in (("L", -1), ("R", 1)):
        parts += [
            part("Shoulder" + side, "sphere", trim, (1.85 * x, 5.85, 0), (1.1, 1.1, 1.1)),
            part("UpperArm" + side, "box", body, (2.0 * x, 4.85, 0), (0.7, 1.6, 0.7)),
            part("Forearm" + side, "box", trim, (2.0 * x, 3.4, 0.1), (0.85, 1.5, 0.85)),
            part("Hand" + side, "box", dark, (2.0 * x, 2.4, 0.15), (0.6, 0.6, 0.6)),
            robot_leg(side, x, body, trim, dark),
        ]
        if rockets:
            parts += [
                part("RocketPod" + side, "box", dark, (1.3 * x, 6.75, -0.3), (0.9, 0.8, 1.6)),
                part("RocketTube" + side, "cylinder", trim, (1.3 * x, 6.75, 0.35), (0.45, 1.0, 0.45), rot=(90, 0, 0)),
                part("RocketTip" + side, "cone", "RocketRed", (1.3 * x, 6.75, 1.05), (0.4, 0.45, 0.4), rot=(90, 0, 0)),
            ]
    return parts


def robot_leg(side, x, body, trim, dark):
    """A leg that walks: "Leg<side>" turns at the hip, "LowerLeg<side>" inside it at the knee."""
    hip, knee = 3.1, 1.6
    leg = Obj("Leg" + side, pos=(0.65 * x, hip, 0))
    leg.add(part("Thigh" + side, "box", body, (0, 2.35 - hip, 0), (0.9, 1.5, 1.0)))
    lower = leg.add(Obj("LowerLeg" + side, pos=(0, knee - hip, 0)))
    lower.add(part("Knee" + side, "box", trim, (0, 0, 0.45), (0.8, 0.5, 0.3)))
    lower.add(part("Shin" + side, "box", trim, (0, 1.0 - knee, 0), (1.0, 1.6, 1.1)))
    lower.add(part("Foot" + side, "box", dark, (0, 0.2 - knee, 0.25), (1.0, 0.4, 1.6)))
    return leg


def robot_model(name):
    m = Obj(name)
    for p in robot_parts():
        m.add(p)
    return m


def transformation_model(name):
    """The robot half way to a vehicle: crouched, arms folded to wheels, shown while it changes."""
    m = Obj(name)
    m.add(part("Torso", "box", "RobotBlue", (0, 2.6, 0), (3.0, 1.6, 3.2), rot=(20, 0, 0)))
    m.add(part("ChestPlate", "box", "RobotSteel", (0, 2.9, 1.2), (2.2, 1.0, 0.3), rot=(20, 0, 0)))
    m.add(part("Head", "box", "RobotBlue", (0, 3.7, 1.0), (1.1, 0.9, 1.1)))
    m.add(part("Visor", "box", "GlowCyan", (0, 3.75, 1.56), (0.8, 0.25, 0.08)))
    m.add(part("Core", "sphere", "GlowCyan", (0, 2.9, 1.45), (0.5, 0.5, 0.2)))
    for side, x in (("L", -1), ("R", 1)):
        m.add(part("Shoulder" + side, "sphere", "RobotSteel", (1.8 * x, 3.2, 0.2), (1.0, 1.0, 1.0)))
        m.add(part("Arm" + side, "box", "RobotBlue", (1.9 * x, 2.2, 0.9), (0.7, 0.7, 1.8), rot=(-30, 0, 0)))
        m.add(part("Thigh" + side, "box", "RobotBlue", (0.9 * x, 1.3, -0.6), (0.9, 1.0, 1.6), rot=(40, 0, 0)))
        m.add(part("Shin" + side, "box", "RobotSteel", (0.9 * x, 0.6, 0.3), (1.0, 1.0, 1.4)))
        for z, n in ((1.6, "Front"), (-1.6, "Back")):
            m.add(part("Wheel" + n + side, "cylinder", "Tyre", (1.55 * x, 0.6, z), (1.2, 0.45, 1.2), rot=(0, 0, 90)))
        m.add(part("RocketPod" + side, "box", "RobotDark", (1.3 * x, 3.6, -0.5), (0.8, 0.7, 1.4)))
    return m


# --- vehicles ---


def wheel(name, x, y, z, diameter, width, hub="RobotSteel"):
    w = Obj(name, pos=(x, y, z))
    w.add(part("Tyre", "cylinder", "Tyre", (0, 0, 0), (diameter, width, diameter), rot=(0, 0, 90)))
    w.add(part("Hub", "cylinder", hub, (0.02 if x > 0 else -0.02, 0, 0), (diameter * 0.5, width + 0.04, diameter * 0.5),
               rot=(0, 0, 90)))
    return w


def car_parts(body="CarGreen", trim="RobotSteel", dark="RobotDark"):
    """The armoured car: hull, cabin, armour, wheels and a roof rocket launcher."""
    parts = [
        part("Hull", "box", body, (0, 1.05, 0), (2.6, 1.0, 5.8)),
        part("Cabin", "box", body, (0, 1.95, -0.4), (2.3, 0.9, 2.8)),
        part("Windscreen", "box", "Glass", (0, 2.0, 1.05), (2.0, 0.7, 0.1), rot=(-25, 0, 0)),
        part("SideWindowL", "box", "Glass", (-1.16, 2.0, -0.4), (0.05, 0.5, 2.2)),
        part("SideWindowR", "box", "Glass", (1.16, 2.0, -0.4), (0.05, 0.5, 2.2)),
        part("Bonnet", "box", trim, (0, 1.62, 2.0), (2.4, 0.2, 1.6)),
        part("Bumper", "box", dark, (0, 0.75, 2.95), (2.8, 0.45, 0.3)),
        part("RearBumper", "box", dark, (0, 0.75, -2.95), (2.8, 0.45, 0.3)),
        part("HeadlightL", "sphere", "GlowWhite", (-0.9, 1.15, 2.92), (0.4, 0.3, 0.1)),
        part("HeadlightR", "sphere", "GlowWhite", (0.9, 1.15, 2.92), (0.4, 0.3, 0.1)),
        part("TaillightL", "box", "GlowRed", (-1.0, 1.2, -2.92), (0.5, 0.2, 0.06)),
        part("TaillightR", "box", "GlowRed", (1.0, 1.2, -2.92), (0.5, 0.2, 0.06)),
        part("ArmourL", "box", dark, (-1.35, 1.05, 0), (0.12, 0.7, 4.2)),
        part("ArmourR", "box", dark, (1.35, 1.05, 0), (0.12, 0.7, 4.2)),
        part("LauncherBase", "cylinder", dark, (0, 2.5, -0.6), (0.9, 0.2, 0.9)),
        part("Launcher", "box", trim, (0, 2.75, -0.4), (1.2, 0.5, 1.6)),
        part("LauncherTubeL", "cylinder", dark, (-0.3, 2.75, 0.45), (0.3, 0.3, 0.3), rot=(90, 0, 0)),
        part("LauncherTubeR", "cylinder", dark, (0.3, 2.75, 0.45), (0.3, 0.3, 0.3), rot=(90, 0, 0)),
    ]
    for zname, z in (("Front", 1.9), ("Back", -1.9)):
        for side, x in (("L", -1.32), ("R", 1.32)):
            parts.append(wheel("Wheel" + zname + side, x, 0.6, z, 1.2, 0.5))
    return parts


def bike_parts(body="BikeRed", trim="RobotSteel", dark="RobotDark"):
    """The motorbike: two wheels, frame, tank, seat, fork and bars, with a robot rider."""
    parts = [
        wheel("WheelFront", 0, 0.45, 0.9, 0.9, 0.22),
        wheel("WheelBack", 0, 0.45, -0.85, 0.9, 0.28),
        part("Frame", "box", dark, (0, 0.85, 0), (0.3, 0.45, 1.5)),
        part("Engine", "box", trim, (0, 0.65, -0.05), (0.45, 0.4, 0.6)),
        part("Tank", "box", body, (0, 1.15, 0.25), (0.5, 0.35, 0.8)),
        part("Seat", "box", dark, (0, 1.15, -0.45), (0.4, 0.15, 0.8)),
        part("Tail", "box", body, (0, 1.1, -0.95), (0.35, 0.25, 0.5)),
        part("Fork", "box", trim, (0, 0.95, 0.75), (0.12, 0.9, 0.12), rot=(-20, 0, 0)),
        part("Fairing", "box", body, (0, 1.3, 0.75), (0.55, 0.45, 0.25), rot=(-20, 0, 0)),
        part("Handlebar", "box", dark, (0, 1.5, 0.6), (0.9, 0.08, 0.08)),
        part("Headlight", "sphere", "GlowWhite", (0, 1.3, 0.9), (0.22, 0.22, 0.1)),
        part("Exhaust", "cylinder", trim, (0.25, 0.55, -0.6), (0.12, 0.8, 0.12), rot=(90, 0, 0)),
        part("RiderTorso", "box", "RobotBlue", (0, 1.75, -0.25), (0.55, 0.7, 0.4), rot=(25, 0, 0)),
        part("RiderHead", "sphere", "RobotSteel", (0, 2.25, -0.05), (0.38, 0.38, 0.38)),
        part("RiderVisor", "box", "GlowCyan", (0, 2.27, 0.13), (0.26, 0.08, 0.05)),
        part("RiderArmL", "box", "RobotBlue", (-0.3, 1.6, 0.2), (0.14, 0.14, 0.6), rot=(20, 0, 0)),
        part("RiderArmR", "box", "RobotBlue", (0.3, 1.6, 0.2), (0.14, 0.14, 0.6), rot=(20, 0, 0)),
        part("RiderLegL", "box", "RobotDark", (-0.25, 1.05, -0.2), (0.16, 0.16, 0.7), rot=(-30, 0, 0)),
        part("RiderLegR", "box", "RobotDark", (0.25, 1.05, -0.2), (0.16, 0.16, 0.7), rot=(-30, 0, 0)),
    ]
    return parts


def helicopter_parts(main_rotor_comps=(), tail_rotor_comps=()):
    """The helicopter: cabin, canopy, tail boom and fin, skids, side rockets and two rotors."""
    parts = [
        part("Cabin", "sphere", "HeliOlive", (0, 2.3, 0), (3.0, 3.0, 5.0)),
        part("Canopy", "sphere", "Glass", (0, 2.6, 1.5), (2.4, 1.8, 2.4)),
        part("Engine", "box", "RobotDark", (0, 3.7, -0.6), (1.6, 0.8, 2.4)),
        part("TailBoom", "cylinder", "HeliOlive", (0, 2.8, -4.8), (0.6, 5.6, 0.6), rot=(90, 0, 0)),
        part("TailFin", "box", "HeliOlive", (0, 3.6, -7.5), (0.2, 1.8, 1.1)),
        part("Stabiliser", "box", "HeliOlive", (0, 2.8, -6.8), (2.2, 0.12, 0.7)),
        part("SkidL", "cylinder", "RobotDark", (-1.2, 0.1, 0), (0.2, 4.6, 0.2), rot=(90, 0, 0)),
        part("SkidR", "cylinder", "RobotDark", (1.2, 0.1, 0), (0.2, 4.6, 0.2), rot=(90, 0, 0)),
        part("StrutFL", "box", "RobotDark", (-1.1, 0.6, 1.1), (0.1, 1.0, 0.1), rot=(0, 0, -15)),
        part("StrutFR", "box", "RobotDark", (1.1, 0.6, 1.1), (0.1, 1.0, 0.1), rot=(0, 0, 15)),
        part("StrutBL", "box", "RobotDark", (-1.1, 0.6, -1.1), (0.1, 1.0, 0.1), rot=(0, 0, -15)),
        part("StrutBR", "box", "RobotDark", (1.1, 0.6, -1.1), (0.1, 1.0, 0.1), rot=(0, 0, 15)),
        part("RocketPodL", "cylinder", "RobotDark", (-1.8, 1.7, 0.5), (0.45, 1.8, 0.45), rot=(90, 0, 0)),
        part("RocketPodR", "cylinder", "RobotDark", (1.8, 1.7, 0.5), (0.45, 1.8, 0.45), rot=(90, 0, 0)),
        part("Mast", "cylinder", "RobotSteel", (0, 4.3, 0), (0.35, 0.6, 0.35)),
    ]
    rotor = Obj("MainRotor", pos=(0, 4.65, 0), comps=main_rotor_comps)
    rotor.add(part("Hub", "cylinder", "RobotSteel", (0, 0, 0), (0.6, 0.2, 0.6)))
    rotor.add(part("BladeA", "box", "RotorBlade", (0, 0.05, 0), (11.0, 0.06, 0.45)))
    rotor.add(part("BladeB", "box", "RotorBlade", (0, 0.05, 0), (0.45, 0.06, 11.0)))
    tail = Obj("TailRotor", pos=(0.25, 3.6, -7.5), comps=tail_rotor_comps)
    tail.add(part("BladeA", "box", "RotorBlade", (0, 0, 0), (0.06, 2.2, 0.22)))
    tail.add(part("BladeB", "box", "RotorBlade", (0, 0, 0), (0.06, 0.22, 2.2)))
    parts += [rotor, tail]
    return parts


def plane_parts():
    """The jet: fuselage, canopy, wings, tailplane, fin, engines, missiles and gear."""
    parts = [
        part("Fuselage", "capsule", "PlaneGrey", (0, 1.8, 0), (1.6, 11.0, 1.6), rot=(90, 0, 0)),
        part("Nose", "cone", "RobotDark", (0, 1.8, 6.05), (1.0, 1.2, 1.0), rot=(90, 0, 0)),
        part("Canopy", "sphere", "Glass", (0, 2.55, 2.4), (1.0, 0.9, 2.6)),
        part("WingL", "box", "PlaneGrey", (-3.6, 1.55, -0.2), (6.0, 0.22, 2.8), rot=(0, -8, 0)),
        part("WingR", "box", "PlaneGrey", (3.6, 1.55, -0.2), (6.0, 0.22, 2.8), rot=(0, 8, 0)),
        part("WingTipL", "box", "RocketRed", (-6.55, 1.55, -0.6), (0.2, 0.3, 1.6)),
        part("WingTipR", "box", "RocketRed", (6.55, 1.55, -0.6), (0.2, 0.3, 1.6)),
        part("TailplaneL", "box", "PlaneGrey", (-1.5, 1.9, -4.8), (2.6, 0.16, 1.3)),
        part("TailplaneR", "box", "PlaneGrey", (1.5, 1.9, -4.8), (2.6, 0.16, 1.3)),
        part("Fin", "box", "PlaneGrey", (0, 3.0, -4.7), (0.18, 2.2, 1.7), rot=(-15, 0, 0)),
        part("EngineL", "cylinder", "RobotDark", (-0.9, 1.6, -4.2), (0.8, 2.0, 0.8), rot=(90, 0, 0)),
        part("EngineR", "cylinder", "RobotDark", (0.9, 1.6, -4.2), (0.8, 2.0, 0.8), rot=(90, 0, 0)),
        part("ExhaustL", "cylinder", "GlowOrange", (-0.9, 1.6, -5.25), (0.6, 0.1, 0.6), rot=(90, 0, 0)),
        part("ExhaustR", "cylinder", "GlowOrange", (0.9, 1.6, -5.25), (0.6, 0.1, 0.6), rot=(90, 0, 0)),
        part("MissileL", "cylinder", "RobotSteel", (-4.6, 1.25, 0.2), (0.3, 2.6, 0.3), rot=(90, 0, 0)),
        part("MissileR", "cylinder", "RobotSteel", (4.6, 1.25, 0.2), (0.3, 2.6, 0.3), rot=(90, 0, 0)),
        part("GearFront", "cylinder", "Tyre", (0, 0.35, 3.6), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("GearStrutFront", "box", "RobotSteel", (0, 0.75, 3.6), (0.12, 0.8, 0.12)),
        part("GearL", "cylinder", "Tyre", (-1.6, 0.35, -0.6), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("GearR", "cylinder", "Tyre", (1.6, 0.35, -0.6), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("GearStrutL", "box", "RobotSteel", (-1.6, 0.95, -0.6), (0.12, 1.0, 0.12)),
        part("GearStrutR", "box", "RobotSteel", (1.6, 0.95, -0.6), (0.12, 1.0, 0.12)),
    ]
    return parts


# --- city props ---


def street_lamp():
    m = Obj("StreetLamp")
    m.add(part("Base", "cylinder", "LampMetal", (0, 0.3, 0), (0.5, 0.6, 0.5)))
    m.add(part("Pole", "cylinder", "LampMetal", (0, 3.6, 0), (0.22, 7.2, 0.22)))
    m.add(part("Arm", "box", "LampMetal", (0, 7.1, 0.9), (0.14, 0.14, 1.9)))
    m.add(part("Head", "box", "LampMetal", (0, 6.95, 1.8), (0.6, 0.22, 0.9)))
    m.add(part("Bulb", "sphere", "GlowLamp", (0, 6.82, 1.8), (0.45, 0.18, 0.7)))
    return m


def round_tree():
    m = Obj("TreeRound")
    m.add(part("Trunk", "cylinder", "Bark", (0, 1.6, 0), (0.45, 3.2, 0.45)))
    m.add(part("Crown", "sphere", "Leaves", (0, 4.4, 0), (3.6, 3.4, 3.6)))
    return m


def cone_tree():
    m = Obj("TreeCone")
    m.add(part("Trunk", "cylinder", "Bark", (0, 1.0, 0), (0.4, 2.0, 0.4)))
    m.add(part("Crown", "cone", "LeavesDark", (0, 4.3, 0), (3.0, 5.5, 3.0)))
    return m


def parked_car(name, body):
    """A saloon car: body, cabin, windows and four wheels."""
    m = Obj(name)
    m.add(part("Body", "box", body, (0, 0.75, 0), (1.9, 0.7, 4.4)))
    m.add(part("Cabin", "box", "Glass", (0, 1.4, -0.2), (1.7, 0.6, 2.3)))
    m.add(part("Roof", "box", body, (0, 1.73, -0.25), (1.65, 0.08, 2.0)))
    for zname, z in (("Front", 1.4), ("Back", -1.4)):
        for side, x in (("L", -0.9), ("R", 0.9)):
            m.add(part("Wheel" + zname + side, "cylinder", "Tyre", (x, 0.35, z), (0.7, 0.3, 0.7), rot=(0, 0, 90)))
    return m


def stone(name, pos, size, rot):
    return part(name, "sphere", "Stone", pos, size, rot=rot)


def snow_pile(name, pos, size):
    return part(name, "sphere", "Snow", pos, size)


def fallen_tree(name, pos, yaw, length=9):
    m = Obj(name, pos=pos, rot=(0, yaw, 0))
    m.add(part("Trunk", "cylinder", "Bark", (0, 0.5, 0), (0.9, length, 0.9), rot=(0, 0, 90)))
    m.add(part("CrownA", "sphere", "Leaves", (length / 2, 1.2, 0), (3.4, 2.6, 3.4)))
    m.add(part("CrownB", "sphere", "Leaves", (length / 2 - 2, 1.0, 1.0), (2.4, 2.0, 2.4)))
    return m
