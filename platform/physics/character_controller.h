#pragma once
// A walking capsule moved only by move(): it slides along walls, climbs steps up to
// stepOffset and slopes up to slopeLimit, and never gets pushed by bodies. It stays upright
// whatever its object's rotation.
//
// The object's position is the controller's origin; the capsule (radius, height from end to
// end, along y) is centred at that position plus `center`, so a capsule standing on the ground
// at its object's position has center.y = height / 2. It reports trigger contacts like any
// collider and never attaches to a body.
//
// With useGravity it falls by itself, every physics step, whenever nothing holds it up (a
// walker that is only ever moved sideways still comes down steps and off ledges).
#include <cstdint>

#include "platform/physics/collider.h"

namespace mb {

class CharacterController : public Collider {
    MB_CLASS(CharacterController, Collider)
public:
    CharacterController();

    bool useGravity = false;

    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float height);
    float slopeLimit() const { return slopeLimit_; }  // degrees
    void setSlopeLimit(float degrees);
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float width);

    // Moves by `motion` (world units, not per second) and returns the CollisionFlags of the
    // move. An object moved by code since the last move starts from where it is now.
    std::uint32_t move(Vec3 motion);
    // Walks at `speed` (per second; its y is ignored) for this frame, falling under gravity
    // when not on the ground. True when grounded afterwards.
    bool simpleMove(Vec3 speed);

    bool isGrounded() const { return grounded_; }
    void fixedUpdate() override;
    std::uint32_t collisionFlags() const { return flags_; }
    // What the last move covered, per second of its frame.
    Vec3 velocity() const { return velocity_; }

private:
    friend struct PhysicsScene;
    CharacterDesc describeCharacter() const;

    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.01f;
    bool grounded_ = false;
    std::uint32_t flags_ = 0;
    Vec3 velocity_;
    float fallSpeed_ = 0;  // simpleMove's own vertical speed
};

}  // namespace mb
