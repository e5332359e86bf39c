#include "combat/kills/bullet.h"

#include "platform/game.h"

using namespace mb;

void Bullet::start() { startTime = Time::realtimeSinceStartup(); }

void Bullet::update() {
    // Its life runs on real time (a paused game still ends it); its motion on game time.
    if (Time::realtimeSinceStartup() - startTime < 2)
        gameObject()->translate(Vec3::forward() * 0.8f * Time::deltaTime(), Space::Self);
    else
        World::destroy(gameObject());
}

MB_REGISTER(Bullet) { c.field("startTime", &Bullet::startTime); }
