"""The looks of the player forms that follow the player's chosen model (stored "Robot"):
the robot's model and avatar, the snake's head colours and the bike's body colours.
"""
import meshgen
import robots
from look import part
from scene import Material, Obj, Ref

PAINTS = {"Yellow": "PaintYellow", "Red": "PaintRed", "Green": "PaintGreen", "blue": "PaintBlue"}

# The bike's panels that take the chosen paint, as models.bike_parts() places them.
BIKE_PANELS = {
    "Tank": ((0, 1.15, 0.25), (0.5, 0.35, 0.8), (0, 0, 0)),
    "Tail": ((0, 1.1, -0.95), (0.35, 0.25, 0.5), (0, 0, 0)),
    "Fairing": ((0, 1.3, 0.75), (0.55, 0.45, 0.25), (-20, 0, 0)),
}


def robot_models():
    """The three models, all switched off: RobotMaterial switches on the chosen one."""
    return [robots.variant(k, active=False) for k in range(len(robots.VARIANTS))]


def colour_sets():
    fields = {name: [Material(m)] for name, m in PAINTS.items()}
    fields["materials"] = [Material(m) for m in PAINTS.values()]
    return fields


def snake_head_mesh():
    """An armoured snake's head, neck at the origin, snout toward +z."""
    rings = [((0, 0, 0), 0.5, 0.42), ((0, 0.05, 0.45), 0.68, 0.5), ((0, 0.1, 1.0), 0.74, 0.46),
             ((0, 0.06, 1.55), 0.58, 0.34), ((0, 0.0, 2.0), 0.36, 0.22), ((0, -0.02, 2.3), 0.14, 0.09)]
    return meshgen.loft([(c, rx, ry, None) for c, rx, ry in rings], segments=16)


def bike_body_mesh():
    m = meshgen.Mesh()
    for centre, size, rot in BIKE_PANELS.values():
        m.merge(meshgen.box(centre, size, rot))
    return m


def meshes():
    return {"SnakeHead": snake_head_mesh().document(), "BikeBody": bike_body_mesh().document()}


def dress(robot, car, bike):
    """Puts the look components on the three forms (their models are built already)."""
    robot.comp("RobotMaterial", Avatar=[robots.Avatar(robots.avatar_name(k)) for k in range(len(robots.VARIANTS))],
               Robo=[Ref(robot.child(robots.group_name(k))) for k in range(len(robots.VARIANTS))])
    anim = robot.get("Animator")
    if anim:
        anim.fields["avatar"] = robots.Avatar(robots.avatar_name(0))

    head = car.add(Obj("SnakeHead", pos=(0, 1.55, 2.35)))
    head.comp("SkinnedMeshRenderer", mesh="SnakeHead", material=Material("PaintBlue"))
    for side, x in (("L", -1), ("R", 1)):
        head.add(part("Eye" + side, "sphere", "GlowRed", (0.5 * x, 0.3, 1.25), (0.16, 0.12, 0.22)))
    car.comp("SnakeMaterial", head1=Ref(head), **colour_sets())

    # The panels that take the paint become one mesh, so one renderer's list colours them all.
    for name in BIKE_PANELS:
        panel = bike.child(name)
        bike.children.remove(panel)
        panel.parent = None
    body = bike.add(Obj("Body"))
    body.comp("MeshRenderer", mesh="BikeBody", material=Material("PaintBlue"))
    bike.comp("BikeMaterial", head1=Ref(body), **colour_sets())
