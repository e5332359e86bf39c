/*
 * Runs the hunt as one sequence that waits for the scene's Motion state, then takes the prey in
 * list order through approach, charge, bite, hold and explosion. The sequence and the per-frame
 * update share stalking_: hunt sets it while a dummy is being approached, and update turns the
 * creature toward it. The waits span frames, so a dummy may vanish during them and is tested again
 * before its next use.
 */
#include "combat/demo/creature_controller.h"

#include <cmath>

#include "combat/demo/dummy_controller.h"
#include "control/scene_controller_script.h"
#include "platform/game.h"

using namespace mb;

void CreatureController::start() { startSequence(hunt(), "hunt"); }

bool CreatureController::inMotion() const {
    GameObject* controller = World::findWithTag("GameController");
    auto* scene = controller ? controller->getComponent<SceneControllerScript>() : nullptr;
    return scene && scene->currentSceneState == SceneControllerScript::SceneState::Motion;
}

// Measured on the ground plane, so height does not count: a dummy 3 away in x, 4 in z and 10
// higher is at distance 5.
float CreatureController::distanceTo(const DummyController& dummy) const {
    Vec3 d = dummy.gameObject()->position() - gameObject()->position();
    return std::sqrt(d.x * d.x + d.z * d.z);
}

Sequence CreatureController::hunt() {
    auto* animator = getComponent<Animator>();
    // The door's swing ends the camera's tour; until then the scene controller walks us.
    while (!inMotion()) co_await nextFrame();
    // The loop stays open across frames, so prey must not grow or shrink while the hunt runs.
    for (Ref<DummyController> dummy : prey) {
        if (!dummy) continue;
        if (animator) animator->setBool("isMotion", true);
        stalking_ = dummy;
        while (dummy && distanceTo(*dummy) > runDistance) co_await nextFrame();
        if (!dummy) continue;
        // A dummy that cannot walk stays where it is and is simply walked up to.
        dummy->Run();
        if (animator) animator->setBool("isChasing", true);
        while (dummy && distanceTo(*dummy) > biteDistance) co_await nextFrame();
        // Cleared before the bite, so that update stops turning the creature while it bites and
        // holds.
        stalking_ = nullptr;
        if (!dummy) continue;
        if (animator) {
            animator->setBool("isChasing", false);
            animator->setBool("isMotion", false);
            animator->setTrigger("bite");
        }
        // With the default times the dummy is in the jaw 0.35 s after the bite, blows up at 1.85
        // s, and the next one is stalked from 2.85 s.
        co_await wait(biteDelay);
        if (!dummy) continue;
        dummy->IsCaught(jaw);
        co_await wait(holdTime);
        if (dummy) dummy->BlowUp();
        co_await wait(1.0);
    }
    stalking_ = nullptr;
    if (animator) animator->setBool("isMotion", false);
    finished = true;
    mb::log("The creature has caught every dummy");
}

void CreatureController::update() {
    if (!stalking_) return;
    // Turn toward the prey about the vertical only: the walk carries us on.
    Vec3 to = stalking_->gameObject()->position() - gameObject()->position();
    // Almost on top of the prey there is no usable direction; atan2 of two zeros would turn the
    // creature to heading 0.
    if (to.x * to.x + to.z * to.z < 1e-6f) return;
    // x comes first because heading 0 looks along +z: prey straight along +x gives 90 degrees.
    float wanted = std::atan2(to.x, to.z) * kRad2Deg;
    Vec3 e = gameObject()->eulerAngles();
    // At 90 degrees per second a frame of 0.02 s turns at most 1.8 degrees.
    float step = turnSpeed * Time::deltaTime();
    gameObject()->setEulerAngles({e.x, moveTowardsAngle(e.y, wanted, step), e.z});
}

MB_REGISTER(CreatureController) {
    c.field("prey", &CreatureController::prey);
    c.field("jaw", &CreatureController::jaw);
    c.field("turnSpeed", &CreatureController::turnSpeed);
    c.field("runDistance", &CreatureController::runDistance);
    c.field("biteDistance", &CreatureController::biteDistance);
    c.field("biteDelay", &CreatureController::biteDelay);
    c.field("holdTime", &CreatureController::holdTime);
    c.field("finished", &CreatureController::finished);
    c.op("hunt", &CreatureController::hunt);
}
