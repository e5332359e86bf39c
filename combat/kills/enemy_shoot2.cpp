/*
 * Turns the whole enemy, not just its gun, toward a target in close range, then resumes the path
 * follower if a target is far.
 */
#include "combat/kills/enemy_shoot2.h"

#include "combat/kills/shooters.h"
#include "platform/game.h"

using namespace mb;

void EnemyShoot2::update() {
    if (Target.size() < 3) return;
    GameObject* self = gameObject();
    // List order decides, not distance: with the first target at 25 and the second at 5, the enemy
    // faces the first.
    for (size_t i = 0; i < 3; ++i)
        if (shooters::near(*self, Target[i], 30)) {
            self->lookAt(Target[i]->position());
            break;
        }
    shooters::resumeUnlessAllNear(*self, Target, getComponent<PathFollower>());
}

void EnemyShoot2::Die() { shooters::die(*this, shoot); }

MB_REGISTER(EnemyShoot2) {
    c.field("Target", &EnemyShoot2::Target);
    c.field("anim", &EnemyShoot2::anim);
    c.field("shoot", &EnemyShoot2::shoot);
    c.op("Die", &EnemyShoot2::Die);
}
