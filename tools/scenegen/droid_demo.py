"""The scene "DroidDemo": an arena to try the droids against a test player.

The player (W A S D, Space fires, R plays again once destroyed) starts at the centre facing +z;
the four droids sleep at 40 units to the north, east, west and south, each woken when the player
comes within 20 and spotted within 12. Walls, ramps and cover blocks let the player break the
droids' line of sight; a wheeled droid that loses the player drives home around them along the
navigation mesh. A trigger pad 10 units ahead lights a beacon while the player stands on it.
"""
import droids
import models
import ui
from look import audio, body, box_collider, camera, capsule_collider, light, part, particles
from scene import Call, Clip, Events, Instance, Material, Obj, Ref, TemplateRef

HALF = 55  # half the arena's side
WALL_HEIGHT = 3.0

# Cover blocks (x, z, width, depth), off the straight lines from the centre to the droids, so
# that each droid can come straight at the player but the player can hide.
COVER = [(14, 14, 5, 1.5), (-14, 14, 1.5, 5), (14, -14, 1.5, 5), (-14, -14, 5, 1.5),
         (28, 9, 1.5, 7), (-28, -9, 1.5, 7), (9, 28, 7, 1.5), (-9, -28, 7, 1.5),
         (30, -20, 6, 6), (-30, 20, 6, 6)]
# Ramps up onto platforms in two corners (x, z, yaw).
RAMPS = [(38, 38, 225), (-38, -38, 45)]

DROID_PLACES = [("TurretDroid", (0, 0, 40), 180), ("WheelerDroid", (40, 0, 0), -90),
                ("HoverDroid", (-40, 0, 0), 90), ("MeleeDroid", (0, 0, -40), 0)]


def arena():
    a = Obj("Arena")
    floor = a.add(Obj("Floor", pos=(0, -0.5, 0)))
    floor.add(part("Slab", "box", "ArenaFloor", (0, 0, 0), (HALF * 2, 1, HALF * 2)))
    box_collider(floor, size=(HALF * 2, 1, HALF * 2))
    for k in range(-4, 5):
        a.add(part("LineX%d" % (k + 4), "box", "ArenaLine", (k * 12, 0.01, 0), (0.15, 0.02, HALF * 2 - 2)))
        a.add(part("LineZ%d" % (k + 4), "box", "ArenaLine", (0, 0.01, k * 12), (HALF * 2 - 2, 0.02, 0.15)))
    for name, (x, z, w, d) in (("WallN", (0, HALF, HALF * 2 + 2, 1)), ("WallS", (0, -HALF, HALF * 2 + 2, 1)),
                               ("WallE", (HALF, 0, 1, HALF * 2)), ("WallW", (-HALF, 0, 1, HALF * 2))):
        wall = a.add(Obj(name, pos=(x, WALL_HEIGHT / 2, z)))
        wall.add(part("Block", "box", "ArenaWall", (0, 0, 0), (w, WALL_HEIGHT, d)))
        box_collider(wall, size=(w, WALL_HEIGHT, d))
    for k, (x, z, w, d) in enumerate(COVER):
        c = a.add(Obj("Cover%d" % k, pos=(x, 1.25, z)))
        c.add(part("Block", "box", "ArenaCover", (0, 0, 0), (w, 2.5, d)))
        box_collider(c, size=(w, 2.5, d))
    # Where each droid sleeps: a pad with a dim light, so the player can tell from afar.
    for name, (x, _y, z), _yaw in DROID_PLACES:
        pad = a.add(Obj(name + "Home", pos=(x, 0.02, z)))
        pad.add(part("Ring", "cylinder", "ArenaLine", (0, 0, 0), (4.4, 0.03, 4.4)))
        pad.add(part("Inner", "cylinder", "ArenaFloor", (0, 0.01, 0), (3.8, 0.03, 3.8)))
        light(pad, "point", (1.0, 0.75, 0.3), 0.8, 7)
    for k, (x, z, yaw) in enumerate(RAMPS):
        g = a.add(Obj("Ramp%d" % k, pos=(x, 0, z), rot=(0, yaw, 0)))
        ramp = g.add(Obj("Slope", pos=(0, 0.9, 0), rot=(-15, 0, 0)))
        ramp.add(part("Block", "box", "ArenaRamp", (0, 0, 0), (6, 0.4, 7.2)))
        box_collider(ramp, size=(6, 0.4, 7.2))
        top = g.add(Obj("Platform", pos=(0, 0.9, 7.3)))
        top.add(part("Block", "box", "ArenaRamp", (0, 0, 0), (8, 1.8, 8)))
        box_collider(top, size=(8, 1.8, 8))
    return a


def player():
    p = Obj("Player", tag="Player")
    body(p, mass=70, freeze_rotation=True)
    capsule_collider(p, radius=0.5, height=2, center=(0, 1, 0))
    p.comp("DemoMotor", walkingSpeed=6, walkingSnappyness=50)
    p.comp("DemoPlayer")
    p.comp("Health", maxHealth=100, health=100, regenerateSpeed=2)
    audio(p)
    model = p.add(Obj("Model", scale=(0.27, 0.27, 0.27)))
    for piece in models.robot_parts(rockets=False):
        model.add(piece)
    p.add(Obj("CameraTarget", pos=(0, 1.5, 0)))
    gun = p.add(Obj("Gun", pos=(0.6, 1.15, 0.25)))
    gun.add(part("Barrel", "cylinder", "RobotDark", (0, 0, 0.35), (0.14, 0.7, 0.14), rot=(90, 0, 0)))
    muzzle_at = gun.add(Obj("Muzzle", pos=(0, 0, 0.75)))
    muzzle_at.comp("LineRenderer", useWorldSpace=True, startWidth=0.09, endWidth=0.05, startColor=[0.6, 0.9, 1, 1],
                   endColor=[0.5, 0.8, 1, 0.2], material=Material("TracerYellow"))
    flash = muzzle_at.add(Obj("Flash"))
    f = particles(flash, color=(0.7, 0.9, 1.0, 1), rate=0, lifetime=(0.04, 0.08), speed=(1, 3), size=(0.2, 0.4),
                  shape="cone", radius=0.03, loop=False, play_on_awake=False, material="GlowCyanClear")
    f.get("ParticleSystem").fields.update(burst=4, duration=0.1)
    glow = gun.add(Obj("FireLight", pos=(0, 0, 0.9)))
    light(glow, "point", (0.6, 0.85, 1.0), 0.0, 6)
    p.comp("GatlingWeapon", weaponTransform=Ref(gun), cooldown=0.15, rangeMax=60, damagePerShot=5, offset=0.01,
           hitParticles=TemplateRef("BulletImpact"), fireLight=Ref(glow, needs="Light"),
           barrelTransforms=[Ref(muzzle_at)], barrelMuzzles=[Ref(flash, needs="ParticleSystem")],
           fireSound=Clip("gun_shot"))
    p.comp("DemoShooter", gun=Ref(gun), aimRange=45)
    return p


def trigger():
    t = Obj("Trigger", pos=(0, 0, 10), layer=droids.SENSOR_LAYER)
    box_collider(t, size=(4, 4, 4), center=(0, 2, 0), trigger=True)
    t.add(part("Pad", "box", "GlowBeacon", (0, 0.03, 0), (4, 0.06, 4)))
    beacon = Obj("TriggerLight", pos=(0, 0, 13), active=False)
    beacon.add(part("Column", "cylinder", "GlowBeacon", (0, 4, 0), (0.8, 8, 0.8)))
    light(beacon, "point", (0.3, 1.0, 0.5), 4.0, 14)
    audio(beacon, "pickup", play_on_awake=True)
    t.comp("DemoTrigger", triggeredOnce=True,
           onEnter=Events([Call(beacon, "GameObject", "SetActive", True)]),
           onExit=Events([Call(beacon, "GameObject", "SetActive", False)]))
    return t, beacon


def hud(player_obj):
    h = ui.canvas("HUD")
    panel = h.add(ui.panel("HealthPanel", pos=(30, -30), size=(520, 110), anchor="topleft", raycast=False))
    back = panel.add(ui.panel("HealthBack", pos=(0, -18), size=(480, 34), color="#00000080", raycast=False))
    bar = back.add(ui.panel("HealthBar", size=(480, 34), color="#3fd25a", raycast=False))
    bar.get("Image").fields.update(fillMethod="Horizontal", fillOrigin=0)
    text = panel.add(ui.label("HealthText", "HP 100", pos=(0, 28), size=(480, 44), font=34, bold=True))
    h.add(ui.label("Hint", "W A S D move   Space fire", pos=(0, 40), size=(1200, 60), anchor="bottom", font=30,
                   color="#ffffffc0"))
    dead = h.add(ui.panel("DeadPanel", size=(900, 260), active=False, raycast=False))
    dead.add(ui.label("Title", "DESTROYED", pos=(0, 50), size=(860, 110), font=84, color=ui.BUTTON_RED, bold=True))
    dead.add(ui.label("Again", "Press R to play again", pos=(0, -60), size=(860, 70), font=40))
    h.comp("DemoHud", health=Ref(player_obj, needs="Health"), bar=Ref(bar, needs="Image"),
           label=Ref(text, needs="Text"), deadPanel=Ref(dead))
    return h


def build(templates):
    roots = []
    cam = Obj("Main Camera", pos=(0, 18.5, -11), rot=(57, 0, 0), tag="MainCamera")
    camera(cam, fov=60, near=0.3, far=400)
    audio(cam, "level_music", loop=True, volume=0.25, play_on_awake=True)
    sun = Obj("Sun", pos=(0, 60, 0), rot=(55, -30, 0))
    light(sun, "directional", (1.0, 0.96, 0.9), 1.1)
    p = player()
    # High over the player's shoulder, so that droids on every side are in view.
    cam.comp("SmoothFollow", target=Ref(p.child("CameraTarget")), distance=11, height=17, heightDamping=3,
             rotationDamping=0)
    roots += [cam, sun, arena(), p]
    for name, pos, yaw in DROID_PLACES:
        roots.append(Instance(templates[name], name, pos=pos, rot=(0, yaw, 0)))
    t, beacon = trigger()
    roots += [t, beacon, hud(p)]
    return roots
