#include "control/scene_controller_script.h"

#include "platform/game.h"

using namespace mb;

void SceneControllerScript::awake() {
    // The demonstration is lit by many small lamps.
    Light::pixelLightCount = 20;
    cameraPath_ = onMainCamera<SplineFollower>();
}

void SceneControllerScript::update() {
    if (currentSceneState != SceneState::CameraMoveAround || !cameraPath_ || cameraPath_->state() != "Stopped") return;
    // Kept up every frame until the door switches the scene to its motion.
    GameObject* dinosaur = World::find("Tyrannosaurus");
    GameObject* camera = cameraPath_->gameObject();
    if (dinosaur) {
        camera->setParent(dinosaur, true);
        if (auto* animator = dinosaur->getComponent<Animator>()) animator->setBool("isMotion", true);
    }
    if (GameObject* door = World::find("Door")) door->sendMessage("Motion");
}

MB_REGISTER(SceneControllerScript) { c.field("currentSceneState", &SceneControllerScript::currentSceneState); }
