"""Things that turn in the level scene, for a city that looks alive: wind turbines along the
north edge, a radar station in a park with a spinning anemometer, and a turning sign by the
avenue at the first start point.

`rotation` turns an object about its own x axis, so each spinning part is set on its side
where its axle has to point elsewhere (a radar head's axle is vertical: it is rolled 90 degrees
and its parts are placed in that rolled frame). `Rotate` turns about y by a fixed step a frame:
it drives the anemometer, whose cups blur anyway.
"""
import meshgen
from city import PAVE_TOP, block_centre, road_line
from look import part
from scene import Obj


def wind_turbine(name, pos, yaw=180, speed=35):
    """A 40 high turbine whose rotor faces along its yaw."""
    t = Obj(name, pos=pos, rot=(0, yaw, 0))
    t.add(part("Tower", "cylinder", "FacadeWhite", (0, 20, 0), (1.6, 40, 1.6)))
    t.add(part("Nacelle", "box", "FacadeWhite", (0, 40.6, -0.6), (2.0, 2.0, 5.0)))
    # Rolled onto its side: the rotor's x axis is the turbine's axle.
    rotor = t.add(Obj("Rotor", pos=(0, 40.6, 2.2), rot=(0, 90, 0)))
    rotor.comp("rotation", speed=speed)
    rotor.add(part("Hub", "sphere", "FacadeWhite", (0, 0, 0), (1.6, 1.6, 1.6)))
    for k in range(3):
        angle = 120 * k
        tip = meshgen.rotate((0, 6.5, 0), (angle, 0, 0))
        rotor.add(part("Blade%d" % k, "box", "FacadeWhite", tip, (0.25, 12, 1.1), rot=(angle, 0, 0)))
    return t


def radar_station(name, pos):
    s = Obj(name, pos=pos)
    s.add(part("Hut", "box", "FacadeGrey", (0, 1.5, 0), (4, 3, 4)))
    s.add(part("Mast", "cylinder", "LampMetal", (0, 6, 0), (0.6, 6, 0.6)))
    # The head turns about the vertical: rolled so that its own x axis points up.
    head = s.add(Obj("RadarHead", pos=(0, 9.2, 0), rot=(0, 0, 90)))
    head.comp("rotation", speed=60)
    head.add(part("Yoke", "box", "LampMetal", (0, 0, 0), (0.6, 1.2, 0.6)))
    head.add(part("Dish", "cylinder", "FacadeWhite", (0.8, 0, 0.9), (4.6, 0.35, 4.6), rot=(90, 0, 0)))
    head.add(part("Bowl", "sphere", "FacadeGrey", (0.8, 0, 0.75), (3.6, 3.6, 0.6)))
    head.add(part("Feed", "cylinder", "LampMetal", (0.8, 0, 1.9), (0.2, 1.6, 0.2), rot=(90, 0, 0)))
    head.add(part("Horn", "sphere", "GlowRed", (0.8, 0, 2.7), (0.35, 0.35, 0.35)))
    wind = s.add(Obj("Anemometer", pos=(1.8, 3.6, 1.8)))
    wind.comp("Rotate")
    wind.add(part("Spindle", "cylinder", "LampMetal", (0, -0.4, 0), (0.12, 0.8, 0.12)))
    for k in range(3):
        arm = meshgen.rotate((0, 0, 0.55), (0, 120 * k, 0))
        wind.add(part("Arm%d" % k, "box", "LampMetal", meshgen.scale(arm, 0.5), (0.06, 0.06, 0.55), rot=(0, 120 * k, 0)))
        wind.add(part("Cup%d" % k, "sphere", "PaintRed", arm, (0.3, 0.3, 0.3)))
    return s


def turning_sign(name, pos):
    """A two-faced sign on a pole that turns slowly about the vertical."""
    s = Obj(name, pos=pos)
    s.add(part("Pole", "cylinder", "LampMetal", (0, 4, 0), (0.4, 8, 0.4)))
    head = s.add(Obj("SignHead", pos=(0, 9.6, 0), rot=(0, 0, 90)))
    head.comp("rotation", speed=30)
    # In the rolled frame x is up and y points west: the board is 3 high and 7 wide.
    head.add(part("Board", "box", "LampMetal", (0, 0, 0), (3.2, 7.2, 0.3)))
    head.add(part("FaceFront", "box", "PaintYellow", (0, 0, 0.17), (2.8, 6.8, 0.04)))
    head.add(part("FaceBack", "box", "PaintRed", (0, 0, -0.17), (2.8, 6.8, 0.04)))
    for k, y in enumerate((-2.2, 0, 2.2)):
        head.add(part("Stripe%d" % k, "box", "PaintBlue", (0, y, 0.2), (2.0, 0.5, 0.03)))
        head.add(part("Mark%d" % k, "box", "PaintYellow", (0, y, -0.2), (2.0, 0.5, 0.03)))
    return s


def build():
    g = Obj("Decor")
    for k, x in enumerate((-170, -70, 50, 160)):
        g.add(wind_turbine("WindTurbine%d" % k, (x, 0, 272 + (k % 2) * 8)))
    g.add(radar_station("RadarStation", (block_centre(4) + 14, PAVE_TOP, block_centre(1) + 14)))
    g.add(turning_sign("TurningSign", (road_line(3) + 10, PAVE_TOP, block_centre(0) + 28)))
    return g
