#pragma once
// Joints hold their object's body to another body, or in place in the world when they name
// none. A joint needs a PhysicsBody on its own object; it holds while it and both bodies are
// live, and takes hold again, in the pose the bodies have then, when they are back.
#include "platform/core/component.h"
#include "platform/physics/physics_world.h"

namespace mb {

class PhysicsBody;

class Joint : public Component {
    MB_CLASS(Joint, Component)
public:
    ~Joint() override;

    // None holds to the world. A live joint lets go and takes hold of the new one.
    PhysicsBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(PhysicsBody* body);

    bool isHolding() const { return id_ != 0; }

    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsScene;
    Ref<PhysicsBody> connectedBody_;
    JointId id_ = 0;
    bool live_ = false;
};

// Keeps the two bodies in the pose they had when it took hold.
class FixedJoint : public Joint {
    MB_CLASS(FixedJoint, Joint)
};

}  // namespace mb
