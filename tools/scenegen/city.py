"""The city of the level scene: ground, a grid of roads with lane markings and crossings,
pavements, blocks of buildings of several heights and colours, parks, street lamps, trees,
parked cars, a canal along the south edge (where a player can fall in) and walls round the rest.

Layout (x east, z north, y up): 7 roads each way, 16 wide (two lanes each way), 76 apart; the
6 x 6 blocks between them are 60 across, a 4 wide pavement round a 52 wide lot.
"""
import random

from look import box_collider, part
from scene import Instance, Material, Obj

N = 6
ROAD = 16.0
WALK = 4.0
LOT = 52.0
PITCH = ROAD + 2 * WALK + LOT
HALF = N * PITCH / 2
EDGE = HALF + ROAD / 2            # outer edge of the outer roads
GROUND_N, GROUND_EW = 300.0, 300.0
CANAL_N, CANAL_S = -262.0, -292.0  # the canal's banks (z)
SOUTH_END = -340.0
WATER_Y = -3.0
CANAL_FLOOR = -8.0
PAVE_TOP = 0.12

FACADES = ["FacadeSand", "FacadeBrick", "FacadeGrey", "FacadeBlue", "FacadeCream", "FacadeTeal",
           "FacadeWhite", "FacadeRust"]
CAR_PAINTS = ["CarPaintRed", "CarPaintBlue", "CarPaintWhite", "CarPaintYellow", "CarPaintBlack", "CarPaintSilver"]

PARKS = {(2, 2), (4, 1), (1, 4)}


def road_line(i):
    """Centre of road i (0..N) along either axis."""
    return -HALF + i * PITCH


def block_centre(b):
    return road_line(b) + PITCH / 2


def segment_mids():
    """Centres of the road stretches between two crossings, per axis."""
    return [block_centre(b) for b in range(N)]


class City:
    def __init__(self, templates, seed=7):
        self.rng = random.Random(seed)
        self.templates = templates
        self.root = Obj("City")
        self.parking_free = set()  # road stretches kept clear for the start points and level routes
        self.counts = {}

    # --- pieces ---

    def ground(self):
        g = Obj("Ground")
        self.root.add(g)
        depth = GROUND_N - CANAL_N
        # Thick, so that nothing pushed into the ground can pass through it.
        main = part("Land", "box", "Grass", (0, -2, (GROUND_N + CANAL_N) / 2), (2 * GROUND_EW, 4, depth))
        box_collider(main)
        g.add(main)
        south = part("SouthBank", "box", "Grass", (0, -2, (CANAL_S + SOUTH_END) / 2),
                     (2 * GROUND_EW, 4, CANAL_S - SOUTH_END))
        box_collider(south)
        g.add(south)
        g.add(part("Quay", "box", "Pavement", (0, 0.03, (CANAL_N - EDGE) / 2), (2 * EDGE, 0.06, -EDGE - CANAL_N)))
        return g

    def walls(self):
        w = Obj("Walls")
        self.root.add(w)
        h = 5.0
        pieces = [
            ("WallNorth", (0, h / 2, GROUND_N + 1), (2 * GROUND_EW + 4, h, 2)),
            ("WallSouth", (0, h / 2, SOUTH_END - 1), (2 * GROUND_EW + 4, h, 2)),
            ("WallWest", (-GROUND_EW - 1, h / 2, (GROUND_N + SOUTH_END) / 2), (2, h, GROUND_N - SOUTH_END)),
            ("WallEast", (GROUND_EW + 1, h / 2, (GROUND_N + SOUTH_END) / 2), (2, h, GROUND_N - SOUTH_END)),
        ]
        for name, pos, size in pieces:
            o = part(name, "box", "Concrete", pos, size)
            box_collider(o)
            w.add(o)
        return w

    def roads(self):
        r = Obj("Roads")
        self.root.add(r)
        length = 2 * EDGE
        for i in range(N + 1):
            c = road_line(i)
            r.add(part("RoadNS%d" % i, "box", "Asphalt", (c, 0.02, 0), (ROAD, 0.04, length)))
            r.add(part("RoadEW%d" % i, "box", "Asphalt", (0, 0.02, c), (length, 0.04, ROAD)))
        # The two roads that carry on over the canal.
        for i in (1, 5):
            c = road_line(i)
            r.add(part("QuayRoad%d" % i, "box", "Asphalt", (c, 0.07, (CANAL_N - EDGE) / 2),
                       (ROAD, 0.04, -EDGE - CANAL_N + 0.2)))
        return r

    def markings(self):
        m = Obj("LaneMarkings")
        self.root.add(m)
        dash, gap = 4.0, 10.0
        stretch = PITCH - ROAD
        count = int(stretch // gap)
        for i in range(N + 1):
            c = road_line(i)
            for b in range(N):
                start = road_line(b) + ROAD / 2
                for k in range(count):
                    t = start + (stretch - count * gap) / 2 + gap * (k + 0.5)
                    m.add(part("NS%d_%d_%d" % (i, b, k), "box", "LaneWhite", (c, 0.05, t), (0.3, 0.02, dash)))
                    m.add(part("EW%d_%d_%d" % (i, b, k), "box", "LaneWhite", (t, 0.05, c), (dash, 0.02, 0.3)))
        # Zebra crossings on the four arms of a few crossings downtown.
        crossings = [(2, 2), (2, 4), (3, 3), (4, 2), (4, 4), (3, 1)]
        for (i, j) in crossings:
            x, z = road_line(i), road_line(j)
            group = Obj("Crossing%d_%d" % (i, j), pos=(x, 0, z))
            m.add(group)
            off = ROAD / 2 + 2.0
            for arm, (ax, az, along_x) in (("N", (0, off, True)), ("S", (0, -off, True)),
                                            ("E", (off, 0, False)), ("W", (-off, 0, False))):
                for s in range(6):
                    t = -ROAD / 2 + 1.4 + s * 2.65
                    if along_x:
                        pos, size = (ax + t, 0.05, az), (1.2, 0.02, 3.2)
                    else:
                        pos, size = (ax, 0.05, az + t), (3.2, 0.02, 1.2)
                    group.add(part("Stripe%s%d" % (arm, s), "box", "LaneWhite", pos, size))
        return m

    def canal(self):
        c = Obj("Canal")
        self.root.add(c)
        mid = (CANAL_N + CANAL_S) / 2
        width = CANAL_N - CANAL_S
        c.add(part("Water", "box", "Water", (0, WATER_Y - 0.1, mid), (2 * GROUND_EW, 0.2, width)))
        floor = part("Bed", "box", "CanalBed", (0, CANAL_FLOOR - 0.5, mid), (2 * GROUND_EW, 1, width))
        box_collider(floor)
        c.add(floor)
        for name, z in (("QuayWallNorth", CANAL_N - 0.5), ("QuayWallSouth", CANAL_S + 0.5)):
            wall = part(name, "box", "Concrete", (0, CANAL_FLOOR / 2, z), (2 * GROUND_EW, -CANAL_FLOOR, 1))
            box_collider(wall)
            c.add(wall)
        # Bridges carry the two quay roads over to the south bank.
        for i in (1, 5):
            x = road_line(i)
            b = Obj("Bridge%d" % i, pos=(x, 0, mid))
            deck = part("Deck", "box", "Concrete", (0, -0.4, 0), (ROAD + 2, 0.8, width + 6))
            box_collider(deck)
            b.add(deck)
            b.add(part("Surface", "box", "Asphalt", (0, 0.02, 0), (ROAD, 0.04, width + 6)))
            for side, sx in (("L", -1), ("R", 1)):
                rail = part("Rail" + side, "box", "LampMetal", (sx * (ROAD / 2 + 0.6), 0.6, 0), (0.3, 1.2, width + 6))
                box_collider(rail)
                b.add(rail)
            b.add(part("Pier", "box", "Concrete", (0, (CANAL_FLOOR - 0.8) / 2, 0), (ROAD - 4, -CANAL_FLOOR - 0.8, 3)))
            c.add(b)
        # A promenade along the quay: lamps and trees, off the two roads to the bridges.
        k = 0
        x = -EDGE + 12
        while x < EDGE - 6:
            if all(abs(x - road_line(i)) > ROAD / 2 + 4 for i in (1, 5)):
                kind = "StreetLamp" if k % 2 == 0 else "TreeRound"
                c.add(self.instance(kind, "Promenade%d" % k, (x, 0.06, CANAL_N + 5), (0, 180, 0)))
                k += 1
            x += 20
        # Bollards along the quay edge: a warning, not a barrier.
        k = 0
        x = -EDGE + 6
        while x < EDGE:
            if all(abs(x - road_line(i)) > ROAD / 2 + 2 for i in (1, 5)):
                c.add(part("Bollard%d" % k, "cylinder", "BollardYellow", (x, 0.5, CANAL_N + 1.2), (0.4, 1.0, 0.4)))
                k += 1
            x += 18
        return c

    # --- blocks ---

    def blocks(self):
        top = Obj("Blocks")
        self.root.add(top)
        for bi in range(N):
            for bj in range(N):
                top.add(self.block(bi, bj))
        return top

    def block(self, bi, bj):
        cx, cz = block_centre(bi), block_centre(bj)
        b = Obj("Block%d_%d" % (bi, bj), pos=(cx, 0, cz))
        size = PITCH - ROAD
        b.add(part("Pavement", "box", "Pavement", (0, PAVE_TOP / 2, 0), (size, PAVE_TOP, size)))
        b.add(part("Kerb", "box", "Kerb", (0, PAVE_TOP / 2 - 0.01, 0), (size + 0.3, PAVE_TOP - 0.02, size + 0.3)))
        if (bi, bj) in PARKS:
            self.park(b)
        else:
            # Downtown (the middle of the grid) grows taller.
            centre = (N - 1) / 2
            dist = max(abs(bi - centre), abs(bj - centre)) / centre
            self.buildings(b, 1.0 - dist)
        self.street_furniture(b, bi, bj)
        return b

    def lots(self):
        """Splits a block's 52 x 52 lot into building plots (x0, z0, x1, z1), in lot coordinates;
        gives the kind of split and the plots."""
        h = LOT / 2
        kind = self.rng.choice(["quad", "quad", "halves", "tower", "row", "mixed"])
        if kind == "quad":
            return kind, [(-h, -h, 0, 0), (0, -h, h, 0), (-h, 0, 0, h), (0, 0, h, h)]
        if kind == "halves":
            if self.rng.random() < 0.5:
                return kind, [(-h, -h, h, 0), (-h, 0, h, h)]
            return kind, [(-h, -h, 0, h), (0, -h, h, h)]
        if kind == "tower":
            return kind, [(-h + 6, -h + 6, h - 6, h - 6)]
        if kind == "row":
            third = LOT / 3
            return kind, [(-h + k * third, -h, -h + (k + 1) * third, 0) for k in range(3)] + [(-h, 0, h, h)]
        return kind, [(-h, -h, 0, h), (0, -h, h, 0), (0, 0, h, h)]

    def buildings(self, block, downtown):
        rng = self.rng
        kind, lots = self.lots()
        for k, (x0, z0, x1, z1) in enumerate(lots):
            inset = rng.uniform(1.0, 3.0)
            w, d = (x1 - x0) - 2 * inset, (z1 - z0) - 2 * inset
            big = w * d > 900
            tall = rng.uniform(8, 26) + downtown * rng.uniform(10, 55) + (12 if big else 0)
            if kind == "tower":
                tall += rng.uniform(20, 40)
            tall = round(tall / 2) * 2
            facade = rng.choice(FACADES)
            pos = ((x0 + x1) / 2, PAVE_TOP, (z0 + z1) / 2)
            block.add(self.building("Building%d" % k, pos, w, d, tall, facade))

    def building(self, name, pos, w, d, h, facade):
        rng = self.rng
        o = Obj(name, pos=pos)
        box_collider(o, size=(w, h, d), center=(0, h / 2, 0))
        podium = 4.0
        o.add(part("Shopfront", "box", "ShopGlass", (0, podium / 2, 0), (w + 0.4, podium, d + 0.4)))
        o.add(part("Awning", "box", "Awning", (0, podium + 0.2, 0), (w + 1.6, 0.4, d + 1.6)))
        o.add(part("Body", "box", facade, (0, podium + (h - podium) / 2, 0), (w, h - podium, d)))
        # Ribbon windows: one band of glass round the whole building per few floors.
        bands = min(5, int((h - podium) // 7))
        if bands > 0:
            step = (h - podium) / (bands + 0.5)
            for k in range(bands):
                y = podium + step * (k + 0.75)
                o.add(part("Windows%d" % k, "box", "WindowGlass", (0, y, 0), (w + 0.12, 1.4, d + 0.12)))
        o.add(part("Roof", "box", "Roof", (0, h + 0.25, 0), (w - 0.6, 0.5, d - 0.6)))
        if h > 40:
            cw, cd = w * rng.uniform(0.45, 0.7), d * rng.uniform(0.45, 0.7)
            ch = rng.uniform(4, 9)
            crown = part("Crown", "box", facade, (0, h + 0.5 + ch / 2, 0), (cw, ch, cd))
            box_collider(crown)
            o.add(crown)
            if h > 60:
                o.add(part("Mast", "cylinder", "LampMetal", (0, h + 0.5 + ch + 5, 0), (0.5, 10, 0.5)))
                o.add(part("Beacon", "sphere", "GlowRed", (0, h + 0.5 + ch + 10.3, 0), (0.8, 0.8, 0.8)))
        else:
            o.add(part("Plant", "box", "RoofPlant", (w * 0.2, h + 1.1, -d * 0.2), (min(5, w * 0.3), 1.2, min(4, d * 0.3))))
        return o

    def park(self, block):
        rng = self.rng
        block.add(part("Lawn", "box", "Grass", (0, PAVE_TOP + 0.04, 0), (LOT, 0.08, LOT)))
        block.add(part("PathNS", "box", "Pavement", (0, PAVE_TOP + 0.09, 0), (4, 0.04, LOT)))
        block.add(part("PathEW", "box", "Pavement", (0, PAVE_TOP + 0.09, 0), (LOT, 0.04, 4)))
        fountain = Obj("Fountain", pos=(0, PAVE_TOP, 0))
        basin = part("Basin", "cylinder", "Concrete", (0, 0.4, 0), (10, 0.8, 10))
        box_collider(basin, size=(0.7, 1, 0.7))
        fountain.add(basin)
        # The water's top a little above the basin's: at the same height the two would flicker.
        fountain.add(part("Pool", "cylinder", "Water", (0, 0.77, 0), (9, 0.1, 9)))
        fountain.add(part("Column", "cylinder", "Concrete", (0, 1.6, 0), (1.0, 2.4, 1.0)))
        fountain.add(part("Bowl", "sphere", "Concrete", (0, 2.9, 0), (3.0, 0.6, 3.0)))
        block.add(fountain)
        k = 0
        for gx in (-19, -9, 9, 19):
            for gz in (-19, -9, 9, 19):
                if abs(gx) == 9 and abs(gz) == 9:
                    continue
                jitter = (rng.uniform(-2, 2), rng.uniform(-2, 2))
                kind = "TreeRound" if rng.random() < 0.6 else "TreeCone"
                block.add(self.instance(kind, "Tree%d" % k, (gx + jitter[0], PAVE_TOP, gz + jitter[1]),
                                        (0, rng.uniform(0, 360), 0), collide=True))
                k += 1
        for s, (x, z, yaw) in enumerate(((-6, 4, 0), (6, -4, 180), (4, 6, 90), (-4, -6, -90))):
            bench = Obj("Bench%d" % s, pos=(x, PAVE_TOP, z), rot=(0, yaw, 0))
            bench.add(part("Seat", "box", "Bark", (0, 0.5, 0), (2.2, 0.12, 0.6)))
            bench.add(part("Back", "box", "Bark", (0, 0.85, -0.28), (2.2, 0.5, 0.08)))
            bench.add(part("Legs", "box", "LampMetal", (0, 0.22, 0), (1.8, 0.44, 0.5)))
            block.add(bench)

    def street_furniture(self, block, bi, bj):
        """A lamp and a tree on each side of the block, on the pavement near the kerb."""
        rng = self.rng
        half = (PITCH - ROAD) / 2
        kerb = half - 1.2
        tree_kind = "TreeRound" if (bi + bj) % 2 == 0 else "TreeCone"
        sides = (("N", (0, 1), 0), ("S", (0, -1), 180), ("E", (1, 0), 90), ("W", (-1, 0), -90))
        for side, (nx, nz), yaw in sides:
            along = (nz, nx)  # along the kerb
            lamp_t = -half / 3 + rng.uniform(-3, 3)
            tree_t = half / 2 + rng.uniform(-3, 3)
            lamp_pos = (nx * kerb + along[0] * lamp_t, PAVE_TOP, nz * kerb + along[1] * lamp_t)
            tree_pos = (nx * (kerb - 0.6) + along[0] * tree_t, PAVE_TOP, nz * (kerb - 0.6) + along[1] * tree_t)
            block.add(self.instance("StreetLamp", "Lamp" + side, lamp_pos, (0, yaw, 0)))
            block.add(self.instance(tree_kind, "Tree" + side, tree_pos, (0, rng.uniform(0, 360), 0)))

    def instance(self, template, name, pos, rot=(0, 0, 0), collide=False):
        self.counts[template] = self.counts.get(template, 0) + 1
        return Instance(self.templates[template], name, pos=pos, rot=rot)

    # --- parked cars ---

    def parked_cars(self, keep_clear):
        """Cars parked in the kerb lane of some road stretches, away from `keep_clear` (a set of
        (axis, road, stretch) triples that the start points and level routes use)."""
        rng = self.rng
        top = Obj("ParkedCars")
        self.root.add(top)
        k = 0
        for axis in ("NS", "EW"):
            for i in range(1, N):
                for b in range(N):
                    if (axis, i, b) in keep_clear or rng.random() > 0.32:
                        continue
                    side = rng.choice((-1, 1))
                    lane = road_line(i) + side * (ROAD / 2 - 1.6)
                    start = road_line(b) + ROAD / 2 + 8
                    for n in range(rng.randint(1, 3)):
                        t = start + n * 6.5 + rng.uniform(0, 1.5)
                        yaw = 0 if side > 0 else 180
                        if axis == "NS":
                            pos = (lane, 0.04, t)
                        else:
                            pos = (t, 0.04, lane)
                            yaw += 90
                        paint = Material(rng.choice(CAR_PAINTS))
                        top.add(Instance(self.templates["ParkedCar"], "ParkedCar%d" % k, pos=pos, rot=(0, yaw, 0),
                                         set_={"Body:MeshRenderer.material": paint,
                                               "Roof:MeshRenderer.material": paint}))
                        k += 1
        return top
