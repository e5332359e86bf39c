"""What the fighting spawns (content/templates/NAME.json): the player's rockets, the weapon
system's rounds, the enemies' shots, the impacts and blasts they leave, the explosion at a
destroyed target, and the wrecks that fall apart in its place.
"""
import models
from look import audio, body, box_collider, light, part, particles, sphere_collider
from scene import Obj, Ref, Template, TemplateRef


def _burst(obj, color, count, life, speed, size, radius=0.5, gravity=0.0, end_size=1.0, material=None,
           duration=1.0):
    """A one-off burst of particles that plays when its object appears."""
    particles(obj, color=color, rate=0, lifetime=life, speed=speed, size=size, shape="sphere", radius=radius,
              loop=False, material=material)
    obj.get("ParticleSystem").fields.update(burst=count, duration=duration, gravity=gravity, endSize=end_size)
    return obj


def _trail(obj, color, rate, life, size, end_size, material=None):
    """Particles left behind in the world where the projectile passed: a smoke trail."""
    particles(obj, color=color, rate=rate, lifetime=life, speed=(0.2, 0.8), size=size, shape="sphere", radius=0.1,
              material=material)
    obj.get("ParticleSystem").fields.update(worldSpace=True, endSize=end_size, maxParticles=200)
    return obj


def _projectile(obj, speed, damage, radius=0.0, life=2.0, gravity=0.0, impact=None, impact_time=1.5,
                damage_tag=None):
    fields = {"speed": speed, "damage": damage, "lifeTime": life}
    if radius:
        fields["explosionRadius"] = radius
    if gravity:
        fields["gravity"] = gravity
    if impact:
        fields["impactEffect"] = TemplateRef(impact)
        fields["impactEffectTime"] = impact_time
    if damage_tag:
        fields["damageTag"] = damage_tag
    obj.comp("WeaponProjectile", **fields)
    return obj


def _rocket_body(m, tip="RocketRed"):
    m.add(part("Body", "cylinder", "RobotSteel", (0, 0, 0), (0.35, 1.2, 0.35), rot=(90, 0, 0)))
    m.add(part("Tip", "cone", tip, (0, 0, 0.8), (0.35, 0.4, 0.35), rot=(90, 0, 0)))
    for k, (x, y) in enumerate(((0.25, 0), (-0.25, 0), (0, 0.25), (0, -0.25))):
        m.add(part("Fin%d" % k, "box", "RobotDark", (x, y, -0.5), (0.06 if x else 0.3, 0.3 if x else 0.06, 0.3)))
    flame = Obj("Flame", pos=(0, 0, -0.7), rot=(0, 180, 0))
    particles(flame, color=(1.0, 0.6, 0.2, 1), rate=80, lifetime=(0.15, 0.3), speed=(2, 4), size=(0.3, 0.6),
              shape="cone", radius=0.1, material="GlowOrangeClear")
    m.add(flame)
    m.add(_trail(Obj("Smoke", pos=(0, 0, -0.9)), (0.75, 0.74, 0.72, 0.7), 70, (0.8, 1.6), (0.4, 0.7), 4.0))


# --- the player's rocket (the fire button) ---

def player_rocket():
    """Flies straight under physics, without gravity, and blows up what it strikes."""
    m = Obj("PlayerRocket")
    body(m, mass=5, gravity=False, angular_drag=0)
    _rocket_body(m)
    _projectile(m, 60, 100, radius=4, life=4, impact="RocketBlast", impact_time=3)
    return Template("PlayerRocket", m)


# Degrees each form's rocket nozzle points below its heading.
NOZZLE_PITCH = {"robot": 11, "car": 5, "bike": 2.5, "helicopter": 10, "plane": 10}


# --- the weapon system's rounds ---

def gatling_round():
    m = Obj("GatlingRound")
    m.add(part("Tracer", "box", "GlowYellow", (0, 0, 0), (0.22, 0.22, 3.0)))
    m.add(part("Glow", "box", "GlowYellowClear", (0, 0, 0), (0.5, 0.5, 3.4)))
    return Template("GatlingRound", _projectile(m, 180, 12, life=1.2, impact="RoundImpact", impact_time=0.6))


def laser_bolt():
    m = Obj("LaserBolt")
    m.add(part("Bolt", "cylinder", "GlowCyan", (0, 0, 0), (0.18, 3.0, 0.18), rot=(90, 0, 0)))
    m.add(part("Halo", "cylinder", "GlowCyanClear", (0, 0, 0), (0.45, 3.4, 0.45), rot=(90, 0, 0)))
    return Template("LaserBolt", _projectile(m, 240, 45, life=1.0, impact="BoltImpact", impact_time=0.6))


def cannon_shell():
    m = Obj("CannonShell")
    m.add(part("Shell", "sphere", "GlowOrange", (0, 0, 0), (0.55, 0.55, 0.8)))
    m.add(_trail(Obj("Smoke"), (0.6, 0.58, 0.55, 0.5), 40, (0.4, 0.8), (0.3, 0.5), 2.5))
    return Template("CannonShell", _projectile(m, 120, 110, radius=3, life=2.5, gravity=6, impact="ShellBlast",
                                               impact_time=2))


def missile():
    m = Obj("Missile")
    _rocket_body(m, tip="GlowRed")
    return Template("Missile", _projectile(m, 90, 150, radius=5, life=3, impact="ShellBlast", impact_time=2))


# --- the enemies' shots: they hurt only the player ---

def enemy_round():
    m = Obj("EnemyRound")
    m.add(part("Tracer", "box", "GlowRed", (0, 0, 0), (0.25, 0.25, 2.4)))
    m.add(part("Glow", "box", "GlowRedClear", (0, 0, 0), (0.55, 0.55, 2.8)))
    return Template("EnemyRound", _projectile(m, 70, 8, life=2.0, impact="RoundImpact",
                                              impact_time=0.6, damage_tag="Player"))


def enemy_shell():
    m = Obj("EnemyShell")
    m.add(part("Shell", "sphere", "GlowRed", (0, 0, 0), (0.6, 0.6, 0.9)))
    m.add(_trail(Obj("Smoke"), (0.5, 0.48, 0.46, 0.5), 40, (0.4, 0.8), (0.3, 0.5), 2.5))
    return Template("EnemyShell", _projectile(m, 60, 45, radius=3, life=2.5, impact="ShellBlast", impact_time=2,
                                              damage_tag="Player"))


# --- impacts and blasts ---

def bullet_impact():
    m = Obj("RoundImpact")
    _burst(m, (1.0, 0.85, 0.4, 1), 14, (0.15, 0.35), (4, 9), (0.12, 0.25), radius=0.1, gravity=9,
           material="GlowYellowClear", duration=0.4)
    dust = _burst(Obj("Dust"), (0.55, 0.52, 0.48, 0.6), 6, (0.4, 0.8), (0.5, 1.5), (0.4, 0.8), radius=0.2,
                  end_size=2, duration=0.8)
    m.add(dust)
    audio(m, "melee_hit", volume=0.35, play_on_awake=True)
    return Template("RoundImpact", m)


def laser_impact():
    m = Obj("BoltImpact")
    _burst(m, (0.4, 0.9, 1.0, 1), 18, (0.15, 0.3), (3, 7), (0.15, 0.3), radius=0.1, material="GlowCyanClear",
           duration=0.4)
    light(m, "point", (0.3, 0.8, 1.0), 2.0, 6)
    audio(m, "laser", volume=0.3, play_on_awake=True)
    return Template("BoltImpact", m)


def _blast(name, scale, sound_volume, lifetime):
    m = Obj(name)
    _burst(m, (1.0, 0.55, 0.15, 1), int(40 * scale), (0.4, 0.9), (4 * scale, 9 * scale), (0.8 * scale, 2.0 * scale),
           radius=0.6 * scale, gravity=1, material="GlowOrangeClear", duration=1.0)
    m.add(_burst(Obj("Smoke"), (0.3, 0.28, 0.27, 0.8), int(16 * scale), (1.2, 2.4), (1, 3 * scale),
                 (1.2 * scale, 2.4 * scale), radius=scale, gravity=-1, end_size=2.5, duration=2.5))
    m.add(_burst(Obj("Debris"), (0.16, 0.14, 0.12, 1), int(14 * scale), (0.8, 1.4), (6 * scale, 12 * scale),
                 (0.2, 0.45), radius=0.3, gravity=18, duration=1.5))
    light(m, "point", (1.0, 0.6, 0.25), 2.5, 10 * scale)
    audio(m, "explosion", volume=sound_volume, play_on_awake=True)
    m.comp("Lifetime", seconds=lifetime)
    return m


def rocket_blast():
    return Template("RocketBlast", _blast("RocketBlast", 1.2, 0.8, 3))


def shell_blast():
    # Pooled by its launcher, which switches it off itself: no Lifetime of its own.
    m = _blast("ShellBlast", 1.0, 0.6, 2)
    m.comps = [c for c in m.comps if c.type != "Lifetime"]
    return Template("ShellBlast", m)


def explosion():
    """The blast at a destroyed target: fire, smoke, flying debris, a flash and the bang."""
    m = Obj("CarExplosion")
    _burst(m, (1.0, 0.55, 0.15, 1), 120, (0.6, 1.4), (6, 16), (2.0, 5.0), radius=1.5, gravity=2,
           material="GlowOrangeClear", duration=1.5, end_size=1.6)
    m.add(_burst(Obj("Flash"), (1.0, 0.9, 0.6, 1), 12, (0.15, 0.3), (1, 3), (6.0, 9.0), radius=0.5,
                 material="GlowYellowClear", duration=0.3))
    m.add(_burst(Obj("Smoke"), (0.22, 0.2, 0.19, 0.9), 50, (2.5, 4.0), (2, 6), (3, 6), radius=2.0, gravity=-1.5,
                 end_size=2.5, duration=4))
    m.add(_burst(Obj("Debris"), (0.12, 0.1, 0.09, 1), 60, (1.2, 2.2), (10, 22), (0.4, 0.9), radius=1.0, gravity=20,
                 duration=2.2))
    fire = Obj("Fire")
    particles(fire, color=(1.0, 0.45, 0.1, 1), rate=40, lifetime=(0.6, 1.2), speed=(2, 4), size=(1.5, 3.0),
              shape="cone", radius=1.5, material="GlowOrangeClear")
    fire.get("ParticleSystem").fields.update(duration=3, loop=False, endSize=0.3)
    fire.rot = (-90, 0, 0)
    m.add(fire)
    light(m, "point", (1.0, 0.6, 0.25), 4.0, 30)
    audio(m, "explosion", play_on_awake=True)
    m.comp("Lifetime", seconds=6)
    return Template("CarExplosion", m)


# --- wrecks: parts that the kill accounting throws loose; each lands on its own collider ---

def _solid(p):
    """The part with a collider of its shape, so that it lands and tumbles when thrown loose."""
    shape = p.get("MeshRenderer").fields["mesh"]
    if shape == "sphere":
        sphere_collider(p, radius=0.5)
    elif shape in ("cylinder", "capsule"):
        box_collider(p, size=(1, 2, 1))
    else:
        box_collider(p)
    return p


def _wreck(name, parts):
    m = Obj(name)
    for p in parts:
        m.add(_solid(p))
    return Template(name, m)


def car_wreck():
    """Debris that fits anything tagged "Enemy": a stone, a snow pile, a fallen tree, a car."""
    return _wreck("CarWreck", [
        part("Plate", "box", "BurntMetal", (0, 0.5, 0.4), (1.8, 0.25, 2.2), rot=(0, 12, 6)),
        part("Panel", "box", "Burnt", (0.6, 0.9, -0.8), (1.2, 0.8, 0.15), rot=(20, 30, 0)),
        part("Chunk", "sphere", "Rubble", (-0.7, 0.5, -0.3), (1.0, 0.8, 0.9)),
        part("Chip", "sphere", "Rubble", (0.9, 0.35, 0.7), (0.6, 0.5, 0.6)),
        part("Shard", "box", "Rubble", (-0.2, 0.4, 1.3), (0.7, 0.5, 0.5), rot=(15, 40, 0)),
        part("Wheel", "cylinder", "Tyre", (-1.0, 0.35, 1.0), (0.7, 0.3, 0.7), rot=(0, 0, 90)),
        part("Rod", "cylinder", "BurntMetal", (0.2, 1.1, 0), (0.12, 1.6, 0.12), rot=(60, 0, 30)),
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


def _leaves(parts, offset=(0, 0, 0)):
    """The drawn parts of a model, out of their groups (which only move them), at their place."""
    out = []
    for p in parts:
        at = tuple(o + q for o, q in zip(offset, p.pos or (0, 0, 0)))
        if p.get("MeshRenderer"):
            p.parent = None
            p.pos = at
            out.append(p)
        else:
            kids = list(p.children)
            for k in kids:
                k.parent = None
            out += _leaves(kids, at)
    return out


def robot_wreck():
    keep = {"Torso", "Head", "Pelvis", "ChestPlate", "ShoulderL", "ShoulderR", "UpperArmL", "UpperArmR",
            "ForearmL", "ForearmR", "ThighL", "ThighR", "ShinL", "ShinR", "FootL", "FootR"}
    parts = models.robot_parts(body="Burnt", trim="BurntMetal", dark="Burnt", glow="Burnt", rockets=False)
    return _wreck("RobotWreck", [p for p in _leaves(parts) if p.name in keep])


def tank_wreck():
    return _wreck("TankWreck", [
        part("Hull", "box", "BurntMetal", (0, 0.9, 0), (3.4, 1.1, 6.0)),
        part("TrackL", "box", "Burnt", (-1.9, 0.6, 0), (0.6, 1.2, 6.2)),
        part("TrackR", "box", "Burnt", (1.9, 0.6, 0), (0.6, 1.2, 6.2)),
        part("Turret", "box", "BurntMetal", (0, 1.9, -0.4), (2.2, 0.9, 2.6), rot=(0, 25, 0)),
        part("Barrel", "cylinder", "Burnt", (0.9, 1.9, 1.8), (0.35, 3.2, 0.35), rot=(80, 25, 0)),
    ])


def all_templates():
    return [player_rocket(), gatling_round(), laser_bolt(), cannon_shell(), missile(), enemy_round(), enemy_shell(),
            bullet_impact(), laser_impact(), rocket_blast(), shell_blast(), explosion(), car_wreck(), droid_wreck(),
            robot_wreck(), tank_wreck()]


# Degrees each form's rocket nozzle points below its heading.
NOZZLE_PITCH = {"robot": 11, "car": 5, "bike": 2.5, "helicopter": 10, "plane": 10}


# --- the weapon system: four launchers that the weapon selector moves to the form's nozzle ---

WEAPONS = [
    # name, round, seconds between shots, rounds per shot, spread, pool, sound
    ("Gatling", "GatlingRound", 0.1, 1, 1.5, 16, "gun_shot"),
    ("Laser", "LaserBolt", 0.4, 1, 0, 6, "laser"),
    ("Cannon", "CannonShell", 1.0, 1, 0, 4, "explosion"),
    ("Missile", "Missile", 1.5, 3, 4, 9, "rocket_launch"),
]


def weapon_system(owner):
    """The weapons, each telling `owner` (the object with the level's controller) of its shots."""
    out = []
    for k, (name, round_, interval, per_shot, spread, pool, sound) in enumerate(WEAPONS):
        w = Obj("Weapon%d" % k)
        flash = Obj("MuzzleFlash", pos=(0, 0, 0.4), active=False)
        flash.add(part("Glow", "sphere", "GlowYellowClear", (0, 0, 0.3), (0.7, 0.7, 1.1)))
        light(flash, "point", (1.0, 0.8, 0.4), 1.5, 6)
        w.add(flash)
        w.comp("WeaponLauncher", projectile=TemplateRef(round_), muzzleFlash=Ref(flash), fireInterval=interval,
               projectilesPerShot=per_shot, spread=spread, poolSize=pool, owner=Ref(owner),
               shotMessage="onfirewithweaponsystem")
        audio(w, sound, volume=0.6)
        out.append(w)
    return out
