/*
 * Aims the gun at the first target in list order that passes its distance test, then lets the path
 * follower move or hold. With the first target active at 100, the gun stays on it even if the
 * second stands at 10.
 */
#include "combat/kills/enemy_shoot1.h"

#include "combat/kills/shooters.h"
#include "platform/game.h"

using namespace mb;

void EnemyShoot1::update() {
    if (Target.size() < 3) return;
    GameObject* self = gameObject();
    auto* path = getComponent<PathFollower>();
    // The wide test comes first, so the second and third targets matter only while the first is
    // unset, inactive or at least 300 away.
    if (shooters::near(*self, Target[0], 300)) {
        if (shoot) shoot->lookAt(Target[0]->position());
        if (path) path->pause();
    } else if (shooters::near(*self, Target[1], 30)) {
        if (shoot) shoot->lookAt(Target[1]->position());
    } else if (shooters::near(*self, Target[2], 30)) {
        if (shoot) shoot->lookAt(Target[2]->position());
    }
    // Any target farther than 30 sets it moving again, undoing the pause of a far first target.
    shooters::resumeUnlessAllNear(*self, Target, path);
}

void EnemyShoot1::Die() { shooters::die(*this, shoot); }

MB_REGISTER(EnemyShoot1) {
    c.field("Target", &EnemyShoot1::Target);
    c.field("anim", &EnemyShoot1::anim);
    c.field("shoot", &EnemyShoot1::shoot);
    c.op("Die", &EnemyShoot1::Die);
}
