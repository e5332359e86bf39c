/*
 * Puts debris in the place of a dead droid and then burns it away. SetTarget copies the droid's
 * pose and motion onto this object, switches the droid off and this object on. The sequence begun
 * by start then dissolves the material, strips the physics, fades what is left and removes or
 * deactivates the object. Both share _rigidbody, which SetTarget looks up when the scene has not
 * set it and Burn later releases from its kinematic state.
 */
#include "combat/droids/droid_destroyer.h"

#include <functional>

#include "platform/game.h"

using namespace mb;

namespace {

// The object and its descendants, inactive ones included, root first, depth first.
void listing(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto& c : o->children()) listing(c.get(), out);
}

std::vector<MeshRenderer*> renderersOf(GameObject& o) { return o.getComponentsInChildren<MeshRenderer>(true); }

}  // namespace

void DroidDestroyer::AlignToTransform(const GameObject* target, GameObject* ragdoll) {
    if (!target || !ragdoll) return;
    std::vector<GameObject*> from, to;
    listing(const_cast<GameObject*>(target), from);
    listing(ragdoll, to);
    // The listing puts parents before children, so a child's world pose is written after its
    // parent's and no later parent move drags it out of place.
    for (GameObject* part : to) {
        for (GameObject* original : from) {
            if (original->name != part->name) continue;
            part->setPosition(original->position());
            part->setRotation(original->rotation());
            break;
        }
    }
}

void DroidDestroyer::SetTarget(GameObject* target) {
    GameObject& self = *gameObject();
    // The debris is off while it is posed and given its motion, and comes on only after the droid
    // has gone off, so from here the two are not active together.
    self.setActive(false);
    AlignToTransform(target, &self);
    if (!_rigidbody) _rigidbody = getComponent<PhysicsBody>();
    PhysicsBody* droidBody = target ? target->getComponent<PhysicsBody>() : nullptr;
    const bool bothBodies = _rigidbody && droidBody;
    if (bothBodies) {
        _rigidbody->setVelocity(droidBody->velocity());
        // With addTorque the spin comes from the random torque below instead of from the droid.
        if (!addTorque) _rigidbody->setAngularVelocity(droidBody->angularVelocity());
    }
    if (target) target->setActive(false);
    self.setActive(true);
    // A body takes torques only once it is in the world.
    if (bothBodies && addTorque) _rigidbody->addRelativeTorque(Random::onUnitSphere() * torqueScale, mode);
}

void DroidDestroyer::start() { startSequence(Burn()); }

Sequence DroidDestroyer::Burn() {
    co_await wait(1);
    GameObject& self = *gameObject();
    if (_rigidbody) _rigidbody->setKinematic(false);
    std::vector<MeshRenderer*> renderers = renderersOf(self);
    if (!renderers.empty() && renderers.front()->sharedMaterial()) {
        // All renderers share one instance of the first one's material, so a single write to
        // _BurnLevel burns the whole model and the original material stays unchanged.
        material = renderers.front()->sharedMaterial()->instantiate();
        for (MeshRenderer* r : renderers) r->setSharedMaterial(material);
    }
    setActive(effect, true);
    // Without a material the level counts as 1, which skips the loop and its use of the null
    // pointer. From 0, a destructionSpeed of 0.5 takes about 2 seconds.
    float b = material ? material->getFloat("_BurnLevel") : 1;
    while (b < 1) {
        b += Time::deltaTime() * destructionSpeed;
        material->setFloat("_BurnLevel", b);
        co_await nextFrame();
    }

    for (auto& part : partsToDestroy) setActive(part, false);
    for (auto& fx : burnEffects) setActive(fx, true);
    std::shared_ptr<Material> fade = burnMaterial ? burnMaterial->instantiate() : nullptr;
    if (fade)
        for (MeshRenderer* r : renderersOf(self)) r->setSharedMaterial(fade);
    // The debris freezes where it lies: joints first, then bodies, then colliders.
    for (Joint* j : self.getComponentsInChildren<Joint>(true)) World::destroy(j);
    for (PhysicsBody* body : self.getComponentsInChildren<PhysicsBody>(true)) World::destroy(body);
    for (Collider* c : self.getComponentsInChildren<Collider>(true)) World::destroy(c);

    // Without a fade material the value is 0 and the loop is skipped; from 1, at 0.25 per second,
    // the fade takes about 4 seconds.
    float v = fade ? fade->getFloat("_Visibility") : 0;
    while (v > 0) {
        v -= 0.25f * Time::deltaTime();
        fade->setFloat("_Visibility", v);
        co_await nextFrame();
    }
    co_await wait(1);
    if (deactivateOnly)
        self.setActive(false);
    else
        World::destroy(&self);
}

void DroidDestroyer::onTriggerExit(Collider& other) {
    if (other.gameObject()->compareTag("Player")) World::destroy(gameObject());
}

MB_REGISTER(DroidDestroyer) {
    c.field("_rigidbody", &DroidDestroyer::_rigidbody);
    c.field("effect", &DroidDestroyer::effect);
    c.field("partsToDestroy", &DroidDestroyer::partsToDestroy);
    c.field("burnEffects", &DroidDestroyer::burnEffects);
    c.field("deactivateOnly", &DroidDestroyer::deactivateOnly);
    c.field("destructionDelay", &DroidDestroyer::destructionDelay);
    c.field("destructionSpeed", &DroidDestroyer::destructionSpeed);
    c.field("addTorque", &DroidDestroyer::addTorque);
    c.field("torqueScale", &DroidDestroyer::torqueScale);
    c.field("mode", &DroidDestroyer::mode);
    c.field("burnMaterial", &DroidDestroyer::burnMaterial);
    c.property("material", [](const DroidDestroyer& d) { return d.material; });
}
