"""A street of the city for the menus to stand in front of: one avenue running north with
buildings, pavements, lamps, trees and parked cars on both sides, cut by two cross streets.
Built from the level city's own pieces, so it looks like the place the missions happen in.
"""
import random

from city import City
from look import light, part
from scene import Instance, Material, Obj

ROAD = 16.0
WALK = 4.0
LENGTH = 300.0
CROSSINGS = (-60.0, 70.0)  # z of the cross streets
LOT_DEPTH = 30.0


def _stretches():
    """The stretches of avenue between the cross streets: (z0, z1)."""
    edges = [-LENGTH / 2] + [c for z in CROSSINGS for c in (z - ROAD / 2, z + ROAD / 2)] + [LENGTH / 2]
    return [(edges[i], edges[i + 1]) for i in range(0, len(edges), 2)]


def street(templates, seed=11):
    city = City(templates, seed=seed)
    rng = random.Random(seed)
    root = Obj("Street")

    sun = Obj("Sun", pos=(0, 200, 0), rot=(48, -30, 0))
    light(sun, "directional", (1.0, 0.96, 0.88), 1.1)
    root.add(sun)

    root.add(part("Ground", "box", "Grass", (0, -1, 0), (600, 2, 600)))
    root.add(part("Avenue", "box", "Asphalt", (0, 0.02, 0), (ROAD, 0.04, LENGTH)))
    for z in CROSSINGS:
        root.add(part("CrossStreet%d" % int(z), "box", "Asphalt", (0, 0.025, z), (LENGTH, 0.05, ROAD)))
    # Centre line and lane dashes, left out on the crossings.
    k = 0
    for z0, z1 in _stretches():
        z = z0 + 3
        while z + 3 < z1:
            root.add(part("Dash%d" % k, "box", "LaneWhite", (0, 0.05, z + 1.5), (0.25, 0.02, 3)))
            k += 1
            z += 7
        for side, x in (("L", -ROAD / 2 + 0.4), ("R", ROAD / 2 - 0.4)):
            root.add(part("Edge%s%d" % (side, k), "box", "LaneWhite", (x, 0.05, (z0 + z1) / 2), (0.18, 0.02, z1 - z0)))

    for sx, side in ((-1, "West"), (1, "East")):
        row = Obj(side)
        root.add(row)
        for n, (z0, z1) in enumerate(_stretches()):
            walk_x = sx * (ROAD / 2 + WALK / 2)
            row.add(part("Pavement%d" % n, "box", "Pavement", (walk_x, 0.06, (z0 + z1) / 2), (WALK, 0.12, z1 - z0)))
            row.add(part("Kerb%d" % n, "box", "Kerb", (sx * (ROAD / 2 + 0.1), 0.07, (z0 + z1) / 2), (0.3, 0.14, z1 - z0)))
            # Buildings side by side along the stretch, their fronts on the pavement's edge.
            z = z0 + 1
            b = 0
            while z < z1 - 8:
                width = min(rng.uniform(14, 26), z1 - 1 - z)
                height = round(rng.uniform(14, 46) / 2) * 2
                facade = rng.choice(["FacadeSand", "FacadeBrick", "FacadeGrey", "FacadeBlue", "FacadeCream",
                                     "FacadeTeal", "FacadeWhite", "FacadeRust"])
                x = sx * (ROAD / 2 + WALK + LOT_DEPTH / 2 + 0.5)
                row.add(city.building("Building%d_%d" % (n, b), (x, 0.12, z + width / 2), LOT_DEPTH, width, height,
                                      facade))
                z += width + rng.uniform(0.5, 2)
                b += 1
            # Lamps and trees along the kerb.
            t = z0 + 6
            j = 0
            while t < z1 - 4:
                lamp_yaw = 90 if sx < 0 else -90
                row.add(city.instance("StreetLamp", "Lamp%d_%d" % (n, j), (sx * (ROAD / 2 + 0.9), 0.12, t),
                                      (0, lamp_yaw, 0)))
                kind = "TreeRound" if (j + n) % 2 == 0 else "TreeCone"
                row.add(city.instance(kind, "Tree%d_%d" % (n, j), (sx * (ROAD / 2 + WALK - 1.1), 0.12, t + 9),
                                      (0, rng.uniform(0, 360), 0)))
                t += 22
                j += 1
    # A few cars parked along the kerbs, none near where the robot stands.
    paints = ["CarPaintRed", "CarPaintBlue", "CarPaintWhite", "CarPaintYellow", "CarPaintBlack", "CarPaintSilver"]
    cars = Obj("ParkedCars")
    root.add(cars)
    for k, (sx, z) in enumerate(((-1, -38), (1, -26), (-1, 30), (1, 44), (-1, 100), (1, -100), (1, 112))):
        paint = Material(paints[k % len(paints)])
        cars.add(Instance(templates["ParkedCar"], "Car%d" % k, pos=(sx * (ROAD / 2 - 1.6), 0.04, z),
                          rot=(0, 0 if sx > 0 else 180, 0),
                          set_={"Body:MeshRenderer.material": paint, "Roof:MeshRenderer.material": paint}))
    return root
