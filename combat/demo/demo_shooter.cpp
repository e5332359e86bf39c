#include "combat/demo/demo_shooter.h"

#include "combat/droids/droid_health.h"
#include "combat/droids/i_weapon.h"
#include "platform/game.h"

using namespace mb;

void DemoShooter::aim() {
    aimedAt = nullptr;
    if (!gun) return;
    const Vec3 from = gun->position();
    float best = aimRange * aimRange;
    Vec3 target;
    for (DroidHealth* droid : World::findObjectsOfType<DroidHealth>()) {
        if (droid->dead) continue;
        Collider* shape = droid->getComponent<Collider>();
        const Vec3 at = shape ? shape->bounds().center : droid->gameObject()->position();
        const float d2 = (at - from).sqrMagnitude();
        if (d2 < best) {
            best = d2;
            target = at;
            aimedAt = droid->gameObject();
        }
    }
    gun->setRotation(Quat::lookRotation(aimedAt ? target - from : gameObject()->forward()));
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
