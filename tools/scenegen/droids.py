"""The droids: four kinds a player tells apart at a glance (a turret on a base, a wheeled gunner,
a hovering drone with a glow under it, a melee droid with arms), their debris, and the effects
of their weapons: muzzle flashes, gatling tracers, laser rays, homing missiles with trails,
impacts, blasts and burning wrecks. Everything here is a template (content/templates), so the
test arena, the benchmark and the levels place the same droids.

A droid is a root with its body, motor, weapon, DroidHealth and animator; the parts it is drawn
with; a "Brain" child (AI, senses, the two behaviours and a sphere trigger the player touches to
be spotted) and an "Activator" child (a larger sphere that switches the droid off while the
player is far). Both spheres sit on layer 2, which rays leave out, so they never block a shot or
a line of sight.
"""
from look import audio, body, box_collider, capsule_collider, light, part, particles, sphere_collider
from scene import Clip, Controller, Material, Obj, Ref, Template, TemplateRef

SENSOR_LAYER = 2  # left out of rays: triggers on it block no line of sight and no shot
DROID_LAYER = 9   # the droids' bodies: their sensors do not feel them (see combat/droids/ai.cpp)

# name: (shader, colour, extra colours)
MATERIALS = {
    # The hull of each kind, flashed red through _DamageColor when hit.
    "DroidTurretHull": ("lit", "#c9862c", {"_DamageColor": [1, 0.1, 0.05, 0]}),
    "DroidWheelerHull": ("lit", "#5f7f9e", {"_DamageColor": [1, 0.1, 0.05, 0]}),
    "DroidHoverHull": ("lit", "#8a8fa0", {"_DamageColor": [1, 0.1, 0.05, 0]}),
    "DroidMeleeHull": ("lit", "#7d3b36", {"_DamageColor": [1, 0.6, 0.1, 0]}),
    "LaserRed": ("additive", "#ff3020", {}),
    "TracerYellow": ("additive", "#ffe070", {}),
    "MissileBody": ("lit", "#d8dade", {}),
    "ArenaFloor": ("lit", "#4b5158", {}),
    "ArenaWall": ("lit", "#7a828c", {}),
    "ArenaCover": ("lit", "#9a8a6a", {}),
    "ArenaRamp": ("lit", "#6a7a62", {}),
    "ArenaLine": ("unlit", "#e8c030", {}),
}


# --- how the droids wake ---

# Per kind, the clips of its four states, as curves (path, property, keys, interpolation) that
# add to the pose of the part in the template: "off" is held while the droid sleeps, "wake"
# plays once into "Active", "idle" loops while it is on; going to sleep plays the wake backwards.
Z = [0, 0, 0]
ONE = [1, 1, 1]


def _hold(path, prop, value):
    return (path, prop, [(0, value), (1, value)], "step")


def _ramp(path, prop, a, b):
    return (path, prop, [(0, a), (1, b)], "smooth")


KINDS = {
    "Turret": {
        "about": "a turret: the head sinks into its base while off and rises when it wakes; the radar turns "
                 "while it is on",
        "off": [_hold("Head", "localPosition", [0, -0.6, 0])],
        "wake": [_ramp("Head", "localPosition", [0, -0.6, 0], Z)],
        "idle": [("Head/Radar", "localEulerAngles", [(0, Z), (2, [0, 360, 0])], "linear")],
        "idle_length": 2,
    },
    "Wheeler": {
        "about": "a wheeled droid: the body sits low between its wheels while off, rises and raises its antenna "
                 "when it wakes, and bobs while it is on",
        "off": [_hold("Body", "localPosition", [0, -0.35, 0]), _hold("Body/Antenna", "localScale", [1, 0.15, 1])],
        "wake": [_ramp("Body", "localPosition", [0, -0.35, 0], Z),
                 _ramp("Body/Antenna", "localScale", [1, 0.15, 1], ONE)],
        "idle": [("Body", "localPosition", [(0, Z), (0.6, [0, 0.05, 0]), (1.2, Z)], "smooth")],
        "idle_length": 1.2,
    },
    "Hover": {
        "about": "a hovering drone: it rests on the ground with its glow out while off, lifts and lights its "
                 "glow when it wakes, and its rotor spins while it is on",
        "off": [_hold("Body", "localPosition", [0, -0.55, 0]),
                _hold("Body/Glow", "localScale", [0.05, 0.05, 0.05])],
        "wake": [_ramp("Body", "localPosition", [0, -0.55, 0], Z),
                 _ramp("Body/Glow", "localScale", [0.05, 0.05, 0.05], ONE),
                 ("Body/Rotor", "localEulerAngles", [(0, Z), (1, [0, 540, 0])], "linear")],
        "idle": [("Body/Rotor", "localEulerAngles", [(0, Z), (0.5, [0, 360, 0])], "linear"),
                 ("Body", "localPosition", [(0, Z), (1, [0, 0.08, 0]), (2, Z)], "smooth")],
        "idle_length": 2,
    },
    "Melee": {
        "about": "a melee droid: it crouches with its arms folded up while off, unfolds when it wakes, and "
                 "swings its arms in turn while it is on",
        "off": [_hold("Body", "localPosition", [0, -0.4, 0]), _hold("Body/ArmL", "localEulerAngles", [-80, 0, 0]),
                _hold("Body/ArmR", "localEulerAngles", [-80, 0, 0])],
        "wake": [_ramp("Body", "localPosition", [0, -0.4, 0], Z),
                 _ramp("Body/ArmL", "localEulerAngles", [-80, 0, 0], Z),
                 _ramp("Body/ArmR", "localEulerAngles", [-80, 0, 0], Z)],
        "idle": [("Body/ArmL", "localEulerAngles", [(0, Z), (0.4, [-40, 0, 0]), (0.8, Z)], "smooth"),
                 ("Body/ArmR", "localEulerAngles", [(0, [-40, 0, 0]), (0.4, Z), (0.8, [-40, 0, 0])], "smooth")],
        "idle_length": 0.8,
    },
}


def _clip(about, length, curves, loop=False):
    doc = {"about": about, "length": length}
    if loop:
        doc["loop"] = True
    doc["additive"] = True
    doc["curves"] = [{"path": p, "property": prop, "keys": [{"time": t, "value": v} for t, v in keys],
                      "interpolation": interp} for p, prop, keys, interp in curves]
    return doc


def animations():
    out = {}
    for kind, d in KINDS.items():
        sleep = [(p, prop, [(0, keys[-1][1]), (1, keys[0][1])], interp) for p, prop, keys, interp in d["wake"]
                 if interp == "smooth"]
        out["Droid%sOff" % kind] = _clip("Off: %s." % d["about"], 1, d["off"])
        out["Droid%sWake" % kind] = _clip("Waking: %s." % d["about"], 1, d["wake"])
        out["Droid%sSleep" % kind] = _clip("Going to sleep: %s." % d["about"], 1, sleep)
        out["Droid%sIdle" % kind] = _clip("On: %s." % d["about"], d["idle_length"], d["idle"], loop=True)
    return out


def animators():
    """One controller per kind: "active" switches the droid on (Inactive, Activate, Active) or off
    (Active, Deactivate, Inactive); the code waits for "Base Layer.Active". "fire" and "damage" are
    triggers of the weapons and the health that leave the state alone, so firing or being hit
    never makes a droid unready."""
    params = [{"name": "active", "type": "bool"}, {"name": "fire", "type": "trigger"},
              {"name": "horizontal", "type": "float"}, {"name": "vertical", "type": "float"},
              {"name": "damageDirX", "type": "float"}, {"name": "damageDirY", "type": "float"},
              {"name": "damage", "type": "trigger"}]
    out = {}
    for kind in KINDS:
        clip = "Droid%s%%s" % kind
        out["Droid" + kind] = {
            "about": "The %s droid's states: active switches it on and off; fire and damage leave the state "
                     "alone." % kind.lower(),
            "parameters": params,
            "defaultState": "Inactive",
            "states": [
                {"name": "Inactive", "clip": clip % "Off", "transitions": [{"to": "Activate", "conditions": ["active"]}]},
                {"name": "Activate", "clip": clip % "Wake",
                 "transitions": [{"to": "Active", "exitTime": 1}, {"to": "Deactivate", "conditions": ["!active"]}]},
                {"name": "Active", "clip": clip % "Idle",
                 "transitions": [{"to": "Deactivate", "conditions": ["!active"]}]},
                {"name": "Deactivate", "clip": clip % "Sleep",
                 "transitions": [{"to": "Inactive", "exitTime": 1}, {"to": "Activate", "conditions": ["active"]}]},
            ],
        }
    return out


# --- effects ---

def _controller(obj, only_deactivate, every=0.25):
    obj.comp("ParticleSystemController", checkFrequency=every, OnlyDeactivate=only_deactivate)
    return obj


def burst(obj, color, count, speed=(3, 8), size=(0.2, 0.5), lifetime=(0.2, 0.5), radius=0.2, material="GlowOrangeClear",
          shape="sphere", gravity=0):
    p = particles(obj, color=color, rate=0, lifetime=lifetime, speed=speed, size=size, shape=shape, radius=radius,
                  loop=False, material=material)
    p.get("ParticleSystem").fields.update(burst=count, duration=0.2, gravity=gravity)
    return obj


def blast(name="DroidBlast", amount=12):
    """A missile's blast: fire, a flash and the bang, and the damage around it."""
    m = Obj(name)
    burst(m, (1.0, 0.6, 0.2, 1), 45, speed=(3, 9), size=(0.5, 1.4), lifetime=(0.3, 0.8), radius=0.4)
    smoke = m.add(Obj("Smoke"))
    burst(smoke, (0.3, 0.28, 0.26, 0.7), 14, speed=(0.5, 2), size=(1, 2), lifetime=(0.8, 1.6), radius=0.6,
          material=None)
    light(m, "point", (1.0, 0.6, 0.3), 4.0, 9)
    audio(m, "explosion", volume=0.8, play_on_awake=True)
    m.comp("ExplosionDamage", radius=2.5, amount=amount)
    _controller(m, False)
    return Template(name, m)


def bullet_impact():
    """Where a gatling round lands: a spray of sparks (pooled, so it only switches off)."""
    m = Obj("BulletImpact")
    burst(m, (1.0, 0.85, 0.4, 1), 10, speed=(2, 6), size=(0.08, 0.18), lifetime=(0.15, 0.35), radius=0.05,
          shape="cone", gravity=6)
    _controller(m, True, 0.2)
    return Template("BulletImpact", m)


def laser_impact():
    """Where a laser ray burns: sparks and a glow for about as long as a ray lasts."""
    m = Obj("LaserImpact")
    p = particles(m, color=(1.0, 0.45, 0.3, 1), rate=70, lifetime=(0.1, 0.3), speed=(1, 4), size=(0.1, 0.3),
                  shape="cone", radius=0.05, loop=False, material="GlowOrangeClear")
    p.get("ParticleSystem").fields.update(duration=1.2, gravity=4)
    light(m, "point", (1.0, 0.35, 0.2), 2.0, 4)
    _controller(m, False)
    return Template("LaserImpact", m)


def laser_ray():
    """One ray of the hover droid's laser: it swells and fades over a second, then hides."""
    m = Obj("DroidLaserRay", active=False)
    m.comp("LineRenderer", useWorldSpace=False, positions=[[0, 0, 0], [0, 0, 10]], startWidth=0.35,
           endWidth=0.35, startColor=[1, 0.3, 0.2, 1], endColor=[1, 0.2, 0.1, 1], material=Material("LaserRed"))
    tip = m.add(Obj("Tip", pos=(0, 0, 10)))
    particles(tip, color=(1.0, 0.5, 0.35, 1), rate=60, lifetime=(0.1, 0.25), speed=(0.5, 2), size=(0.25, 0.5),
              radius=0.1, material="GlowOrangeClear")
    light(m, "point", (1.0, 0.3, 0.2), 2.5, 6)
    m.comp("LaserRayFX", animationTime=1.0, onAnimationEnd="HideObject",
           startColor=[[1, 0.2, 0.1, 0.2], [1, 0.35, 0.25, 1], [1, 0.35, 0.25, 1], [1, 0.2, 0.1, 0]],
           endColor=[[1, 0.1, 0.05, 0.1], [1, 0.25, 0.15, 0.9], [1, 0.25, 0.15, 0.8], [1, 0.1, 0.05, 0]],
           lengthAnimation=[0.15, 1, 0.8, 1, 0.1], width=0.6, damage=3, damageInterval=0.3,
           hitPrefab=TemplateRef("LaserImpact"), laserTipParticle=Ref(tip, needs="ParticleSystem"),
           laserMainLight=Ref(m, needs="Light"), ren=Ref(m, needs="LineRenderer"))
    return Template("DroidLaserRay", m)


def homing_missile(name="DroidMissile", blast_name="DroidBlast"):
    """The turret's missile: it speeds up, homes in on the player and leaves a smoke trail."""
    m = Obj(name)
    m.comp("MeshRenderer", mesh="capsule", material=Material("MissileBody"))
    m.scale = (0.22, 0.22, 0.55)
    trail = m.add(Obj("Trail", pos=(0, 0, -0.9)))
    p = particles(trail, color=(1.0, 0.7, 0.35, 1), rate=70, lifetime=(0.25, 0.5), speed=(0.2, 0.8),
                  size=(0.5, 1.0), shape="sphere", radius=0.15, material="GlowOrangeClear")
    p.get("ParticleSystem").fields.update(duration=0.25, worldSpace=True, endSize=2)
    _controller(trail, True, 0.2)
    m.comp("ProjectileTargetable", speed=16, lifeTime=3.5, radius=0.45, ignoreLayers=1 << SENSOR_LAYER,
           acceleration=3, seekPrecision=1.3, noise=1.5, explosionPrefab=TemplateRef(blast_name),
           particleEffect=Ref(trail))
    return Template(name, m)


def muzzle_flash(name, pos=(0, 0, 0), color=(1.0, 0.8, 0.4, 1)):
    """A flash at a muzzle, shown by the weapon and switched off again when it has faded."""
    f = Obj(name, pos=pos, active=False)
    burst(f, color, 14, speed=(2, 6), size=(0.3, 0.7), lifetime=(0.05, 0.15), radius=0.1, shape="cone")
    light(f, "point", color[:3], 3.0, 6)
    _controller(f, True, 0.1)
    return f


def effect_templates():
    # The city's droids fight robots of thousands of hit points: their missiles carry more.
    return [blast(), bullet_impact(), laser_impact(), laser_ray(), homing_missile(),
            blast("DroidHeavyBlast", 60), homing_missile("DroidHeavyMissile", "DroidHeavyBlast")]


# --- the droids ---

def brain(spot_radius, attack, ret, eye_height=1.2):
    """The brain: AI, senses, the attack and return behaviours, and the trigger that spots."""
    # Its own kinematic body keeps the big sphere out of the droid's body, so that physics only
    # pairs it with what it may feel.
    b = Obj("Brain", layer=SENSOR_LAYER)
    body(b, kinematic=True, gravity=False)
    # The eye looks the droid's way from above the ground, so that its line of sight does not
    # graze the floor.
    eye = b.add(Obj("Eye", pos=(0, eye_height, 0)))
    b.comp("AI", behaviourOnSpotted=Ref(b, component=attack[0]), behaviourOnLostTrack=Ref(b, component=ret[0]))
    b.comp("AISight", sight=Ref(eye))
    b.comp(attack[0], enabled=False, **attack[1])
    b.comp(ret[0], **ret[1])
    sphere_collider(b, radius=spot_radius, trigger=True)
    return b


def activator(radius):
    a = Obj("Activator", layer=SENSOR_LAYER)
    body(a, kinematic=True, gravity=False)
    sphere_collider(a, radius=radius, trigger=True)
    a.comp("AIActivator")
    return a


def _finish(m, b, a, hull, debris_name, animator, hum=None, hum_volume=0.4):
    """What every droid has besides its parts: health, animator, sound and its two children.
    Every part is drawn in the droid's hull: its health gives all of them the first part's
    material, so that the damage flash colours the whole droid."""
    m.comp("DroidHealth", maxHealth=100, health=100, useMaterial=True, debris=TemplateRef(debris_name))
    m.comp("Animator", controller=Controller(animator))
    audio(m, hum, loop=True, volume=hum_volume, play_on_awake=True) if hum else audio(m)
    m.add(b)
    m.add(a)
    b.get("AI").fields["activator"] = Ref(a, needs="AIActivator")
    return m


def turret_droid(name="TurretDroid", spot=12, wake=20):
    """A turret on a base: its head turns to the player and fires homing missiles from two
    barrels."""
    hull = "DroidTurretHull"
    m = Obj(name, layer=DROID_LAYER)
    body(m, mass=400, kinematic=True)
    capsule_collider(m, radius=1.1, height=3.0, center=(0, 1.5, 0))
    m.add(part("Base", "cylinder", hull, (0, 0.35, 0), (2.6, 0.7, 2.6)))
    m.add(part("Column", "cylinder", hull, (0, 1.0, 0), (1.0, 1.0, 1.0)))
    head = m.add(Obj("Head", pos=(0, 1.9, 0)))
    head.add(part("Dome", "sphere", hull, (0, 0, 0), (1.7, 1.2, 1.7)))
    head.add(part("Visor", "box", hull, (0, 0.15, 0.75), (1.0, 0.3, 0.3)))
    head.add(part("Radar", "cylinder", hull, (0, 0.75, -0.2), (0.7, 0.06, 0.7)))
    for side, x in (("L", -0.55), ("R", 0.55)):
        head.add(part("Barrel" + side, "cylinder", hull, (x, -0.05, 0.9), (0.3, 1.3, 0.3), rot=(90, 0, 0)))
        head.add(Obj("Muzzle" + side, pos=(x, -0.05, 1.7)))
    flash = head.add(muzzle_flash("MuzzleFlash", (0, -0.05, 1.7)))
    eye = head.add(Obj("Eye", pos=(0, 0.15, 0.92)))
    particles(eye, color=(1.0, 0.25, 0.1, 1), rate=12, lifetime=(0.3, 0.3), speed=(0, 0), size=(0.35, 0.35),
              radius=0.01, material="GlowOrangeClear")
    m.comp("FreeMovementMotor", walkingSpeed=0)
    m.comp("ProjectileWeapon", weaponTransform=Ref(head), cooldown=2.5, rangeMax=40, rangeMin=1.5,
           projectilePrefab=TemplateRef("DroidMissile"),
           spawnPositions=[Ref(head.child("MuzzleL")), Ref(head.child("MuzzleR"))], muzzle=Ref(flash),
           projectileDelay=0.3, fireSound=Clip("rocket_launch"))
    b = brain(spot, ("StaticAttackController", {"head": Ref(head), "rotationSpeed": 3, "rotationAngle": 360}),
              ("StaticReturnController", {"head": Ref(head), "rotationSpeed": 1}))
    return _finish(m, b, activator(wake), hull, "TurretDroidDebris", "DroidTurret")


def wheel_pair(m, hull, radius, width, x, y=None):
    y = radius if y is None else y
    wheels = []
    for side, sx in (("WheelL", -x), ("WheelR", x)):
        w = m.add(Obj(side, pos=(sx, y, 0)))
        w.add(part("Tyre", "cylinder", hull, (0, 0, 0), (radius * 2, width, radius * 2), rot=(0, 0, 90)))
        w.add(part("Hub", "box", hull, (0, 0, 0), (width + 0.05, radius * 1.1, radius * 0.3)))
        wheels.append(w)
    return wheels


def wheeler_droid(name="WheelerDroid", spot=12, wake=20):
    """A wheeled gunner: a rounded body between two big wheels, a three-barrel gatling on top."""
    hull = "DroidWheelerHull"
    m = Obj(name, layer=DROID_LAYER)
    body(m, mass=80, angular_drag=2)
    m.get("PhysicsBody").fields["constraints"] = 16 | 64  # stays upright: no roll, no pitch
    box_collider(m, size=(1.8, 1.6, 1.9), center=(0, 0.8, 0))
    left, right = wheel_pair(m, hull, 0.75, 0.4, 1.1)
    shell = m.add(Obj("Body", pos=(0, 1.15, 0)))
    shell.add(part("Shell", "sphere", hull, (0, 0, 0), (1.7, 1.3, 1.9)))
    shell.add(part("Antenna", "cylinder", hull, (-0.5, 0.8, -0.5), (0.06, 0.8, 0.06)))
    eye = shell.add(Obj("Eye", pos=(0, 0.2, 0.93)))
    particles(eye, color=(0.3, 0.8, 1.0, 1), rate=12, lifetime=(0.3, 0.3), speed=(0, 0), size=(0.4, 0.4),
              radius=0.01, material="GlowCyanClear")
    gun = shell.add(Obj("Gun", pos=(0, 0.75, 0.2)))
    gun.add(part("Drum", "cylinder", hull, (0, 0, 0.2), (0.55, 0.5, 0.55), rot=(90, 0, 0)))
    barrels, muzzles, smokes = [], [], []
    for k, (x, y) in enumerate(((0, 0.14), (-0.12, -0.07), (0.12, -0.07))):
        bt = gun.add(Obj("Barrel%d" % k, pos=(x, y, 0.55)))
        bt.add(part("Tube", "cylinder", hull, (0, 0, 0.4), (0.1, 0.8, 0.1), rot=(90, 0, 0)))
        bt.comp("LineRenderer", useWorldSpace=True, startWidth=0.09, endWidth=0.05, startColor=[1, 0.9, 0.5, 1],
                endColor=[1, 0.8, 0.3, 0.2], material=Material("TracerYellow"))
        mz = bt.add(Obj("Muzzle", pos=(0, 0, 0.85)))
        p = particles(mz, color=(1.0, 0.85, 0.4, 1), rate=0, lifetime=(0.04, 0.08), speed=(1, 3), size=(0.25, 0.5),
                      shape="cone", radius=0.03, loop=False, play_on_awake=False, material="GlowOrangeClear")
        p.get("ParticleSystem").fields.update(burst=4, duration=0.1)
        sm = bt.add(Obj("Smoke", pos=(0, 0, 0.85), active=False))
        s = particles(sm, color=(0.6, 0.6, 0.62, 0.5), rate=25, lifetime=(0.3, 0.6), speed=(0.3, 1), size=(0.15, 0.4),
                      shape="cone", radius=0.03)
        s.get("ParticleSystem").fields.update(duration=0.2)
        barrels.append(Ref(bt))
        muzzles.append(Ref(mz, needs="ParticleSystem"))
        smokes.append(Ref(sm, needs="ParticleSystem"))
    flash = gun.add(Obj("FireLight", pos=(0, 0, 1.2)))
    light(flash, "point", (1.0, 0.8, 0.4), 0.0, 7)
    m.comp("WheelerMovementMotor", walkingSpeed=4.5, walkingSnappyness=6, turningSmoothing=0.12,
           rightWheel=Ref(right), leftWheel=Ref(left), wheelMoveSpeed=76, wheelTurnSpeed=2)
    m.comp("GatlingWeapon", weaponTransform=Ref(gun), cooldown=1.1, seek=True, seekMaxAngle=25, rangeMax=30,
           damagePerShot=4, offset=0.02, hitParticles=TemplateRef("BulletImpact"),
           fireLight=Ref(flash, needs="Light"), barrelTransforms=barrels, barrelMuzzles=muzzles,
           barrelSmokes=smokes, fireSound=Clip("gun_shot"))
    m.comp("NavMeshAgent", radius=1.0, stoppingDistance=0.6, updatePosition=False)
    b = brain(spot, ("WheelerAttackMoveController", {"targetDistanceMin": 11, "targetDistanceMax": 15}),
              ("ReturnMoveController", {}))
    return _finish(m, b, activator(wake), hull, "WheelerDroidDebris", "DroidWheeler", "engine_loop", 0.25)


def hover_droid(name="HoverDroid", spot=12, wake=20):
    """A hovering drone: a saucer with a glow under it and twin laser emitters in front."""
    hull = "DroidHoverHull"
    m = Obj(name, layer=DROID_LAYER)
    body(m, mass=25, gravity=False, drag=0.5, angular_drag=1)
    sphere_collider(m, radius=0.8, center=(0, 0.9, 0))
    model = m.add(Obj("Body", pos=(0, 0.9, 0)))
    model.add(part("Saucer", "sphere", hull, (0, 0, 0), (2.2, 0.6, 2.2)))
    model.add(part("Dome", "sphere", hull, (0, 0.3, -0.1), (1.0, 0.7, 1.0)))
    model.add(part("Fin", "box", hull, (0, 0.45, -0.75), (0.08, 0.45, 0.5)))
    rotor = model.add(Obj("Rotor", pos=(0, 0.05, 0)))
    for k in range(3):
        rotor.add(part("Blade%d" % k, "box", hull, (0, 0, 0), (2.7, 0.04, 0.18), rot=(0, 60 * k, 0)))
    emitters = []
    for side, x in (("L", -0.5), ("R", 0.5)):
        model.add(part("Pod" + side, "cylinder", hull, (x, -0.1, 0.85), (0.25, 0.5, 0.25), rot=(90, 0, 0)))
        e = model.add(Obj("Emitter" + side, pos=(x, -0.1, 1.15)))
        emitters.append(Ref(e))
    glow = model.add(Obj("Glow", pos=(0, -0.45, 0), rot=(90, 0, 0)))
    p = particles(glow, color=(0.35, 0.8, 1.0, 0.9), rate=45, lifetime=(0.25, 0.5), speed=(0.5, 1.5),
                  size=(0.4, 0.9), shape="cone", radius=0.55, material="GlowCyanClear")
    p.get("ParticleSystem").fields.update(angle=10)
    light(glow, "point", (0.35, 0.8, 1.0), 2.5, 6)
    m.comp("HoverMovementMotor", hoverHeight=1.6, flyingSpeed=5, flyingSnappyness=2, turn=True, turningSpeed=3,
           turningSnappyness=3, bankingAmount=1)
    m.comp("LaserWeapon", cooldown=1.5, rangeMax=25, laserTransforms=emitters,
           laserPrefab=TemplateRef("DroidLaserRay"), fireSound=Clip("laser"))
    b = brain(spot, ("HoverAttackMoveController", {"targetDistanceMin": 6}), ("ReturnMoveController", {}))
    return _finish(m, b, activator(wake), hull, "HoverDroidDebris", "DroidHover", "heli_loop", 0.2)


def melee_droid(name="MeleeDroid", spot=12, wake=20):
    """A melee droid: a squat body on wheels with two clawed arms that beat what it reaches."""
    hull = "DroidMeleeHull"
    m = Obj(name, layer=DROID_LAYER)
    body(m, mass=120, angular_drag=2)
    m.get("PhysicsBody").fields["constraints"] = 16 | 64
    box_collider(m, size=(1.6, 1.7, 1.5), center=(0, 0.85, 0))
    left, right = wheel_pair(m, hull, 0.5, 0.35, 0.75)
    torso = m.add(Obj("Body", pos=(0, 1.2, 0)))
    torso.add(part("Chest", "box", hull, (0, 0, 0), (1.4, 1.1, 1.1)))
    torso.add(part("Head", "box", hull, (0, 0.75, 0.15), (0.7, 0.45, 0.6)))
    eye = torso.add(Obj("Eye", pos=(0, 0.78, 0.47)))
    particles(eye, color=(1.0, 0.75, 0.15, 1), rate=12, lifetime=(0.3, 0.3), speed=(0, 0), size=(0.35, 0.35),
              radius=0.01, material="GlowOrangeClear")
    for side, x in (("ArmL", -0.95), ("ArmR", 0.95)):
        arm = torso.add(Obj(side, pos=(x, 0.35, 0.1)))
        arm.add(part("Upper", "box", hull, (0, -0.35, 0.1), (0.3, 0.8, 0.3)))
        arm.add(part("Fore", "box", hull, (0, -0.7, 0.55), (0.26, 0.26, 0.9)))
        arm.add(part("ClawA", "cone", hull, (0.08, -0.7, 1.1), (0.16, 0.35, 0.16), rot=(90, 0, 0)))
        arm.add(part("ClawB", "cone", hull, (-0.08, -0.7, 1.1), (0.16, 0.35, 0.16), rot=(90, 0, 0)))
    m.comp("WheelerMovementMotor", walkingSpeed=5.5, walkingSnappyness=8, turningSmoothing=0.15,
           rightWheel=Ref(right), leftWheel=Ref(left), wheelMoveSpeed=115, wheelTurnSpeed=2)
    m.comp("MeleeWeapon", cooldown=0.9, rangeMax=2.7, damage=10, damageInterval=1.0, fireSound=Clip("melee_hit"))
    m.comp("NavMeshAgent", radius=1.0, stoppingDistance=0.6, updatePosition=False)
    b = brain(spot, ("WheelerAttackMoveController", {}), ("ReturnMoveController", {}))
    return _finish(m, b, activator(wake), hull, "MeleeDroidDebris", "DroidMelee", "engine_loop", 0.25)


DROIDS = {"TurretDroid": turret_droid, "WheelerDroid": wheeler_droid, "HoverDroid": hover_droid,
          "MeleeDroid": melee_droid}


# --- debris ---

# The part of each wreck that falls away when it has burnt through.
LOST_PART = {"TurretDroid": "Head", "WheelerDroid": "Body/Gun", "HoverDroid": "Body/Rotor", "MeleeDroid": "Body/ArmL"}

def debris(name, droid):
    """The wreck of `droid`: the same parts by name in burnt metal, one falling body, a blast
    at once, fire when it starts to burn, smoke when it has burnt through."""
    m = Obj(name)
    body(m, mass=60, angular_drag=0.5)
    first = True
    for o in droid.children:
        if o.name in ("Brain", "Activator"):
            continue
        m.add(_burnt_copy(o, first))
        first = False
    for c in droid.comps:
        if c.type == "Collider":
            m.comps.append(type(c)(c.type, **c.fields))
    sphere_collider(m, radius=2.5, center=(0, 1, 0), trigger=True)
    bang = m.add(Obj("Blast", pos=(0, 1, 0)))
    p = particles(bang, color=(1.0, 0.55, 0.15, 1), rate=0, lifetime=(0.4, 1.0), speed=(4, 11), size=(0.8, 2.2),
                  shape="sphere", radius=0.8, loop=False, material="GlowOrangeClear")
    p.get("ParticleSystem").fields.update(burst=70, duration=1.0, gravity=3)
    light(bang, "point", (1.0, 0.6, 0.3), 5.0, 16)
    audio(bang, "explosion", play_on_awake=True)
    fire = m.add(Obj("Fire", pos=(0, 1, 0), active=False))
    particles(fire, color=(1.0, 0.5, 0.12, 1), rate=40, lifetime=(0.4, 0.9), speed=(1, 3), size=(0.5, 1.2),
              shape="sphere", radius=0.7, material="GlowOrangeClear")
    light(fire, "point", (1.0, 0.5, 0.2), 2.0, 8)
    smoke = m.add(Obj("Smoke", pos=(0, 1.2, 0), active=False))
    s = particles(smoke, color=(0.2, 0.19, 0.18, 0.7), rate=15, lifetime=(1.5, 3.0), speed=(1, 2.5), size=(1, 2.5),
                  shape="cone", radius=0.6)
    s.get("ParticleSystem").fields.update(endSize=2.5)
    lost = m
    for step in LOST_PART[droid.name].split("/"):
        lost = lost.child(step)
    m.comp("DroidDestroyer", effect=Ref(fire), burnEffects=[Ref(smoke)], partsToDestroy=[Ref(lost)],
           destructionSpeed=0.45, addTorque=True, torqueScale=3, mode="Impulse",
           burnMaterial=Material("DroidDebrisFade"), _rigidbody=Ref(m, needs="PhysicsBody"))
    return Template(name, m)


def _burnt_copy(o, first):
    """A copy of a droid part and its children, drawn in the debris material; effects left out."""
    c = Obj(o.name, pos=o.pos, rot=o.rot, scale=o.scale)
    for comp in o.comps:
        if comp.type == "MeshRenderer":
            c.comp("MeshRenderer", mesh=comp.fields["mesh"], material=Material("DroidDebris"))
    for child in o.children:
        if any(k.type in ("ParticleSystem", "Light", "LineRenderer") for k in child.comps) and not child.children:
            continue
        if child.name.startswith("Muzzle") and not child.comps:
            continue
        c.add(_burnt_copy(child, False))
    return c


def droid_templates():
    out = []
    for name, make in DROIDS.items():
        out.append(Template(name, make()))
        out.append(debris(name + "Debris", make()))
    return out


def templates():
    return effect_templates() + droid_templates()
