/*
 * Joins the door's animation to the scene's state: one operation starts the swing, the other sets
 * the Motion state that the creature's hunt waits for.
 */
#include "combat/demo/door_script.h"

#include "control/scene_controller_script.h"
#include "platform/game.h"

using namespace mb;

void DoorScript::Motion() {
    if (auto* animator = getComponent<Animator>()) animator->setTrigger("openDoor");
}

void DoorScript::StartDemonstration() {
    GameObject* controller = World::findWithTag("GameController");
    // Without a tagged controller carrying the script, nothing changes.
    if (auto* scene = controller ? controller->getComponent<SceneControllerScript>() : nullptr)
        scene->currentSceneState = SceneControllerScript::SceneState::Motion;
}

MB_REGISTER(DoorScript) {
    c.op("Motion", &DoorScript::Motion);
    c.op("StartDemonstration", &DoorScript::StartDemonstration);
}
