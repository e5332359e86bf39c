"""The templates the scenes copy many times (content/templates/NAME.json)."""
import models
from look import audio, body, box_collider, capsule_collider, light, part, particles
from scene import Obj, Template


def street_lamp():
    m = models.street_lamp()
    box_collider(m, size=(0.5, 7.2, 0.5), center=(0, 3.6, 0))
    return Template("StreetLamp", m)


def tree_round():
    m = models.round_tree()
    box_collider(m, size=(0.6, 3.2, 0.6), center=(0, 1.6, 0))
    return Template("TreeRound", m)


def tree_cone():
    m = models.cone_tree()
    box_collider(m, size=(0.6, 2.0, 0.6), center=(0, 1.0, 0))
    return Template("TreeCone", m)


def parked_car():
    m = models.parked_car("ParkedCar", "CarPaintRed")
    box_collider(m, size=(1.9, 1.6, 4.4), center=(0, 0.85, 0))
    return Template("ParkedCar", m)


def all_templates():
    ts = [street_lamp(), tree_round(), tree_cone(), parked_car(), player_rocket(), explosion(), car_wreck(),
          droid_wreck(), robot_wreck(), tank_wreck()]
    return {t.name: t for t in ts}


# --- what the fighting spawns ---

def player_rocket():
    """The rocket the player forms fire: it flies straight under physics, without gravity."""
    m = Obj("PlayerRocket")
    body(m, mass=5, gravity=False, angular_drag=0)
    capsule_collider(m, radius=0.25, height=1.6, center=(0, 0, 0))
    m.get("Collider").fields["direction"] = 2
    m.add(part("Body", "cylinder", "RobotSteel", (0, 0, 0), (0.35, 1.2, 0.35), rot=(90, 0, 0)))
    m.add(part("Tip", "cone", "RocketRed", (0, 0, 0.8), (0.35, 0.4, 0.35), rot=(90, 0, 0)))
    for k, (x, y) in enumerate(((0.25, 0), (-0.25, 0), (0, 0.25), (0, -0.25))):
        m.add(part("Fin%d" % k, "box", "RobotDark", (x, y, -0.5), (0.06 if x else 0.3, 0.3 if x else 0.06, 0.3)))
    flame = Obj("Flame", pos=(0, 0, -0.7), rot=(0, 180, 0))
    particles(flame, color=(1.0, 0.6, 0.2, 1), rate=80, lifetime=(0.2, 0.4), speed=(2, 4), size=(0.3, 0.6),
              shape="cone", radius=0.1, material="GlowOrangeClear")
    m.add(flame)
    return Template("PlayerRocket", m)


def explosion():
    """The blast at a destroyed target: a burst of fire, a flash and the bang."""
    m = Obj("CarExplosion")
    p = particles(m, color=(1.0, 0.55, 0.15, 1), rate=0, lifetime=(0.6, 1.4), speed=(5, 14), size=(1.0, 3.0),
                  shape="sphere", radius=1.0, loop=False, material="GlowOrangeClear")
    p.get("ParticleSystem").fields.update(burst=80, duration=1.5, gravity=2)
    smoke = Obj("Smoke")
    s = particles(smoke, color=(0.25, 0.23, 0.22, 0.8), rate=0, lifetime=(1.5, 3.0), speed=(1, 4), size=(2, 4),
                  shape="sphere", radius=1.5, loop=False)
    s.get("ParticleSystem").fields.update(burst=30, duration=3, gravity=-1, endSize=2.5)
    m.add(smoke)
    light(m, "point", (1.0, 0.6, 0.25), 3.0, 25)
    audio(m, "explosion", play_on_awake=True)
    return Template("CarExplosion", m)


def _wreck(name, parts):
    m = Obj(name)
    for p in parts:
        m.add(p)
    return Template(name, m)


def car_wreck():
    return _wreck("CarWreck", [
        part("Body", "box", "Burnt", (0, 0.7, 0), (1.9, 0.7, 4.4), rot=(0, 0, 4)),
        part("Cabin", "box", "BurntMetal", (0, 1.3, -0.3), (1.6, 0.5, 2.1), rot=(0, 0, -6)),
        part("WheelFL", "cylinder", "Tyre", (-0.95, 0.35, 1.4), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("WheelFR", "cylinder", "Tyre", (0.95, 0.35, 1.4), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("WheelBL", "cylinder", "Tyre", (-0.95, 0.35, -1.4), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("WheelBR", "cylinder", "Tyre", (0.95, 0.35, -1.4), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("Door", "box", "Burnt", (1.1, 0.8, 0.2), (0.08, 0.6, 1.1), rot=(0, 20, 0)),
    ])


def droid_wreck():
    return _wreck("DroidWreck", [
        part("Core", "sphere", "BurntMetal", (0, 1.0, 0), (1.8, 1.6, 1.8)),
        part("Eye", "sphere", "Burnt", (0, 1.2, 0.8), (0.5, 0.5, 0.3)),
        part("LegA", "box", "Burnt", (0.9, 0.4, 0.5), (0.25, 0.9, 0.25), rot=(0, 0, -30)),
        part("LegB", "box", "Burnt", (-0.9, 0.4, 0.5), (0.25, 0.9, 0.25), rot=(0, 0, 30)),
        part("LegC", "box", "Burnt", (0, 0.4, -0.9), (0.25, 0.9, 0.25), rot=(30, 0, 0)),
        part("Gun", "cylinder", "BurntMetal", (0.5, 1.2, 0.9), (0.2, 0.8, 0.2), rot=(90, 0, 0)),
    ])


def robot_wreck():
    parts = []
    for p in models.robot_parts(body="Burnt", trim="BurntMetal", dark="Burnt", glow="Burnt"):
        parts.append(p)
    return _wreck("RobotWreck", parts)


def tank_wreck():
    return _wreck("TankWreck", [
        part("Hull", "box", "BurntMetal", (0, 0.9, 0), (3.4, 1.1, 6.0)),
        part("TrackL", "box", "Burnt", (-1.9, 0.6, 0), (0.6, 1.2, 6.2)),
        part("TrackR", "box", "Burnt", (1.9, 0.6, 0), (0.6, 1.2, 6.2)),
        part("Turret", "box", "BurntMetal", (0, 1.9, -0.4), (2.2, 0.9, 2.6), rot=(0, 25, 0)),
        part("Barrel", "cylinder", "Burnt", (0.9, 1.9, 1.8), (0.35, 3.2, 0.35), rot=(80, 25, 0)),
    ])
