"""The player forms in motion, in the level scene: the robot walking on a character controller,
the car-like form and the bike on their drive controllers with wheels that turn and steer, their
driving controls and follow cameras, the running ability and the bike's tyre.

`equip(level)` runs once the level's objects exist (see level.Level.build).
"""
import ui
from look import audio, body, box_collider, part, particles
from scene import Call, Clip, Controller, Events, Obj, Ref

# The car-like form: a 1200 kg armoured car on four 1.2 m wheels, a metre and a half of hull
# above its suspension.
CAR = dict(mass=1200, wheel_radius=0.6, hull=((2.8, 1.6, 6.0), (0, 1.45, 0)))
# The bike: 250 kg with its rider, on 0.9 m wheels.
BIKE = dict(mass=250, wheel_radius=0.45, frame=((0.7, 1.5, 2.2), (0, 1.25, 0)))

CAR_DRIVE = dict(engineForce=10000, brakeForce=16000, reverseForce=5000, maxSpeed=160, maxReverseSpeed=30,
                 steerAngle=35, highSpeedSteerAngle=8, highSpeedSteerAngleAtSpeed=120, wheelRadius=0.6,
                 suspensionDistance=0.2, suspensionSpring=25000, suspensionDamper=2500, grip=1.2,
                 lateralStiffness=0.8, rollInfluence=0.15, pitchInfluence=0.3, antiRoll=8000)
BIKE_DRIVE = dict(engineForce=1800, brakeForce=3600, reverseForce=900, maxSpeed=160, maxReverseSpeed=20,
                  steerAngle=35, highSpeedSteerAngle=8, highSpeedSteerAngleAtSpeed=120, wheelRadius=0.45,
                  suspensionDistance=0.2, suspensionSpring=9000, suspensionDamper=900, grip=1.5,
                  lateralStiffness=0.5, rollInfluence=0, pitchInfluence=0.4, maxLean=40, leanSpeed=90)


def drop(obj, *types):
    obj.comps = [c for c in obj.comps if c.type not in types]


def equip(level):
    robot(level)
    car(level)
    bike(level)
    cameras(level)
    minimap(level)
    thrusters(level)
    rising_effects(level)


# --- the robot ---

def robot(level):
    r = level.robot
    # It walks on a character controller, so the sticks slide it along walls instead of
    # pushing it into them; it falls by itself when it walks off something or lands.
    drop(r, "PhysicsBody", "Collider")
    r.comp("CharacterController", radius=1.6, height=7.6, center=[0, 3.8, 0], stepOffset=0.6, slopeLimit=50,
           useGravity=True)
    r.comp("AnimationController")


# --- the car-like form ---

def car(level):
    c = level.players[1]
    drop(c, "PhysicsBody", "Collider")
    body(c, mass=CAR["mass"], angular_drag=0.5)
    size, centre = CAR["hull"]
    box_collider(c, size=size, center=centre)
    engine = c.add(Obj("Engine", pos=(0, 1.2, 1.5)))
    audio(engine, "engine_loop", loop=True, volume=0.5)
    # The nitro's flame: stretched out of the exhausts by the running ability.
    flame = c.add(Obj("RunningEffect", pos=(0, 1.0, -3.0), scale=(1, 1, 0.02)))
    for side, x in (("L", -0.7), ("R", 0.7)):
        flame.add(part("Flame" + side, "cone", "GlowOrangeClear", (x, 0, -1.6), (0.7, 3.2, 0.7), rot=(-90, 0, 0)))
        flame.add(part("Core" + side, "cone", "GlowCyanClear", (x, 0, -0.9), (0.35, 1.8, 0.35), rot=(-90, 0, 0)))
    c.comp("characterAbilities", Runningparticle=Ref(flame))
    lj = c.get("LeopardJoyStick")
    if lj:
        lj.fields["footstepsound"] = Clip("footstep")
    controls = level.car_controls
    drive = dict(CAR_DRIVE)
    drive.update(frontLeftWheel=Ref(c.child("WheelFrontL")), frontRightWheel=Ref(c.child("WheelFrontR")),
                 rearLeftWheel=Ref(c.child("WheelBackL")), rearRightWheel=Ref(c.child("WheelBackR")),
                 engineSound=Ref(engine, needs="AudioSource"),
                 onNitro=Events([Call(c, "characterAbilities", "Run")]))
    drive.update(pedals(controls, "Gas"))
    c.comp("CarController", **drive)


# --- the bike ---

def bike(level):
    b = level.players[2]
    drop(b, "PhysicsBody", "Collider")
    body(b, mass=BIKE["mass"], angular_drag=0.5)
    size, centre = BIKE["frame"]
    box_collider(b, size=size, center=centre)
    # Frame, wheels and rider lean together into a curve; the nozzle stays with the body.
    lean = Obj("Lean")
    for part in [p for p in b.children if p.name != "rocketnozzle"]:
        b.children.remove(part)
        part.parent = None
        lean.add(part)
    b.add(lean)
    engine = b.add(Obj("Engine", pos=(0, 0.7, 0)))
    audio(engine, "engine_loop", loop=True, volume=0.45)
    rear = lean.child("WheelBack")
    rear.comp("Transformback_Tire", bikeScript=Ref(b, needs="MotorbikeController"))
    drive = dict(BIKE_DRIVE)
    drive.update(frontWheel=Ref(lean.child("WheelFront")), rearWheel=Ref(rear), leanPivot=Ref(lean),
                 handlebar=Ref(lean.child("Handlebar")), engineSound=Ref(engine, needs="AudioSource"))
    drive.update(pedals(level.bike_controls, "Throttle"))
    b.comp("MotorbikeController", **drive)


# --- driving controls and cameras ---

# Where the pedals go: steering under the left thumb, where the main stick is while walking
# (it is hidden while driving); brake, gas and nitro in the middle of the bottom edge, clear of
# the second stick and the fire buttons, which stay in use.
PEDALS = {"Left": ((60, 60), "bottomleft"), "Right": ((270, 60), "bottomleft"),
          "Brake": ((-250, 60), "bottom"), "Gas": ((-60, 60), "bottom"), "Throttle": ((-60, 60), "bottom"),
          "Nitro": ((130, 60), "bottom")}


def pedals(controls, gas):
    """The drive controller's fields for the buttons of a driving canvas, with its gauges."""
    if all(c.name != "Nitro" for c in controls.children):
        controls.add(ui.button("Nitro", "NITRO", size=(170, 150), color=ui.BUTTON, font=34))
    for b in controls.children:
        if b.name in PEDALS:
            (x, y), anchor = PEDALS[b.name]
            drop(b, "RectTransform")
            b.comps.insert(0, ui.rect(Obj("_"), (x, y), (170 if anchor == "bottom" else 180, 150), anchor).comps[0])
    speed = controls.add(ui.label("Speed", "0 km/h", pos=(-60, 250), size=(360, 60), anchor="bottom", font=40,
                                  bold=True))
    gauge = controls.add(ui.panel("NitroGauge", pos=(-60, 225), size=(360, 18), anchor="bottom", color="#00000080",
                                  raycast=False))
    bar = gauge.add(ui.panel("Bar", size=(0, 0), color="#4fc3ff", raycast=False, stretch=True))
    bar.get("Image").fields.update(fillMethod="Horizontal")
    return dict(gasButton=Ref(controls.child(gas)), brakeButton=Ref(controls.child("Brake")),
                leftButton=Ref(controls.child("Left")), rightButton=Ref(controls.child("Right")),
                nitroButton=Ref(controls.child("Nitro")), speedText=Ref(speed, needs="Text"),
                nitroBar=Ref(bar, needs="Image"))


def cameras(level):
    cam = level.main_cam_placeholder
    # The kits' own follow cameras stay off in the level: SmoothFollow does all the following.
    cam.comp("CarCamera", enabled=False, target=Ref(level.players[1]), distance=9, height=4)
    cam.comp("MotorbikeCamera", enabled=False, target=Ref(level.players[2]), distance=6, height=2.5)
    # Whatever stands between the camera and the form is drawn see-through.
    cam.comp("OccluderFade", targetTag="Player", targetHeight=5, fadedVisibility=0.2)


def minimap(level):
    m = level.minimap
    # The map draws the player itself, with its heading.
    m.children = [c for c in m.children if c.name != "PlayerMarker"]
    m.comp("MinimapController", target=Ref(level.robot), world=Ref(level.city.root), range=200,
           markTags=["Enemy", "Enemy1", "tank", "tank1", "tank2", "tank3"])


# --- flying ---

# Where each form's thrust comes out while it flies: (name, position, rotation, size of the jet).
# Jets point down under the ground forms, back out of the plane's engines.
DOWN, BACK = (90, 0, 0), (0, 180, 0)
THRUST = {
    "robot": [("JetL", (-0.65, 0.1, 0.25), DOWN, 1.0), ("JetR", (0.65, 0.1, 0.25), DOWN, 1.0)],
    "car": [("Jet" + n, (x, 0.7, z), DOWN, 1.2) for n, x, z in
            (("FL", -1.0, 1.9), ("FR", 1.0, 1.9), ("BL", -1.0, -1.9), ("BR", 1.0, -1.9))],
    "bike": [("Jet", (0, 0.5, 0), DOWN, 0.9)],
    "plane": [("JetL", (-0.9, 1.6, -5.3), BACK, 1.6), ("JetR", (0.9, 1.6, -5.3), BACK, 1.6)],
}


def thrusters(level):
    """Each form but the helicopter (whose rotors turn all the time) shows its jets in flight."""
    for form in level.players:
        jets = THRUST.get(form.name)
        if not jets:
            continue
        group = form.add(Obj("Thrust", active=False))
        for name, pos, rot, size in jets:
            jet = Obj(name, pos=pos, rot=rot)
            particles(jet, color=(1.0, 0.62, 0.2, 1), rate=90, lifetime=(0.25, 0.45), speed=(6 * size, 10 * size),
                      size=(0.5 * size, 0.9 * size), shape="cone", radius=0.25 * size)
            jet.get("ParticleSystem").fields.update(angle=12, endSize=0.2, endColor=[0.3, 0.5, 1.0, 0])
            jet.add(part("Glow", "sphere", "GlowOrangeClear", (0, 0, 0.2), (0.6 * size, 0.6 * size, 0.9 * size)))
            group.add(jet)
        form.comp("ThrustEffect", effect=Ref(group))


def rising_effects(level):
    """The transformation's rings and light rise round the form while they are shown."""
    for effect in level.effect_objects:
        effect.comp("Animator", controller=Controller("EffectRise"))
