/*
 * Holds a walking capsule's settings, describes it to the physics scene and adds a simple
 * gravity-driven walk. Setters limit their value and then call reshape(). Every move goes through
 * PhysicsScene::moveCharacter; simpleMove builds on that by keeping a fall speed between calls,
 * and fixedUpdate calls it with no sideways speed when useGravity is on.
 */
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_scene.h"
#include "platform/time/clock.h"

namespace mb {

CharacterController::CharacterController() {
    character_ = true;
    setShape(ColliderShape::Capsule);
}

void CharacterController::setStepOffset(float height) {
    stepOffset_ = std::max(height, 0.0f);
    reshape();
}

void CharacterController::setSlopeLimit(float degrees) {
    slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f);
    reshape();
}

void CharacterController::setSkinWidth(float width) {
    skinWidth_ = std::max(width, 0.0f);
    reshape();
}

// Needs an attached game object. Sizes use absolute scale, the radius taking the larger horizontal
// one: scale (-2, 1, 3) turns radius 0.5 into 1.5. The centre keeps the sign, so a mirrored object
// mirrors its offset. Step offset and skin width stay unscaled.
CharacterDesc CharacterController::describeCharacter() const {
    const GameObject& o = *gameObject();
    Vec3 s = o.lossyScale();
    Vec3 size{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    CharacterDesc d;
    d.center = scale(center(), s);
    d.radius = std::fabs(radius()) * std::max(size.x, size.z);
    d.height = std::fabs(height()) * size.y;
    d.stepOffset = stepOffset_;
    d.slopeLimit = slopeLimit_;
    d.skinWidth = skinWidth_;
    d.layer = std::clamp(o.layer(), 0, kLayerCount - 1);
    return d;
}

std::uint32_t CharacterController::move(Vec3 motion) { return PhysicsScene::moveCharacter(*this, motion); }

bool CharacterController::simpleMove(Vec3 speed) {
    float dt = Time::deltaTime();
    // Uses the grounded state left by the previous move. With gravity -10 and a 0.02 s frame, the
    // fall speed goes -0.2, -0.4, and so on while airborne.
    fallSpeed_ = grounded_ ? 0 : fallSpeed_ + Physics::gravity().y * dt;
    // Pressed gently into the ground while on it, so that it notices walking off an edge.
    float down = grounded_ ? Physics::gravity().y * dt : fallSpeed_;
    move({speed.x * dt, down * dt, speed.z * dt});
    if (grounded_) fallSpeed_ = 0;
    return grounded_;
}

void CharacterController::fixedUpdate() {
    if (useGravity) simpleMove({});
}

}  // namespace mb

using mb::CharacterController;
// Properties go through the setters, so values set this way are limited too; those given just a
// getter have no setter here.
MB_REGISTER(CharacterController) {
    c.field("useGravity", &CharacterController::useGravity);
    c.property("stepOffset", &CharacterController::stepOffset, &CharacterController::setStepOffset);
    c.property("slopeLimit", &CharacterController::slopeLimit, &CharacterController::setSlopeLimit);
    c.property("skinWidth", &CharacterController::skinWidth, &CharacterController::setSkinWidth);
    c.property("isGrounded", &CharacterController::isGrounded);
    c.property("collisionFlags", &CharacterController::collisionFlags);
    c.property("velocity", &CharacterController::velocity);
    c.op("Move", &CharacterController::move);
    c.op("SimpleMove", &CharacterController::simpleMove);
}
