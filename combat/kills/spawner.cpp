/*
 * Hides its own marker, then drops scaled copies of a template under two limits, a head count and
 * a waiting time.
 */
#include "combat/kills/spawner.h"

#include "platform/game.h"

using namespace mb;

void Spawner::start() {
    // A marker for the level's designer, not for the player.
    if (auto* marker = getComponent<MeshRenderer>()) marker->setEnabled(false);
}

void Spawner::update() {
    if (!ObjectSpawn) return;
    const size_t enemies = World::findAllWithTag("Enemy").size();
    // The count covers everything tagged "Enemy", not just these copies. The wait runs from the
    // last drop, so after a long full spell a copy falls as soon as the count does.
    if (!(ObjectCount > float(enemies)) || Time::time() < timeSpawnTemp + TimeSpawn) return;
    const Vec3 offset{float(Random::range(-Radiun, Radiun)), 20, float(Random::range(-Radiun, Radiun))};
    GameObject* copy = World::instantiate(ObjectSpawn.get(), gameObject()->position() + offset, Quat::identity());
    copy->setLocalScale(copy->localScale() * float(Random::range(5, 20)));
    timeSpawnTemp = Time::time();
}

MB_REGISTER(Spawner) {
    c.field("ObjectSpawn", &Spawner::ObjectSpawn);
    c.field("timeSpawnTemp", &Spawner::timeSpawnTemp);
    c.field("TimeSpawn", &Spawner::TimeSpawn);
    c.field("ObjectCount", &Spawner::ObjectCount);
    c.field("Radiun", &Spawner::Radiun);
}
