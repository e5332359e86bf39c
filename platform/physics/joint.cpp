/*
 * Ties a joint to PhysicsScene: enabling adds it, disabling or destroying it removes it, and a
 * live joint given another body is removed and added again to take hold anew.
 */
#include "platform/physics/joint.h"

#include "platform/core/class_builder.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_scene.h"

namespace mb {

Joint::~Joint() { PhysicsScene::removeJoint(*this); }
void Joint::onEnable() { PhysicsScene::addJoint(*this); }
void Joint::onDisable() { PhysicsScene::removeJoint(*this); }

void Joint::setConnectedBody(PhysicsBody* body) {
    // Read before removeJoint, which clears live_. A joint that is not live just stores the body.
    bool live = live_;
    PhysicsScene::removeJoint(*this);
    connectedBody_ = body;
    if (live) PhysicsScene::addJoint(*this);
}

}  // namespace mb

using mb::FixedJoint;
using mb::Joint;
MB_REGISTER(Joint) {
    c.property("connectedBody", [](const Joint& self) { return mb::Ref<mb::PhysicsBody>(self.connectedBody()); },
               [](Joint& self, const mb::Ref<mb::PhysicsBody>& body) { self.setConnectedBody(body.get()); });
}
MB_REGISTER(FixedJoint) {}
