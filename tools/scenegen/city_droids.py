"""The droids of the city: the counted droids of levels 6 and 7 and the droids guarding three
mode-2 levels, with the same brains, motors and weapons as the droid arena's, and the health
each player form shows to their weapons.

They stand in the parks next to the start points: turrets on the outer lawn, wheeled, melee and
hovering droids on a ring round the fountain, which the wheeled ones patrol while they have
nobody to fight. A droid sleeps (switched off) while the player is far; it wakes when the player
comes within its activator, spots the player it sees or hears, and fights.

The counted droids ("tank") carry the level's hit points (a DamageManager) beside their droid
health, so the player's rockets and rounds, the droids' own blasts and the kill accounting all
reach them; the guards carry no counted tag, die into their burning debris and count for
nothing. Their weapons hit harder than the arena's: the player's forms have thousands of hit
points.
"""
import math

import droids
from city import PAVE_TOP, block_centre
from scene import Clip, Obj, Ref, TemplateRef

# Per level: the park (block indices), the start point the level begins at, and the droids.
COUNTED = {6: ((1, 4), 1, ["Wheeler", "Hover", "Melee", "Hover", "Turret", "Turret", "Turret"]),
           7: ((4, 1), 2, ["Wheeler", "Hover", "Melee", "Turret", "Turret"])}
# Mode-2 levels (index within the mode) whose statements announce a new enemy weapon.
GUARDS = {5: ((2, 2), 0, ["Turret", "Hover", "Turret"]),
          6: ((1, 4), 1, ["Turret", "Wheeler", "Hover"]),
          9: ((1, 4), 4, ["Hover", "Turret", "Wheeler", "Hover"])}

# On the lawn, from the park's centre, clear of its trees, fountain and benches: round the
# fountain (moving droids) and on the outer lawn (turrets).
RING = [(0, 14), (14, 0), (0, -14), (-14, 0), (10, 10), (10, -10), (-10, -10), (-10, 10)]
OUTER = [(0, 22), (22, 0), (-22, 0), (0, -22)]
PATROL = RING[:4]

WAKE_RADIUS = 120  # far droids sleep; this covers the park from the start point next to it
SPOT_RADIUS = 20   # the brain's sphere: a player touching it is spotted (the robot is tall, its rockets reach far)
# No droid stands this near the start point: none fights the robot while the briefing is read.
CLEAR_OF_START = SPOT_RADIUS + 8
SIGHT_RANGE = 70   # no droid fights a player it glimpses down a long street

MAKERS = {"Turret": droids.turret_droid, "Wheeler": droids.wheeler_droid, "Hover": droids.hover_droid,
          "Melee": droids.melee_droid}
# Per weapon: the fields set for the city (damage per shot, ray, blow; the heavier missile).
ARMS = {"GatlingWeapon": {"damagePerShot": 12, "rangeMax": 35},
        "LaserWeapon": {"rangeMax": 30},
        "MeleeWeapon": {"damage": 45},
        "ProjectileWeapon": {"projectilePrefab": TemplateRef("DroidHeavyMissile"), "rangeMax": 50}}


def facing(dx, dz):
    """The yaw that turns a droid at (dx, dz) from the park's centre away from it, toward
    whoever comes."""
    return round(math.degrees(math.atan2(dx, dz)))


def droid(kind, name, pos, yaw, counted, patrol=None):
    """A droid of `kind` at `pos`; counted ones are "tank" targets with the level's hit points."""
    o = MAKERS[kind](name, spot=SPOT_RADIUS, wake=WAKE_RADIUS)
    o.pos, o.rot = pos, (0, yaw, 0)
    for c in o.comps:
        if c.type in ARMS:
            c.fields.update(ARMS[c.type])
    # No navigation agent in the city (its mesh would change with every level's targets): a
    # droid goes home straight, or rounds its patrol.
    o.comps = [c for c in o.comps if c.type != "NavMeshAgent"]
    brain = o.child("Brain")
    brain.get("AISight").fields["rangeMax"] = SIGHT_RANGE
    if patrol is not None:
        brain.get("ReturnMoveController").fields["patrolRoute"] = Ref(patrol, needs="PatrolRoute")
    if counted:
        o.tag = "tank"
        o.comp("DamageManager", HitSound=[Clip("melee_hit")])
    return o


def patrol_route(centre):
    """The ring round a park's fountain, walked in turn by its wheeled droids."""
    r = Obj("PatrolRing", pos=centre)
    r.comp("PatrolRoute", patrolPoints=[[x, 0, z] for x, z in PATROL])
    return r


def park(group, block, start, kinds, counted, prefix="Droid"):
    """The droids of `kinds` in the park at `block`, named prefix1, prefix2, ... in order, on
    spots clear of the level's start point."""
    from level import START_POINTS  # level.py builds the level with this module
    bi, bj = block
    cx, cz = block_centre(bi), block_centre(bj)
    sx, sz, _yaw = START_POINTS[start]

    def clear(spots):
        return iter([(dx, dz) for dx, dz in spots if math.hypot(cx + dx - sx, cz + dz - sz) >= CLEAR_OF_START])

    route = None
    ring, outer = clear(RING), clear(OUTER)
    for n, kind in enumerate(kinds):
        dx, dz = next(outer) if kind == "Turret" else next(ring)
        if kind in ("Wheeler", "Melee") and route is None:
            route = group.add(patrol_route((cx, PAVE_TOP + 0.08, cz)))
        pos = (cx + dx, PAVE_TOP + 0.08, cz + dz)
        group.add(droid(kind, "%s%d" % (prefix, n + 1), pos, facing(dx, dz), counted,
                        route if kind in ("Wheeler", "Melee") else None))


def counted_droids(lv, level):
    """Level 6 or 7: its counted droids, in its own content group."""
    block, start, kinds = COUNTED[level]
    park(lv.mode1[level], block, start, kinds, counted=True)


def dress(lv):
    """The guards of the mode-2 levels, and each player form's health for droid weapons."""
    for k, (block, start, kinds) in GUARDS.items():
        park(lv.mode2[k], block, start, kinds, counted=False, prefix="GuardDroid")
    for form in lv.players:
        form.comp("FormHealth")
