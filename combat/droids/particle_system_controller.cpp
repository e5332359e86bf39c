/*
 * Starts a repeating check whenever the component is enabled, and ends it by removing or
 * deactivating its own object.
 */
#include "combat/droids/particle_system_controller.h"

#include "platform/game.h"

using namespace mb;

void ParticleSystemController::onEnable() { startSequence("CheckIfAlive"); }

Sequence ParticleSystemController::CheckIfAlive() {
    while (true) {
        // Waiting first gives a new effect one interval to emit before it is judged.
        co_await wait(checkFrequency);
        bool alive = false;
        // Gathered anew on each check, so systems added later count. An object without any is
        // removed at the first check.
        for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true))
            alive = alive || p->isAlive(false);
        if (!alive) {
            if (OnlyDeactivate)
                gameObject()->setActive(false);
            else
                World::destroy(gameObject());
            co_return;
        }
    }
}

MB_REGISTER(ParticleSystemController) {
    c.field("checkFrequency", &ParticleSystemController::checkFrequency);
    c.field("OnlyDeactivate", &ParticleSystemController::OnlyDeactivate);
    c.op("CheckIfAlive", &ParticleSystemController::CheckIfAlive);
}
