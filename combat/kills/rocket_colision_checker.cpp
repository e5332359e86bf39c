#include "combat/kills/rocket_colision_checker.h"

#include <string>
#include <vector>

#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

namespace {

// The tags that count toward the mission, in the order they are tested, with the log line
// each writes and the wreck that takes the target's place.
struct CountedTag {
    const char* tag;
    const char* logLine;  // none for "Enemy1"
    Ref<GameObject> RocketColisionChecker::*wreck;
};

// clang-format off
const CountedTag kCounted[] = {
    {"Enemy",  "2",     &RocketColisionChecker::dummyCar},
    {"tank",   "dets",  &RocketColisionChecker::dummydroid},
    {"tank1",  "dets",  &RocketColisionChecker::robotDummy},
    {"tank2",  "dets",  &RocketColisionChecker::tankDummy},
    {"tank3",  "dets",  &RocketColisionChecker::robotDummy},
    {"Enemy1", nullptr, &RocketColisionChecker::robotDummy},
};
// clang-format on

// Each part of a wreck falls for this long before it goes.
constexpr float kWreckPartLife = 3;

}  // namespace

void RocketColisionChecker::show_damgaecar(Ref<GameObject> colinfo) {
    GameObject* target = colinfo.get();
    if (!target) return;
    for (const CountedTag& row : kCounted) {
        if (!target->compareTag(row.tag)) continue;
        Zeb888RoboTransformControler::carshitcount += 1;
        explodeAt(*target);
        target->setActive(false);
        if (row.logLine) mb::log(row.logLine);
        World::destroy(target);
        wreck(this->*row.wreck, *target);
        return;
    }
    if (target->compareTag("TrafficCar1")) blowUpTrafficCar(*target, "3");
}

void RocketColisionChecker::onCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->compareTag("TrafficCar1"))
        blowUpTrafficCar(*collision.gameObject, "1");
}

void RocketColisionChecker::blowUpTrafficCar(GameObject& car, const char* logLine) {
    // Switched off, not destroyed: a traffic car can never be counted, now or later.
    explodeAt(car);
    mb::log(logLine);
    car.setActive(false);
    wreck(dummyCar, car);
}

void RocketColisionChecker::explodeAt(const GameObject& target) {
    if (bulletCarExplosion)
        World::instantiate(bulletCarExplosion.get(), target.position(), Quat::identity());
    else
        mb::log("RocketColisionChecker: no explosion template (bulletCarExplosion) for '" + target.name + "'");
}

void RocketColisionChecker::wreck(const Ref<GameObject>& wreckTemplate, const GameObject& target) {
    if (!wreckTemplate) {
        mb::log("RocketColisionChecker: no wreck template for '" + target.name + "' (tag " + target.tag() + ")");
        return;
    }
    GameObject* copy = World::instantiate(wreckTemplate.get(), target.position(), target.rotation());
    // Root first, then the children depth first, as the copy lists them.
    std::vector<GameObject*> parts;
    auto list = [&parts](auto& self, GameObject* o) -> void {
        parts.push_back(o);
        for (int i = 0; i < o->childCount(); ++i) self(self, o->child(i));
    };
    list(list, copy);
    for (GameObject* part : parts) {
        part->setParent(nullptr, true);
        auto* body = part->addComponent<PhysicsBody>();
        body->addForce({Random::range(-10.0f, 10.0f), 20, Random::range(-10.0f, 10.0f)}, ForceMode::Impulse);
        World::destroy(part, kWreckPartLife);
    }
}

MB_REGISTER(RocketColisionChecker) {
    c.field("bulletCarExplosion", &RocketColisionChecker::bulletCarExplosion);
    c.field("dummyCar", &RocketColisionChecker::dummyCar);
    c.field("dummydroid", &RocketColisionChecker::dummydroid);
    c.field("robotDummy", &RocketColisionChecker::robotDummy);
    c.field("tankDummy", &RocketColisionChecker::tankDummy);
    c.field("mechroboDummy", &RocketColisionChecker::mechroboDummy);
    c.field("animaldummy", &RocketColisionChecker::animaldummy);
    c.field("bulletImpactFX", &RocketColisionChecker::bulletImpactFX);
    c.op("show_damgaecar", &RocketColisionChecker::show_damgaecar);
}
