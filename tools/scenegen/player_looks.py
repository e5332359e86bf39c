"""The looks of the player forms that follow the player's chosen model (stored "Robot"):
the robot's model and avatar, the snake's head colours and the bike's body colours.
"""
import meshgen
import rig
import robots
import skin
from look import part
from scene import Controller, Material, Obj, Ref

PAINTS = {"Yellow": "PaintYellow", "Red": "PaintRed", "Green": "PaintGreen", "blue": "PaintBlue"}
# The snake's head has a second slot, its mouth and scales, that every set keeps dark.
SNAKE_MOUTH = "RobotDark"

# The bike's panels that take the chosen paint, as models.bike_parts() places them.
BIKE_PANELS = {
    "Tank": ((0, 1.15, 0.25), (0.5, 0.35, 0.8), (0, 0, 0)),
    "Tail": ((0, 1.1, -0.95), (0.35, 0.25, 0.5), (0, 0, 0)),
    "Fairing": ((0, 1.3, 0.75), (0.55, 0.45, 0.25), (-20, 0, 0)),
}


def robot_models():
    """The three models, all switched off: RobotMaterial switches on the chosen one."""
    return [robots.skinned_variant(k, active=False) for k in range(len(robots.VARIANTS))]


def colour_sets(extra=()):
    fields = {name: [Material(m)] + [Material(e) for e in extra] for name, m in PAINTS.items()}
    fields["materials"] = [Material(m) for m in PAINTS.values()]
    return fields


def snake_head(name="SnakeHead"):
    """An armoured snake's head on three bones: the neck at the object, the skull, the jaw;
    its snout toward +z."""
    h = Obj(name)
    k = skin.Skeleton(h)
    neck = k.bone("Neck", h, (0, 0, 0))
    skull = k.bone("Skull", neck, (0, 0.05, 0.55), end=(0, 0, 1.8))
    k.bone("Jaw", skull, (0, -0.2, 0.15), end=(0, -0.05, 1.5))
    return h, k


def snake_head_body(k):
    b = skin.Body(k, ["PaintBlue", SNAKE_MOUTH])
    paint, mouth = b.slots
    b.tube(paint, [(k.at("Neck", (0, 0, -0.15)), 0.5, 0.44), (k.at("Neck", (0, 0.02, 0.3)), 0.6, 0.5),
                   (k.at("Skull"), 0.7, 0.5), (k.at("Skull", (0, 0.05, 0.5)), 0.72, 0.44),
                   (k.at("Skull", (0, 0.02, 1.1)), 0.52, 0.3), (k.at("Skull", (0, -0.02, 1.6)), 0.3, 0.18),
                   (k.at("Skull", (0, -0.04, 1.85)), 0.1, 0.07)], ["Neck", "Skull"], segments=16, reach=0.3)
    b.tube(mouth, [(k.at("Jaw", (0, 0, -0.1)), 0.5, 0.18), (k.at("Jaw", (0, -0.03, 0.6)), 0.5, 0.17),
                   (k.at("Jaw", (0, -0.03, 1.2)), 0.3, 0.1), (k.at("Jaw", (0, -0.02, 1.5)), 0.1, 0.05)], ["Jaw"], 12)
    for n, z in enumerate((0.0, 0.45, 0.9)):
        b.box(mouth, "Skull", (0, 0.48 - 0.1 * n, z), (0.5 - 0.1 * n, 0.08, 0.3))
    return b


def snake_clips():
    length = 3.0
    idle = [rig.turn("Neck", length, y=rig.wave(10), x=rig.wave(4, 0.25, harmonic=2)),
            rig.turn("Neck/Skull", length, y=rig.wave(-6, 0.1)),
            rig.turn("Neck/Skull/Jaw", length, x=rig.lift(28, 0.6))]
    return {"SnakeHeadIdle": rig.clip("The snake's head weaving, its jaw opening once a pass.", length, idle)}


def snake_controller():
    return rig.controller("The snake's head: weaves while its form is out.", [], "Idle",
                          [rig.state("Idle", "SnakeHeadIdle")])


def bike_body_mesh():
    m = meshgen.Mesh()
    for centre, size, rot in BIKE_PANELS.values():
        m.merge(meshgen.box(centre, size, rot))
    return m


def meshes():
    _h, k = snake_head()
    return {"SnakeHead": snake_head_body(k).document(), "BikeBody": bike_body_mesh().document()}


def animations():
    return snake_clips()


def animators():
    return {"SnakeHead": snake_controller()}


def dress(robot, car, bike):
    """Puts the look components on the three forms (their models are built already)."""
    robot.comp("RobotMaterial", Avatar=[robots.Avatar(robots.avatar_name(k)) for k in range(len(robots.VARIANTS))],
               Robo=[Ref(robot.child(robots.group_name(k))) for k in range(len(robots.VARIANTS))])
    anim = robot.get("Animator")
    if anim:
        anim.fields["avatar"] = robots.Avatar(robots.avatar_name(0))

    head, k = snake_head()
    head.pos = (0, 1.55, 2.35)
    car.add(head)
    head.comp("SkinnedMeshRenderer", mesh="SnakeHead", materials=[Material("PaintBlue"), Material(SNAKE_MOUTH)],
              rootBone=Ref(k.bones[0]), bones=k.refs())
    head.comp("Animator", controller=Controller("SnakeHead"))
    skull = k.bones[k.index["Skull"]]
    for side, x in (("L", -1), ("R", 1)):
        skull.add(part("Eye" + side, "sphere", "GlowRed", (0.5 * x, 0.25, 0.7), (0.16, 0.12, 0.22)))
    car.comp("SnakeMaterial", head1=Ref(head), **colour_sets([SNAKE_MOUTH]))

    # The panels that take the paint become one mesh, so one renderer's list colours them all.
    for name in BIKE_PANELS:
        panel = bike.child(name)
        bike.children.remove(panel)
        panel.parent = None
    body = bike.add(Obj("Body"))
    body.comp("MeshRenderer", mesh="BikeBody", material=Material("PaintBlue"))
    bike.comp("BikeMaterial", head1=Ref(body), **colour_sets())
