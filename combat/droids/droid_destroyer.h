#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

// The debris of a dead droid. It takes over from the droid in the droid's pose (part by part,
// by name) and motion; after a second it falls and burns through ("_BurnLevel" 0 to 1), then
// its burnt parts fade out ("_Visibility" 1 to 0) and it goes. The player walking out of its
// trigger removes it at once.
class DroidDestroyer : public mb::Component {
    MB_CLASS(DroidDestroyer, mb::Component)
public:
    mb::Ref<mb::PhysicsBody> _rigidbody;
    mb::Ref<mb::GameObject> effect;
    std::vector<mb::Ref<mb::GameObject>> partsToDestroy;
    std::vector<mb::Ref<mb::GameObject>> burnEffects;
    bool deactivateOnly = false;
    float destructionDelay = 0;
    float destructionSpeed = 1;  // burn level per second
    bool addTorque = false;
    float torqueScale = 1;
    mb::ForceMode mode = mb::ForceMode::Force;
    std::shared_ptr<mb::Material> burnMaterial;
    std::shared_ptr<mb::Material> material;

    void start() override;
    void onTriggerExit(mb::Collider& other) override;

    void SetTarget(mb::GameObject* target);
    // Gives every part of `ragdoll` the world pose of the first part of `target` with its name.
    static void AlignToTransform(const mb::GameObject* target, mb::GameObject* ragdoll);

private:
    mb::Sequence Burn();
};
