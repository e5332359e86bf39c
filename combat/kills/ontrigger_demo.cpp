#include "combat/kills/ontrigger_demo.h"

#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

void ontrigger_demo::onTriggerEnter(Collider& other) {
    // Whatever walks in, the tutorial plays only while the robot is the player.
    if (!robo || !robo->compareTag("Player")) return;
    Zeb888RoboTransformControler* controller = Zeb888RoboTransformControler::inst.get();
    // Without a controller the transformation is skipped, but the switches below and the delayed
    // stage still run.
    if (controller) {
        controller->start_transformationto_Obj("bike");
        setActive(controller->car, true);
        setActive(controller->robo, true);
    }
    setActive(pick, false);
    setActive(emptypannel, true);
    setActive(dummyrobo, false);
    setActive(effect, false);
    // The effect, just switched off, comes back 2.4 later as the dummy car goes. The string
    // matches the op registered below, so rename both together.
    invoke("waiti", 2.4f);
}

void ontrigger_demo::waiti() {
    setActive(dummycar, false);
    setActive(effect, true);
}

MB_REGISTER(ontrigger_demo) {
    c.field("robo", &ontrigger_demo::robo);
    c.field("dummycar", &ontrigger_demo::dummycar);
    c.field("pick", &ontrigger_demo::pick);
    c.field("emptypannel", &ontrigger_demo::emptypannel);
    c.field("dummyrobo", &ontrigger_demo::dummyrobo);
    c.field("effect", &ontrigger_demo::effect);
    c.op("waiti", &ontrigger_demo::waiti);
}
