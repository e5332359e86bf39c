/*
 * Turns the gun every frame and then fires while a trigger key is held. The target is kept between
 * searches but its distance is checked each frame, and without one in reach the gun points along
 * the object's forward.
 */
#include "combat/demo/demo_shooter.h"

#include "combat/droids/droid_health.h"
#include "combat/droids/i_weapon.h"
#include "platform/game.h"

using namespace mb;

namespace {
// Where a droid is aimed at: the middle of its body.
Vec3 middleOf(GameObject& droid) {
    Collider* shape = droid.getComponent<Collider>();
    // Without a collider the object's own origin stands in.
    return shape ? shape->bounds().center : droid.position();
}

bool alive(GameObject* droid) {
    auto* health = droid ? droid->getComponent<DroidHealth>() : nullptr;
    return health && !health->dead && droid->activeInHierarchy();
}
}  // namespace

void DemoShooter::aim() {
    if (!gun) return;
    const Vec3 from = gun->position();
    // The nearest living droid, looked for four times a second.
    if (Time::time() >= nextSearch_ || !alive(aimedAt)) {
        nextSearch_ = Time::time() + 0.25f;
        aimedAt = nullptr;
        // Distances are compared squared. Starting from the range itself (45 gives 2025) also
        // rejects droids out of reach.
        float best = aimRange * aimRange;
        for (DroidHealth* droid : World::findObjectsOfType<DroidHealth>()) {
            if (droid->dead) continue;
            const float d2 = (middleOf(*droid->gameObject()) - from).sqrMagnitude();
            if (d2 < best) {
                best = d2;
                aimedAt = droid->gameObject();
            }
        }
    }
    // The target can move out of range between two searches.
    const bool inReach = aimedAt && (middleOf(*aimedAt) - from).sqrMagnitude() < aimRange * aimRange;
    gun->setRotation(Quat::lookRotation(inReach ? middleOf(*aimedAt) - from : gameObject()->forward()));
}

void DemoShooter::update() {
    aim();
    const bool trigger = Keys::held("space") || Keys::held("return") || Keys::held("pad_a");
    if (!trigger) return;
    if (auto* weapon = getComponent<IWeapon>()) weapon->Fire();
}

MB_REGISTER(DemoShooter) {
    c.field("gun", &DemoShooter::gun);
    c.field("aimRange", &DemoShooter::aimRange);
    c.field("aimedAt", &DemoShooter::aimedAt);
}
