#include "frontend/yol666_mission_fail.h"

#include "frontend/zeb666_game_dialogs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/reflect/class_builder.h"

using namespace mb;

void Yol666MissionFail::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    mb::log("col");
    if (GameObject* camera = World::findWithTag("MainCamera"))
        if (auto* dialogs = camera->getComponent<Zeb666GameDialogs>()) dialogs->Dia_Failed();
}

MB_REGISTER(Yol666MissionFail) {}
