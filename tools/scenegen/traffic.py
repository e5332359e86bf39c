"""Traffic: cars that drive loops round the blocks in every level, tagged "TrafficCar1". Shooting
one blows it up without counting. Also the loops themselves, which the enemy cars, tanks and
robots of the levels drive and walk.

A loop goes clockwise round a block on the lane next to it (traffic keeps right), with the
corners cut so that a car turns in two steps.
"""
from city import road_line
from look import body, box_collider
import models
from scene import Obj, Ref

LANE = 4.0   # from the road's centre line to the middle of the lane next to the block
CUT = 6.0    # how far before a crossing's centre a turn starts

# Blocks whose four roads neither the start points nor the road blocks of the first levels use.
TRAFFIC_LOOPS = [(0, 2), (2, 3), (3, 3), (3, 5), (4, 4), (5, 0), (5, 5), (0, 5)]
TRAFFIC_PAINTS = ["CarPaintBlue", "CarPaintWhite", "CarPaintYellow", "CarPaintSilver", "CarPaintRed",
                  "CarPaintBlack"]


def block_loop(bi, bj, lane=LANE):
    """The corners of a clockwise loop round block (bi, bj): (x, z) points, corners cut."""
    x0, x1 = road_line(bi) + lane, road_line(bi + 1) - lane
    z0, z1 = road_line(bj) + lane, road_line(bj + 1) - lane
    c = CUT
    return [
        (x0, z0 + c), (x0, z1 - c),   # up the west side, heading north
        (x0 + c, z1), (x1 - c, z1),   # along the north side, heading east
        (x1, z1 - c), (x1, z0 + c),   # down the east side, heading south
        (x1 - c, z0), (x0 + c, z0),   # along the south side, heading west
    ]


def waypoint_path(name, points, y=0.04):
    """A WaypointPath whose children are its waypoints."""
    p = Obj(name)
    p.comp("WaypointPath")
    for k, (x, z) in enumerate(points):
        p.add(Obj("Point%d" % k, pos=(x, y, z)))
    return p


def follower(obj, path, speed, start_point, walk=None, idle=None):
    fields = {"path": Ref(path), "speed": speed, "loopType": "loop", "startPoint": start_point}
    if walk:
        fields["walkAnimation"] = walk
    if idle:
        fields["idleAnimation"] = idle
    obj.comp("PathFollower", **fields)
    return obj


def car(name, tag, paint, hp=100):
    """A saloon car that drives: moved by its path, it pushes what stands in its way."""
    o = Obj(name, tag=tag)
    for p in models.parked_car("Model", paint).children:
        p.parent = None
        o.add(p)
    body(o, mass=1200, kinematic=True)
    box_collider(o, size=(1.9, 1.6, 4.4), center=(0, 0.85, 0))
    o.comp("DamageManager", HP=hp)
    return o


def build():
    """The "Traffic" root: every loop's path and its cars."""
    root = Obj("Traffic")
    n = 0
    for k, (bi, bj) in enumerate(TRAFFIC_LOOPS):
        path = waypoint_path("Loop%d_%d" % (bi, bj), block_loop(bi, bj))
        root.add(path)
        # Two cars on the longer loops, set half a loop apart.
        for m in range(2 if k % 2 == 0 else 1):
            c = car("TrafficCar%d" % n, "TrafficCar1", TRAFFIC_PAINTS[n % len(TRAFFIC_PAINTS)])
            follower(c, path, 9 + (n % 3), start_point=(m * 4 + k) % 8)
            root.add(c)
            n += 1
    return root
