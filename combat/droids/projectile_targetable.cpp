/*
 * Steers a projectile toward the object tagged Player. onEnable runs the base reset, then picks
 * the target and the starting direction. Move, called from the base update, turns dir part of the
 * way toward an aim point, rotates the object to match and advances along it. Without an active
 * target it falls back to the base's straight flight.
 */
#include "combat/droids/projectile_targetable.h"

#include <cmath>

#include "platform/game.h"

using namespace mb;

namespace {
// Turns direction a toward b by the fraction t of the angle between them.
Vec3 slerpDirection(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    const float between = angle(a, b);
    // Nearly equal directions have a cross product close to zero and so no usable axis.
    if (between < 1e-3f) return b.normalized();
    Vec3 axis = cross(a, b);
    // Opposite directions have no unique axis either, so one perpendicular to a is chosen; the
    // test on a.y avoids crossing a with an axis almost parallel to it.
    if (axis.sqrMagnitude() < 1e-12f) axis = std::fabs(a.y) < 0.9f ? cross(a, Vec3::up()) : cross(a, Vec3::right());
    // For directions 90 degrees apart, t = 0.1 turns a by 9 degrees.
    return (Quat::angleAxis(between * t, axis.normalized()) * a).normalized();
}
}  // namespace

void ProjectileTargetable::onEnable() {
    Projectile::onEnable();
    dir = gameObject()->forward();
    currentSpeed = 0;
    targetObject = World::findWithTag("Player");
    targetCollider = targetObject ? targetObject->getComponent<Collider>() : nullptr;
}

void ProjectileTargetable::Move() {
    if (!targetObject || !targetObject->activeInHierarchy()) {
        Projectile::Move();
        return;
    }
    GameObject& self = *gameObject();
    const float dt = Time::deltaTime();
    const Vec3 center = targetCollider ? targetCollider->bounds().center : targetObject->position();
    // pingPong runs between 0 and 1, so the offset spans half of noise to each side: a noise of 2
    // sways the aim by 1 unit.
    const Vec3 aim = center + self.right() * ((pingPong(Time::time(), 1) - 0.5f) * noise);
    Vec3 w = aim - self.position();
    const float len = w.magnitude();
    if (len > 1e-6f) w = w / len;
    // w has unit length by now, so on a level approach this tilts the aim down by about 14
    // degrees.
    if (len < 1) w += Vec3::down() * 0.25f;
    const float k = angle(self.forward(), w) > 90 ? 1.0f : 2.0f;
    // With k = 2, dt = 0.02 and a seekPrecision of 1.3, each frame closes 5.2% of the remaining
    // angle.
    dir = slerpDirection(dir, w, k * dt * seekPrecision);
    self.setRotation(Quat::lookRotation(dir));
    // Closes a share of the gap per frame: from rest toward 10, at dt = 0.02 and acceleration 1,
    // the first step gives 0.2.
    currentSpeed = lerp(currentSpeed, speed, dt * acceleration);
    self.setPosition(self.position() + dir * (currentSpeed * dt));
    // Keeps the base's distance checks working, since its Move is bypassed here.
    lifeDistance += currentSpeed * dt;
}

MB_REGISTER(ProjectileTargetable) {
    c.field("acceleration", &ProjectileTargetable::acceleration);
    c.field("seekPrecision", &ProjectileTargetable::seekPrecision);
    c.field("noise", &ProjectileTargetable::noise);
    c.field("effectRadius", &ProjectileTargetable::effectRadius);
    c.field("effectDamage", &ProjectileTargetable::effectDamage);
    c.field("effectForce", &ProjectileTargetable::effectForce);
    c.property("dir", [](const ProjectileTargetable& p) { return p.dir; });
    c.property("targetObject", [](const ProjectileTargetable& p) { return p.targetObject; });
    c.property("currentSpeed", [](const ProjectileTargetable& p) { return p.currentSpeed; });
}
