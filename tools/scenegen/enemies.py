"""The enemies of levels 5 to 19: enemy cars, droids, tanks and "Mech Robo" walkers in the first
mode, armed robots in the second, with the tags the kill accounting counts by. They drive or walk
loops round the blocks near the level's start point, and most of them shoot back.

Every loop runs on the lane next to its block, so nothing stands in a building; the kerb lanes
of those roads are kept free of parked cars, so that tanks and walkers pass them.
"""
import city_droids
import models
import traffic
from look import audio, body, box_collider, capsule_collider, part
from scene import Clip, Controller, Obj, Ref, TemplateRef

# Blocks next to each start point (index by start point), nearest first.
NEAR_START = [
    [(2, 0), (3, 0), (3, 1), (2, 1)],
    [(1, 5), (2, 5), (1, 4), (0, 4)],
    [(4, 3), (5, 3), (4, 2), (5, 2)],
    [(3, 0), (4, 0), (3, 1), (4, 1)],
    [(0, 3), (1, 3), (0, 4), (1, 2)],
]


# --- models ---

def enemy_car_parts():
    """An armoured car in black with red stripes, a ram and a roof gun: not a saloon."""
    parts = [
        part("Hull", "box", "EnemyBlack", (0, 0.9, 0), (2.2, 0.9, 4.8)),
        part("Cabin", "box", "EnemyBlack", (0, 1.65, -0.4), (1.9, 0.7, 2.2)),
        part("Slit", "box", "GlowRed", (0, 1.75, 0.72), (1.6, 0.16, 0.06)),
        part("StripeL", "box", "EnemyRed", (-1.11, 1.0, 0), (0.04, 0.25, 4.6)),
        part("StripeR", "box", "EnemyRed", (1.11, 1.0, 0), (0.04, 0.25, 4.6)),
        part("Ram", "box", "RobotSteel", (0, 0.7, 2.55), (2.4, 0.5, 0.3)),
        part("SpikeL", "cone", "RobotSteel", (-0.8, 0.7, 2.85), (0.25, 0.5, 0.25), rot=(90, 0, 0)),
        part("SpikeR", "cone", "RobotSteel", (0.8, 0.7, 2.85), (0.25, 0.5, 0.25), rot=(90, 0, 0)),
        part("RoofGun", "cylinder", "RobotDark", (0, 2.15, 0.3), (0.2, 1.4, 0.2), rot=(90, 0, 0)),
        part("GunMount", "box", "EnemyRed", (0, 2.05, -0.4), (0.6, 0.3, 0.6)),
    ]
    for zname, z in (("Front", 1.6), ("Back", -1.6)):
        for side, x in (("L", -1.05), ("R", 1.05)):
            parts.append(models.wheel("Wheel" + zname + side, x, 0.45, z, 0.9, 0.4, hub="EnemyRed"))
    return parts


def tank_hull_parts():
    return [
        part("Hull", "box", "TankOlive", (0, 0.95, 0), (3.2, 1.0, 5.8)),
        part("Glacis", "box", "TankOlive", (0, 1.15, 2.9), (3.0, 0.6, 0.8), rot=(-25, 0, 0)),
        part("TrackL", "box", "RobotDark", (-1.8, 0.6, 0), (0.7, 1.2, 6.0)),
        part("TrackR", "box", "RobotDark", (1.8, 0.6, 0), (0.7, 1.2, 6.0)),
        part("Star", "box", "TankSand", (0, 1.47, -1.6), (0.8, 0.05, 0.8)),
    ]


def tank_turret(name="Turret"):
    """The turret: the part a tank turns toward the player; its gun fires from the muzzle."""
    t = Obj(name, pos=(0, 1.9, -0.3))
    t.add(part("Dome", "box", "TankOlive", (0, 0.1, 0), (2.2, 0.8, 2.6)))
    t.add(part("Hatch", "cylinder", "TankSand", (0.4, 0.55, -0.4), (0.7, 0.15, 0.7)))
    t.add(part("Barrel", "cylinder", "RobotDark", (0, 0.1, 2.6), (0.32, 3.6, 0.32), rot=(90, 0, 0)))
    t.add(Obj("Muzzle", pos=(0, 0.1, 4.5)))
    return t


def robot_gun(name, pos):
    """An arm cannon, the part a robot turns toward the player; it fires from its muzzle."""
    g = Obj(name, pos=pos)
    g.add(part("Housing", "box", "EnemyBlack", (0, 0, 0.2), (0.7, 0.7, 1.2)))
    g.add(part("Barrel", "cylinder", "RobotDark", (0, 0, 1.1), (0.3, 1.2, 0.3), rot=(90, 0, 0)))
    g.add(part("Glow", "sphere", "GlowRed", (0, 0, 1.72), (0.25, 0.25, 0.1)))
    g.add(Obj("Muzzle", pos=(0, 0, 1.9)))
    return g


# --- parts of every fighting enemy ---

def gun(g, projectile, interval, range_, sound="gun_shot", cone=12, pool=6):
    """Makes `g` fire by itself at the player when it points at it, from its child "Muzzle"."""
    muzzle = g.child("Muzzle")
    g.comp("WeaponLauncher", projectile=TemplateRef(projectile), muzzlePoints=[Ref(muzzle)], fireInterval=interval,
           poolSize=pool, autoFire=True, targetTag="Player", range=range_, aimCone=cone)
    audio(g, sound, volume=0.45)
    return g


def forms(lv):
    """The three forms an enemy watches: the robot, the car and the bike."""
    return [Ref(p) for p in lv.players[:3]]


def walker_animator(o):
    o.comp("Animator", controller=Controller("EnemyWalker"))


# --- the kinds ---

def enemy_car(name, path, start_point, speed=10):
    """Level 5 and 7: an enemy car ("Enemy") driving its loop."""
    o = Obj(name, tag="Enemy")
    for p in enemy_car_parts():
        o.add(p)
    body(o, mass=1500, kinematic=True)
    box_collider(o, size=(2.4, 2.0, 5.2), center=(0, 1.0, 0.1))
    o.comp("DamageManager", HitSound=[Clip("melee_hit")])
    traffic.follower(o, path, speed, start_point)
    return o


def tank(name, lv, path, start_point, hp):
    """Level 8: a tank ("tank2") on its loop, turning its turret to the robot and firing shells."""
    o = Obj(name, tag="tank2")
    for p in tank_hull_parts():
        o.add(p)
    turret = o.add(gun(tank_turret(), "EnemyShell", 2.6, 90, sound="explosion", cone=10, pool=4))
    body(o, mass=30000, kinematic=True)
    box_collider(o, size=(4.2, 2.8, 6.2), center=(0, 1.4, 0))
    o.comp("DamageManager", HP=hp, HitSound=[Clip("melee_hit")])
    traffic.follower(o, path, 6, start_point)
    o.comp("EnemyShoot1", Target=forms(lv), shoot=Ref(turret))
    return o


def mech(name, lv, path, start_point, hp):
    """Level 9: a "Mech Robo" ("tank3"), a big walker that faces the robot when near and fires."""
    o = Obj(name, tag="tank3")
    m = Obj("Model", scale=(1.35, 1.35, 1.35))
    for p in models.robot_parts(body="MechGrey", trim="EnemyGold", dark="EnemyBlack", glow="GlowRed",
                                rockets=True):
        m.add(p)
    walker_animator(m)
    o.add(m)
    g = o.add(gun(robot_gun("Gun", (2.9, 4.6, 0.6)), "EnemyRound", 0.8, 60))
    body(o, mass=8000, kinematic=True)
    capsule_collider(o, radius=2.3, height=10.4, center=(0, 5.2, 0))
    o.comp("DamageManager", HP=hp, HitSound=[Clip("melee_hit")])
    traffic.follower(o, path, 3.5, start_point, walk="Walk", idle="Idle")
    o.comp("EnemyShoot2", Target=forms(lv), shoot=Ref(g))
    return o


def robot(name, lv, path, start_point, hp, interval, aim_gun):
    """Levels 10 to 19: an enemy robot ("tank1") walking its loop and shooting. One kind turns its
    arm cannon toward the robot (EnemyShoot1), the other turns to face it when near (EnemyShoot2)."""
    o = Obj(name, tag="tank1")
    m = Obj("Model")
    for p in models.robot_parts(body="EnemyRed", trim="EnemyBlack", dark="RobotDark", glow="GlowYellow"):
        m.add(p)
    walker_animator(m)
    o.add(m)
    g = o.add(gun(robot_gun("Gun", (2.1, 3.6, 0.6)), "EnemyRound", interval, 55))
    body(o, mass=3000, kinematic=True)
    capsule_collider(o, radius=1.8, height=7.8, center=(0, 3.9, 0))
    o.comp("DamageManager", HP=hp, HitSound=[Clip("melee_hit")])
    traffic.follower(o, path, 3.0, start_point, walk="Walk", idle="Idle")
    o.comp("EnemyShoot1" if aim_gun else "EnemyShoot2", Target=forms(lv), shoot=Ref(g))
    return o


# --- the levels ---

def road_stretches():
    """The (axis, road, stretch) road pieces the enemies' loops use."""
    out = set()
    for blocks in NEAR_START:
        for bi, bj in blocks:
            out |= {("NS", bi, bj), ("NS", bi + 1, bj), ("EW", bj, bi), ("EW", bj + 1, bi)}
    return out


def _loops(group, start, count):
    """Paths round the first `count` blocks near start point `start`."""
    paths = []
    for n in range(count):
        bi, bj = NEAR_START[start][n % len(NEAR_START[start])]
        p = traffic.waypoint_path("Path%d" % n, traffic.block_loop(bi, bj))
        group.add(p)
        paths.append(p)
    return paths


def _spread(group, paths, count, make):
    """`count` enemies over the paths in turn, spaced round each loop."""
    per = [0] * len(paths)
    for n in range(count):
        k = n % len(paths)
        group.add(make(n, paths[k], (per[k] * 3 + k) % 8))
        per[k] += 1


def level5(lv, g):
    paths = _loops(g, 0, 3)
    _spread(g, paths, 6, lambda n, p, s: enemy_car("EnemyCar%d" % (n + 1), p, s))


def level6(lv, g):
    city_droids.counted_droids(lv, 6)


def level7(lv, g):
    city_droids.counted_droids(lv, 7)
    paths = _loops(g, 2, 2)
    _spread(g, paths, 4, lambda n, p, s: enemy_car("EnemyCar%d" % (n + 1), p, s))


def level8(lv, g):
    paths = _loops(g, 3, 4)
    _spread(g, paths, 8, lambda n, p, s: tank("Tank%d" % (n + 1), lv, p, s, hp=220))


def level9(lv, g):
    paths = _loops(g, 4, 4)
    _spread(g, paths, 11, lambda n, p, s: mech("MechRobo%d" % (n + 1), lv, p, s, hp=160))


def mode2_level(lv, g, k, goal):
    """Level index 10 + k: one more robot than the goal, each tougher and quicker to fire."""
    start = k % 5
    count = goal + 1
    paths = _loops(g, start, min(4, 1 + count // 3))
    hp = 100 + 30 * k
    interval = round(1.6 - 0.06 * k, 2)
    _spread(g, paths, count, lambda n, p, s: robot("EnemyRobot%d" % (n + 1), lv, p, s, hp, interval, n % 2 == 0))


MODE2_GOALS = [2, 3, 4, 5, 6, 6, 7, 8, 9, 10]


def build(lv):
    """Fills the content groups of levels 5 to 19."""
    level5(lv, lv.mode1[5])
    level6(lv, lv.mode1[6])
    level7(lv, lv.mode1[7])
    level8(lv, lv.mode1[8])
    level9(lv, lv.mode1[9])
    for k, goal in enumerate(MODE2_GOALS):
        mode2_level(lv, lv.mode2[k], k, goal)
