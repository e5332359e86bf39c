/*
 * Moves a capsule through a sweep function the caller supplies, and returns where it ends with
 * flags for the surfaces it met. slideCharacter runs walk, which goes up, sideways and down
 * through Slider::slide, with the step lift before the sideways part. One Slider gathers flags and
 * landing over these passes, so each walk gets a fresh one. If the lift left the capsule higher
 * without walkable ground under it, that result is dropped and the walk runs again without a step.
 */
#include "platform/physics/character_mover.h"

#include <cmath>

#include "platform/physics/physics_world.h"

namespace mb {
namespace {

enum class Pass { Up, Side, Down };

struct Slider {
    const CapsuleSweep& sweep;
    float walkableCos;
    float skin;
    std::uint32_t flags = 0;
    bool landed = false;       // the down pass ended on something
    Vec3 landingNormal;

    // The border of 0.5 is a tilt of 60 degrees, whatever the slope limit: a slope too steep to
    // walk can still count as below.
    void classify(Vec3 n) {
        if (n.y > 0.5f) flags |= kCollidedBelow;
        else if (n.y < -0.5f) flags |= kCollidedAbove;
        else flags |= kCollidedSides;
    }

    Vec3 slide(Vec3 p, Vec3 motion, Pass pass) {
        Vec3 remaining = motion;
        Vec3 firstPlane;
        bool havePlane = false;
        for (int iteration = 0; iteration < 4; ++iteration) {
            float length = remaining.magnitude();
            if (length < 1e-6f) break;
            Vec3 dir = remaining / length;
            CapsuleSweepHit hit;
            if (!sweep(p, remaining, hit)) {
                p += remaining;
                break;
            }
            // Stops a skin short of the surface: a hit at 0.5 with a skin of 0.02 travels 0.48.
            float travel = std::max(0.0f, hit.distance - skin);
            p += dir * travel;
            Vec3 n = hit.normal;
            classify(n);
            bool walkable = n.y >= walkableCos;
            if (pass == Pass::Down && n.y > 0.0f) {
                // Gravity ends on whatever holds the capsule up; it does not skid down slopes.
                landed = true;
                landingNormal = n;
                break;
            }
            // With a 45 degree limit the normal (0.8, 0.6, 0) is too steep. Left alone it would
            // turn motion (-1, 0, 0) into (-0.36, 0.48, 0), a climb; flattened to (1, 0, 0) it
            // leaves nothing.
            if (pass == Pass::Side && !walkable) {
                // A wall or a slope too steep: it blocks sideways without lifting the capsule.
                Vec3 flat{n.x, 0, n.z};
                if (flat.sqrMagnitude() < 1e-8f) break;
                n = flat.normalized();
            }
            remaining = dir * (length - travel);
            Vec3 along = remaining - n * dot(remaining, n);
            if (havePlane && dot(along, firstPlane) < 0) {
                // Wedged between two planes: follow their crease.
                Vec3 crease = cross(firstPlane, n).normalized();
                along = crease * dot(remaining, crease);
            }
            firstPlane = n;
            havePlane = true;
            remaining = along;
            if (dot(remaining, motion) <= 0) break;  // never back off against the request
        }
        return p;
    }
};

CharacterMove walk(Vec3 position, Vec3 motion, float stepUp, Slider& s) {
    Vec3 up = Vec3::up();
    Vec3 horizontal{motion.x, 0, motion.z};
    float vertical = motion.y;
    Vec3 p = position;
    if (vertical > 0) p = s.slide(p, up * vertical, Pass::Up);
    float lifted = 0;
    if (stepUp > 0) {
        CapsuleSweepHit hit;
        // Swept directly, not through slide, so a low ceiling over the step sets no flag.
        lifted = s.sweep(p, up * stepUp, hit) ? std::max(0.0f, hit.distance - s.skin) : stepUp;
        p += up * lifted;
    }
    if (horizontal.sqrMagnitude() > 0) p = s.slide(p, horizontal, Pass::Side);
    // The drop takes back the lift as well as the fall: 0.3 lifted with a vertical of -0.1 drops
    // 0.4.
    float drop = lifted + std::max(0.0f, -vertical);
    if (drop > 0) p = s.slide(p, up * -drop, Pass::Down);
    return {p, s.flags};
}

}  // namespace

CharacterMove slideCharacter(Vec3 position, Vec3 motion, float stepOffset, float slopeLimit,
                             float skinWidth, const CapsuleSweep& sweep) {
    float walkableCos = std::cos(clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad) - 1e-4f;
    bool movesSideways = motion.x * motion.x + motion.z * motion.z > 1e-12f;
    float stepUp = movesSideways ? std::max(0.0f, stepOffset) : 0.0f;

    Slider stepped{sweep, walkableCos, skinWidth, 0, false, {}};
    CharacterMove result = walk(position, motion, stepUp, stepped);
    // A sideways jump that ends in the air has landed on nothing, so it too is walked again
    // without the lift.
    bool climbedSteep = stepUp > 0 && result.position.y > position.y + 1e-4f &&
                        (!stepped.landed || stepped.landingNormal.y < walkableCos);
    if (!climbedSteep) return result;
    Slider flat{sweep, walkableCos, skinWidth, 0, false, {}};
    return walk(position, motion, 0, flat);
}

}  // namespace mb
