"""The road-clearing levels (indices 0 to 4): the stones, snow piles and fallen trees that lie
across the road ahead of each start point, tagged "Enemy" with their hit points; the tutorial
trigger that hands the robot the bike; the spawner that drops more stones on the second level.
And the HUD of the fighting: the robot's health bar and the tutorial's panel.

Every target stands on the road (the roads join every part of the city, so the road is reachable
from the start point) with its base on the asphalt.
"""
import math

import models
import ui
from city import PAVE_TOP
from look import audio, body, box_collider, mesh, part, particles, sphere_collider
from scene import Clip, Obj, Ref, Template, TemplateRef

# (kind, count, spacing along the road) for level indices 0 to 4.
ROAD_BLOCKS = [
    ("Stone", 5, 16),
    ("Stone", 5, 16),
    ("Snow", 4, 18),
    ("Snow", 20, 12),
    ("FallenTree", 4, 22),
]
NAMES = {"Stone": "Stone", "Snow": "SnowPile", "FallenTree": "FallenTree"}
TUTORIAL_AHEAD = 18  # how far down the road from the start point the tutorial's trigger lies


def route_points(start, count, spacing, first=40.0, swerve=1.0):
    """Points on the road ahead of a start point (x, z, yaw), swerving across the lanes."""
    x, z, yaw = start
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    rx, rz = fz, -fx  # to the right
    lanes = tuple(swerve * d for d in (-4.0, 4.0, 0.0, -2.0, 2.0))
    out = []
    for n in range(count):
        d = first + spacing * n
        lat = lanes[n % len(lanes)]
        out.append((x + fx * d + rx * lat, z + fz * d + rz * lat, yaw))
    return out


def road_block(kind, name, x, z, yaw, k):
    """One target: its model, a collider round it and its hit points."""
    # A tree lies across the road; stones and snow lie any way.
    turn = 90 + (k % 2) * 12 - 6 if kind == "FallenTree" else 37 * k
    o = Obj(name, pos=(x, 0.05, z), rot=(0, yaw + turn, 0), tag="Enemy")
    if kind == "Stone":
        s = 2.2 + (k % 3) * 0.5
        o.add(part("Rock", "sphere", "Stone", (0, s * 0.35, 0), (s * 1.2, s * 0.8, s)))
        o.add(part("Chip", "sphere", "StoneDark", (s * 0.5, s * 0.2, s * 0.3), (s * 0.5, s * 0.4, s * 0.45)))
        sphere_collider(o, radius=s * 0.55, center=(0, s * 0.35, 0))
    elif kind == "Snow":
        s = 3.0 + (k % 3) * 0.6
        o.add(part("Pile", "sphere", "Snow", (0, s * 0.2, 0), (s * 1.4, s * 0.75, s)))
        o.add(part("Top", "sphere", "Snow", (s * 0.15, s * 0.5, 0), (s * 0.7, s * 0.45, s * 0.6)))
        box_collider(o, size=(s * 1.3, s * 0.8, s * 0.9), center=(0, s * 0.3, 0))
    else:
        t = models.fallen_tree("Tree", (0, 0, 0), 0)
        t.name = "Model"
        o.add(t)
        box_collider(o, size=(10, 2.6, 3.4), center=(3, 1.1, 0.3))
    o.comp("DamageManager", HitSound=[Clip("melee_hit")])
    return o


def falling_stone():
    """What the spawner drops: a pebble it scales up five to nineteen times, that lands and stays."""
    m = Obj("FallingStone", tag="Enemy")
    m.add(part("Rock", "sphere", "Stone", (0, 0.12, 0), (0.36, 0.24, 0.3)))
    m.add(part("Chip", "sphere", "StoneDark", (0.12, 0.06, 0.08), (0.15, 0.12, 0.13)))
    body(m, mass=400, angular_drag=2, drag=0.2)
    box_collider(m, size=(0.34, 0.22, 0.28), center=(0, 0.11, 0))
    m.comp("DamageManager", HitSound=[Clip("melee_hit")])
    return Template("FallingStone", m)


def templates():
    return [falling_stone()]


def tutorial(start, robot, tutorial_panel):
    """The trigger a little down the road: walking into it gives the robot the bike."""
    x, z, yaw = start
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    g = Obj("Tutorial", pos=(x + fx * TUTORIAL_AHEAD, 0, z + fz * TUTORIAL_AHEAD), rot=(0, yaw, 0))
    pick = Obj("Pick", pos=(0, 2.5, 0))
    pick.add(part("Ring", "cylinder", "GlowGreen", (0, 0, 0), (2.6, 0.12, 2.6), rot=(90, 0, 0)))
    pick.add(part("Core", "sphere", "GlowWhite", (0, 0, 0), (0.9, 0.9, 0.9)))
    particles(pick, color=(0.4, 1.0, 0.5, 1), rate=20, lifetime=(0.6, 1.0), speed=(0.5, 1.5), size=(0.2, 0.4),
              radius=1.2, material="GlowWhiteClear")
    pick.comp("rotation", speed=90)
    g.add(pick)
    dummy_robo = models.robot_model("DummyRobo")
    # On the pavements to either side, out of the line of fire down the road.
    dummy_robo.pos, dummy_robo.rot = (-10.5, PAVE_TOP, 6), (0, 110, 0)
    g.add(dummy_robo)
    dummy_car = Obj("DummyCar", pos=(10.5, PAVE_TOP, 6), rot=(0, -70, 0))
    for p in models.bike_parts():
        dummy_car.add(p)
    g.add(dummy_car)
    effect = Obj("Effect", pos=(10.5, 1, 6), active=False)
    particles(effect, color=(0.5, 0.9, 1.0, 1), rate=60, lifetime=(0.4, 0.8), speed=(2, 5), size=(0.3, 0.6),
              radius=1.5, material="GlowCyanClear")
    audio(effect, "transform", volume=0.7, play_on_awake=True)
    g.add(effect)
    trigger = Obj("Trigger", pos=(0, 2, 0))
    box_collider(trigger, size=(14, 4, 6), trigger=True)
    trigger.comp("ontrigger_demo", robo=Ref(robot), dummycar=Ref(dummy_car), pick=Ref(pick),
                 emptypannel=Ref(tutorial_panel), dummyrobo=Ref(dummy_robo), effect=Ref(effect))
    g.add(trigger)
    return g


def stone_spawner(start):
    """Drops further stones on the road ahead while fewer than seven lie there."""
    x, z, yaw = start
    ahead = 30
    s = Obj("StoneSpawner", pos=(x + math.sin(math.radians(yaw)) * ahead, 0, z + math.cos(math.radians(yaw)) * ahead))
    mesh(s, "cylinder", "GlowBeacon")  # seen in the editor only: the spawner hides it
    s.comp("Spawner", ObjectSpawn=TemplateRef("FallingStone"), TimeSpawn=20, ObjectCount=7, Radiun=5)
    return s


def build(lv, start_points):
    """Fills the first five levels' content groups."""
    for k, (kind, count, spacing) in enumerate(ROAD_BLOCKS):
        g = lv.mode1[k]
        swerve = 0.3 if kind == "FallenTree" else 1.0
        for n, (x, z, yaw) in enumerate(route_points(start_points[k], count, spacing, swerve=swerve)):
            g.add(road_block(kind, "%s%d" % (NAMES[kind], n + 1), x, z, yaw, n))
        g.add(tutorial(start_points[k], lv.players[0], lv.tutorial_panel))
    lv.mode1[1].add(stone_spawner(start_points[1]))


def goal_point(start_points, k):
    """Where the guide arrow of road-clearing level k points: the last block down the road."""
    kind, count, spacing = ROAD_BLOCKS[k]
    x, z, _yaw = route_points(start_points[k], count, spacing, swerve=0.3 if kind == "FallenTree" else 1.0)[-1]
    return x, z


def combat_hud(lv):
    """The robot's health bar, and the tutorial's panel; both over the game, under the dialogs."""
    c = ui.canvas("CombatHUD", order=1)
    # Between the goal panel and the timer.
    bar = ui.panel("HealthBar", pos=(480, -40), size=(330, 44), anchor="topleft", color="#00000099", raycast=False)
    fill = ui.panel("Fill", pos=(0, 0), size=(314, 30), color="#38d86a", raycast=False)
    fill.get("Image").fields.update(fillMethod="Horizontal")
    bar.add(fill)
    bar.add(ui.label("Label", "HEALTH", size=(314, 30), font=24, bold=True))
    c.add(bar)
    panel = ui.panel("TutorialPanel", pos=(0, 200), size=(1100, 120), color=ui.PANEL, active=False, raycast=False)
    panel.add(ui.label("Text", "You have the bike! Ride up the road and shoot what blocks it.", size=(1060, 100),
                       font=36, color=ui.GOLD, bold=True))
    c.add(panel)
    lv.health_fill = fill
    lv.tutorial_panel = panel
    return c


def player_health(lv):
    """The HUD's health, following the form the player is in; its death effect bursts there."""
    o = Obj("PlayerHealth")
    audio(o, "failure", volume=0.9)
    o.comp("PlayerHealthLink", fullHP=3000)
    o.comp("PlayerHealth", maxHealth=100, healthProgress=Ref(lv.health_fill, needs="Image"),
           deathSound=Clip("explosion"), particles=TemplateRef("CarExplosion"))
    return o
