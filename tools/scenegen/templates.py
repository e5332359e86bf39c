"""The templates the scenes copy many times (content/templates/NAME.json)."""
import arms
import models
import targets
from look import box_collider, scenery
from scene import Obj, Template


def street_lamp():
    m = models.street_lamp()
    box_collider(m, size=(0.5, 7.2, 0.5), center=(0, 3.6, 0))
    return Template("StreetLamp", scenery(m))


def tree_round():
    m = models.round_tree()
    box_collider(m, size=(0.6, 3.2, 0.6), center=(0, 1.6, 0))
    return Template("TreeRound", scenery(m))


def tree_cone():
    m = models.cone_tree()
    box_collider(m, size=(0.6, 2.0, 0.6), center=(0, 1.0, 0))
    return Template("TreeCone", scenery(m))


def parked_car():
    m = models.parked_car("ParkedCar", "CarPaintRed")
    box_collider(m, size=(1.9, 1.6, 4.4), center=(0, 0.85, 0))
    return Template("ParkedCar", scenery(m))


def all_templates():
    ts = [street_lamp(), tree_round(), tree_cone(), parked_car()] + arms.all_templates() + targets.templates()
    return {t.name: t for t in ts}
