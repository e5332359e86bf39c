/*
 * Asks the main camera's dialogs to fail the level when a collider tagged Player enters;
 * Dia_Failed ignores this after a win.
 */
#include "frontend/yol666_mission_fail.h"

#include "frontend/zeb666_game_dialogs.h"
#include "platform/game.h"

using namespace mb;

void Yol666MissionFail::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    mb::log("col");
    if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->Dia_Failed();
}

MB_REGISTER(Yol666MissionFail) {}
