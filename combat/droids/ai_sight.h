#pragma once
#include "combat/droids/i_health.h"
#include "combat/droids/interface_ref.h"
#include "platform/game.h"

// A droid's senses: where the player is, whether the droid sees it (a cone and a clear line)
// or hears it (a distance).
//
// The player is the object tagged "Player", found when the senses start. A player that changes
// form switches the old form off and tags the new one: when the form held here is no longer
// active, the active "Player" is found again, so a droid never aims at an empty place.
class AISight : public mb::Component {
    MB_CLASS(AISight, mb::Component)
public:
    mb::Ref<mb::GameObject> sight;  // eye point and looking direction; this object when none
    float FOV = 110;                // full angle, degrees
    float rangeMax = 1000;
    float rangeMin = 0;
    float hearingRange = 30;
    mb::Ref<mb::Collider> playerCollider;
    mb::Ref<mb::PhysicsBody> playerRigidbody;
    InterfaceRef<IHealth> playerHealth;
    mb::RaycastHit hit;  // the last line-of-sight test
    mb::Ref<mb::GameObject> player;
    mb::Vec3 targetPosition;
    mb::Vec3 lastTargetPosition;

    void start() override;

    bool playerVisible();
    mb::Vec3 playerCenter();
    mb::Vec3 playerDirection();
    mb::Vec3 playerDirectionHorizontal() { return playerDirection(); }
    mb::Vec3 playerVelocity();
    bool CanSeePlayer() { return playerVisible(); }
    bool CanHearPlayer();
    bool IsPlayerDead();
    mb::Vec3 GetPlayerNearestDirection(float offsetFromTarget);

    // The cone test: whether `box` lies within `far` (and beyond `near`) of `eye` and within
    // half of `fov` degrees of its forward axis, toward its centre or one of two corners.
    static bool IsVisible(const mb::Bounds& box, const mb::GameObject& eye, float fov, float near, float far);

    // The player form held now (found again when the one held is no longer active).
    mb::GameObject* currentPlayer();

private:
    void takePlayer(mb::GameObject* found);
};
