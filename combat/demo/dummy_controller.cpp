/*
 * Drives the dummy through one animator parameter, which update raises according to state. The
 * creature's hunt gives the orders: Run, then IsCaught, then BlowUp. IsCaught must come before
 * BlowUp because it stores the jaw under which the explosion is placed.
 */
#include "combat/demo/dummy_controller.h"

#include <algorithm>

#include "control/scene_controller_script.h"
#include "platform/game.h"

using namespace mb;

namespace {
// Where the dummy sits in the creature's jaw, in the jaw's own units.
constexpr Vec3 kInJaw{0.0075f, 0.011f, -0.0028f};
}  // namespace

void DummyController::start() {
    ForwardFloat = Animator::stringToHash("Forward");
    GameObject* controller = World::findWithTag("GameController");
    m_SceneController = controller ? controller->getComponent<SceneControllerScript>() : nullptr;
    // Replaces whatever state was set beforehand; canWalk alone decides the start.
    state = canWalk ? DummyState::Walk : DummyState::Idle;
}

void DummyController::update() {
    // The dummy also holds still when no scene controller was found at start.
    if (!m_SceneController || m_SceneController->currentSceneState == SceneControllerScript::SceneState::CameraMoveAround)
        return;
    auto* animator = getComponent<Animator>();
    if (!animator) return;
    float f = animator->getFloat(ForwardFloat);
    switch (state) {
        // Rises by 1 per second, so going from a full stroll at 0.5 to a full run at 1 takes half
        // a second.
        case DummyState::Run: animator->setFloat(ForwardFloat, std::min(f + Time::deltaTime(), 1.0f)); break;
        // Eased in: a stroll never gets past half speed.
        case DummyState::Walk:
            animator->setFloat(ForwardFloat, std::min(f + Time::deltaTime(), 0.5f), 0.2f, Time::deltaTime());
            break;
        case DummyState::Idle: break;
    }
}

void DummyController::Run() {
    if (canWalk) state = DummyState::Run;
}

void DummyController::IsCaught(Ref<GameObject> newParent) {
    // Idle makes update leave the parameter alone, so the zero written below lasts.
    state = DummyState::Idle;
    for (auto* collider : gameObject()->getComponents<Collider>())
        if (collider->shape() == ColliderShape::Capsule) {
            // The search ends at the first capsule; further colliders keep their setting.
            collider->setEnabled(false);
            break;
        }
    if (auto* animator = getComponent<Animator>()) animator->setFloat(ForwardFloat, 0);
    m_Parent = newParent;
    // Parented first, because the position and angles that follow are relative to the jaw.
    gameObject()->setParent(newParent.get());
    gameObject()->setLocalPosition(kInJaw);
    gameObject()->setLocalEulerAngles({270, 90, 0});
}

void DummyController::BlowUp() {
    if (explosion) {
        // Moved under the jaw before the dummy is destroyed; as a child of the dummy it would go
        // with it.
        explosion->setParent(m_Parent.get());
        explosion->setLocalPosition(kInJaw);
        explosion->setActive(true);
    }
    if (m_Light) World::destroy(m_Light->gameObject());
    World::destroy(gameObject());
}

MB_REGISTER(DummyController) {
    c.field("ForwardFloat", &DummyController::ForwardFloat);
    c.field("m_Light", &DummyController::m_Light);
    c.field("canWalk", &DummyController::canWalk);
    c.field("explosion", &DummyController::explosion);
    c.field("state", &DummyController::state);
    c.op("Run", &DummyController::Run);
    c.op("IsCaught", &DummyController::IsCaught);
    c.op("BlowUp", &DummyController::BlowUp);
}
