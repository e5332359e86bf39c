#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/core/class_builder.h"
#include "platform/core/exception_place.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_scene.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

struct Followed {
    GameObject* object = nullptr;  // null: free (or to be freed once off the list of changes)
    PhysicsBody* body = nullptr;   // live on it
    std::vector<Collider*> colliders;
    bool queued = false;  // on the list of changes
};

struct State {
    std::unique_ptr<PhysicsWorld> world;
    // The last scene's world, emptied: the next scene takes it rather than making one (a new
    // world allocates and clears Bullet's pools and tables every time).
    std::unique_ptr<PhysicsWorld> spare;
    std::vector<Collider*> colliders;  // by id - 1
    std::vector<PhysicsBody*> bodies;  // by id - 1
    // In the order they went live; a removal leaves a hole until the end of the step, so that
    // callbacks may switch things on and off while a pass runs.
    std::vector<Collider*> liveColliders;
    std::vector<PhysicsBody*> liveBodies;
    std::size_t holes = 0;
    std::vector<Joint*> joints;  // live, holding or waiting for their bodies
    // Colliders whose body went away: they look for another before the next step.
    std::vector<Ref<Collider>> orphans;

    // The objects bodies and colliders sit on, by their follow mark - 1: the step looks at those
    // heard of since the last one (moved, reparented, relayered), and at no other.
    std::vector<Followed> followed;
    std::vector<std::uint32_t> freeMarks;
    std::vector<std::uint32_t> changed, changing;  // marks heard of; the list being worked through
    std::vector<PhysicsBody*> changedBodies;
    std::vector<Collider*> changedColliders;
    // A body's object being put where physics has it: physics need not hear of it.
    const GameObject* writingBack = nullptr;

    // Kept across scenes.
    std::uint32_t ignored[kLayerCount] = {};  // bit b of ignored[a]: layers a and b pass through
    Vec3 gravity{0, -9.81f, 0};
};

State& state() {
    static State s;
    return s;
}

// Exact: a pose read back from the object is compared with the one read back last time.
bool same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

template <class T>
void putById(std::vector<T*>& list, std::uint32_t id, T* item) {
    if (list.size() < id) list.resize(id, nullptr);
    list[id - 1] = item;
}

template <class T>
T* byId(const std::vector<T*>& list, std::uint32_t id) {
    return id && id <= list.size() ? list[id - 1] : nullptr;
}

bool validLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

void heard(GameObject& o) {
    State& s = state();
    if (&o == s.writingBack) return;
    Followed& f = s.followed[o.followMark() - 1];
    if (f.queued) return;
    f.queued = true;
    s.changed.push_back(o.followMark());
}

// In place before the first scene loads; a scene without colliders never makes a world.
const bool hooked = [] {
    Lifecycle::addPhysicsStep(&PhysicsScene::step);
    Lifecycle::addSceneTeardown(&PhysicsScene::reset);
    GameObject::setFollowHook(&heard);
    return true;
}();

Followed& follow(GameObject& o) {
    State& s = state();
    if (std::uint32_t mark = o.followMark()) return s.followed[mark - 1];
    std::uint32_t mark;
    if (!s.freeMarks.empty()) {
        mark = s.freeMarks.back();
        s.freeMarks.pop_back();
    } else {
        s.followed.emplace_back();
        mark = std::uint32_t(s.followed.size());
    }
    Followed& f = s.followed[mark - 1];
    f.object = &o;
    o.setFollowMark(mark);
    return f;
}

// Once nothing physical is left on the object, physics stops following it.
void unfollowIfBare(GameObject& o) {
    State& s = state();
    std::uint32_t mark = o.followMark();
    if (!mark) return;
    Followed& f = s.followed[mark - 1];
    if (f.body || !f.colliders.empty()) return;
    o.setFollowMark(0);
    f.object = nullptr;
    if (!f.queued) s.freeMarks.push_back(mark);
}

}  // namespace

// --- the scene's world ---

PhysicsWorld& PhysicsScene::world() {
    State& s = state();
    if (!s.world) {
        s.world = s.spare ? std::move(s.spare) : std::make_unique<PhysicsWorld>();
        s.world->setGravity(s.gravity);
        for (int a = 0; a < kLayerCount; ++a)
            for (int b = a; b < kLayerCount; ++b)
                if ((s.ignored[a] >> b) & 1u) s.world->setLayerCollision(a, b, false);
    }
    return *s.world;
}

PhysicsWorld* PhysicsScene::existing() { return state().world.get(); }

Collider* PhysicsScene::collider(ColliderId id) { return byId(state().colliders, id); }
PhysicsBody* PhysicsScene::body(BodyId id) { return byId(state().bodies, id); }

void PhysicsScene::reset() {
    State& s = state();
    for (Collider* c : s.colliders)
        if (c) {
            c->id_ = 0;
            c->body_ = nullptr;
            c->slot_ = -1;
        }
    for (PhysicsBody* b : s.bodies)
        if (b) {
            b->id_ = 0;
            b->slot_ = -1;
            b->attached_.clear();
        }
    for (Joint* j : s.joints) {
        j->id_ = 0;
        j->live_ = false;
    }
    s.joints.clear();
    s.colliders.clear();
    s.bodies.clear();
    s.liveColliders.clear();
    s.liveBodies.clear();
    s.holes = 0;
    s.orphans.clear();
    for (Followed& f : s.followed)
        if (f.object) f.object->setFollowMark(0);
    s.followed.clear();
    s.freeMarks.clear();
    s.changed.clear();
    if (s.world) {
        s.world->clear();
        s.spare = std::move(s.world);
    }
}

// --- colliders ---

namespace {
// The collider's frame in its body's frame (the body's object, unscaled).
void poseInBody(const GameObject& collider, const GameObject& body, Vec3& position, Quat& rotation) {
    if (&collider == &body) {
        position = {};
        rotation = Quat::identity();
        return;
    }
    Quat toBody = body.rotation().inverse();
    position = toBody * (collider.position() - body.position());
    rotation = (toBody * collider.rotation()).normalized();
}
}  // namespace

PhysicsBody* PhysicsScene::nearestBody(const Collider& c) {
    for (GameObject* o = c.gameObject(); o; o = o->parent())
        for (auto& component : o->components())
            if (auto* b = dynamic_cast<PhysicsBody*>(component.get()); b && b->id_) return b;
    return nullptr;
}

void PhysicsScene::addCollider(Collider& c) {
    if (c.id_) return;
    State& s = state();
    PhysicsWorld& w = world();
    GameObject& o = *c.gameObject();
    c.lastParent_ = o.parent();
    c.lastLayer_ = o.layer();
    if (c.character_) {
        auto& character = static_cast<CharacterController&>(c);
        c.lastPosition_ = o.position();
        c.id_ = w.addCharacter(character.describeCharacter(), c.lastPosition_);
    } else if (PhysicsBody* b = nearestBody(c)) {
        poseInBody(o, *b->gameObject(), c.lastPosition_, c.lastRotation_);
        c.id_ = w.addCollider(c.describe(), c.lastPosition_, c.lastRotation_, b->id_);
        c.body_ = b;
        b->attached_.push_back(&c);
    } else {
        c.lastPosition_ = o.position();
        c.lastRotation_ = o.rotation();
        c.id_ = w.addCollider(c.describe(), c.lastPosition_, c.lastRotation_);
    }
    putById(s.colliders, c.id_, &c);
    c.slot_ = int(s.liveColliders.size());
    s.liveColliders.push_back(&c);
    follow(o).colliders.push_back(&c);
}

void PhysicsScene::removeCollider(Collider& c) {
    if (!c.id_) return;
    State& s = state();
    if (s.world) s.world->removeCollider(c.id_);
    putById<Collider>(s.colliders, c.id_, nullptr);
    if (c.body_) std::erase(c.body_->attached_, &c);
    if (c.slot_ >= 0) {
        s.liveColliders[std::size_t(c.slot_)] = nullptr;
        ++s.holes;
    }
    c.body_ = nullptr;
    c.slot_ = -1;
    c.id_ = 0;
    GameObject& o = *c.gameObject();
    if (std::uint32_t mark = o.followMark()) {
        std::erase(s.followed[mark - 1].colliders, &c);
        unfollowIfBare(o);
    }
}

void PhysicsScene::reshapeCollider(Collider& c) {
    if (!c.id_ || !existing()) return;
    if (c.character_)
        world().setCharacterDesc(c.id_, static_cast<CharacterController&>(c).describeCharacter());
    else
        world().setColliderShape(c.id_, c.describe());
}

void PhysicsScene::attach(Collider& c, PhysicsBody& b) {
    poseInBody(*c.gameObject(), *b.gameObject(), c.lastPosition_, c.lastRotation_);
    world().attachCollider(c.id_, b.id_, c.lastPosition_, c.lastRotation_);
    if (c.body_) std::erase(c.body_->attached_, &c);
    c.body_ = &b;
    b.attached_.push_back(&c);
}

void PhysicsScene::detach(Collider& c) {
    PhysicsWorld& w = world();
    if (c.body_) {
        w.detachCollider(c.id_);
        std::erase(c.body_->attached_, &c);
        c.body_ = nullptr;
    }
    GameObject& o = *c.gameObject();
    c.lastPosition_ = o.position();
    c.lastRotation_ = o.rotation();
    w.setColliderPose(c.id_, c.lastPosition_, c.lastRotation_);
}

// Finds the collider's body again after its place in the hierarchy or its body changed.
void PhysicsScene::resolve(Collider& c) {
    if (c.character_) return;
    PhysicsBody* wanted = nearestBody(c);
    if (wanted == c.body_) return;
    if (wanted)
        attach(c, *wanted);
    else
        detach(c);
}

// --- bodies ---

void PhysicsScene::addBody(PhysicsBody& b) {
    if (b.id_) return;
    State& s = state();
    PhysicsWorld& w = world();
    GameObject& o = *b.gameObject();
    b.lastPosition_ = o.position();
    b.lastRotation_ = o.rotation();
    b.id_ = w.addBody(b.desc_, b.lastPosition_, b.lastRotation_);
    b.awake_ = true;
    putById(s.bodies, b.id_, &b);
    b.slot_ = int(s.liveBodies.size());
    s.liveBodies.push_back(&b);
    follow(o).body = &b;
    // Live colliders below that have no nearer body now move with this one.
    for (Collider* c : o.getComponentsInChildren<Collider>())
        if (c->id_ && !c->character_ && c->body_ != &b && nearestBody(*c) == &b) attach(*c, b);
    if (b.velocity_.sqrMagnitude() > 0) w.setVelocity(b.id_, b.velocity_);
    if (b.angularVelocity_.sqrMagnitude() > 0) w.setAngularVelocity(b.id_, b.angularVelocity_);
    b.velocity_ = b.angularVelocity_ = {};
}

void PhysicsScene::removeBody(PhysicsBody& b) {
    if (!b.id_) return;
    State& s = state();
    // Its colliders stay where they are, as static ones, until they find another body.
    if (s.world) s.world->removeBody(b.id_);
    for (Collider* c : b.attached_) {
        c->body_ = nullptr;
        s.orphans.emplace_back(c);
    }
    b.attached_.clear();
    // Its joints went with it.
    for (Joint* j : s.joints)
        if (j->id_ && !(s.world && s.world->hasJoint(j->id_))) j->id_ = 0;
    putById<PhysicsBody>(s.bodies, b.id_, nullptr);
    if (b.slot_ >= 0) {
        s.liveBodies[std::size_t(b.slot_)] = nullptr;
        ++s.holes;
    }
    b.slot_ = -1;
    b.id_ = 0;
    GameObject& o = *b.gameObject();
    if (std::uint32_t mark = o.followMark()) {
        Followed& f = s.followed[mark - 1];
        if (f.body == &b) f.body = nullptr;
        unfollowIfBare(o);
    }
}

// --- joints ---

void PhysicsScene::addJoint(Joint& j) {
    if (j.live_) return;
    j.live_ = true;
    state().joints.push_back(&j);
    hold(j);
}

void PhysicsScene::removeJoint(Joint& j) {
    if (!j.live_) return;
    j.live_ = false;
    std::erase(state().joints, &j);
    if (PhysicsWorld* w = existing(); w && j.id_) w->removeJoint(j.id_);
    j.id_ = 0;
}

// Takes hold when both bodies are in physics; otherwise waits for them (checked every step).
void PhysicsScene::hold(Joint& j) {
    if (j.id_) return;
    PhysicsBody* own = j.getComponent<PhysicsBody>();
    PhysicsBody* other = j.connectedBody_.get();
    if (!own || !own->id_ || (j.connectedBody_.slot() && (!other || !other->id_)) || own == other) return;
    j.id_ = world().addFixedJoint(own->id_, other ? other->id_ : 0);
}

// --- characters ---

std::uint32_t PhysicsScene::moveCharacter(CharacterController& cc, Vec3 motion) {
    GameObject& o = *cc.gameObject();
    Vec3 start = o.position();
    if (!cc.id_ || !existing()) {
        o.setPosition(start + motion);
        cc.flags_ = kCollidedNone;
        cc.grounded_ = false;
    } else {
        PhysicsWorld& w = world();
        if (!same(start, cc.lastPosition_)) w.setCharacterPosition(cc.id_, start);
        cc.flags_ = w.moveCharacter(cc.id_, motion);
        o.setPosition(w.characterPosition(cc.id_));
        cc.lastPosition_ = o.position();
        cc.grounded_ = w.characterGrounded(cc.id_);
    }
    float dt = Time::deltaTime();
    cc.velocity_ = dt > 0 ? (o.position() - start) / dt : Vec3{};
    return cc.flags_;
}

// --- the step ---

void PhysicsScene::syncTransforms() {
    State& s = state();
    if (!s.world) return;
    PhysicsWorld& w = *s.world;

    auto orphans = std::move(s.orphans);
    s.orphans.clear();
    for (auto& ref : orphans)
        if (Collider* c = ref.get(); c && c->id_) resolve(*c);
    for (std::size_t i = 0; i < s.joints.size(); ++i) hold(*s.joints[i]);

    // What was heard of, in the order bodies and colliders went live (as every step looked at
    // all of them once): few are sorted, many are picked out of the live lists.
    s.changing.swap(s.changed);
    s.changedBodies.clear();
    s.changedColliders.clear();
    for (std::uint32_t mark : s.changing) {
        Followed& f = s.followed[mark - 1];
        f.queued = false;
        if (!f.object) {
            s.freeMarks.push_back(mark);
            continue;
        }
        // Read now, so that the next change is heard of again.
        f.object->position();
        if (PhysicsBody* b = f.body; b && !b->changed_) {
            b->changed_ = true;
            s.changedBodies.push_back(b);
        }
        for (Collider* c : f.colliders)
            if (!c->changed_) {
                c->changed_ = true;
                s.changedColliders.push_back(c);
            }
    }
    s.changing.clear();
    // A few are sorted; many are picked out of the live list (holes included).
    auto inLiveOrder = [](auto& items, const auto& live) {
        if (items.size() < 2) return;
        if (items.size() * 16 < live.size()) {
            std::sort(items.begin(), items.end(), [](const auto* a, const auto* b) { return a->slot_ < b->slot_; });
            return;
        }
        items.clear();
        for (auto* t : live)
            if (t && t->changed_) items.push_back(t);
    };
    inLiveOrder(s.changedBodies, s.liveBodies);
    inLiveOrder(s.changedColliders, s.liveColliders);

    for (PhysicsBody* b : s.changedBodies) {
        b->changed_ = false;
        GameObject& o = *b->gameObject();
        Vec3 p = o.position();
        Quat q = o.rotation();
        if (same(p, b->lastPosition_) && same(q, b->lastRotation_)) continue;
        if (b->desc_.isKinematic)
            w.movePose(b->id_, p, q);
        else
            w.setPose(b->id_, p, q);
        b->lastPosition_ = p;
        b->lastRotation_ = q;
    }

    for (std::size_t i = 0; i < s.changedColliders.size(); ++i) {
        Collider* c = s.changedColliders[i];
        c->changed_ = false;
        if (!c->id_) continue;  // removed by a collider before it (a new parent's body)
        GameObject& o = *c->gameObject();
        if (o.parent() != c->lastParent_) {
            c->lastParent_ = o.parent();
            resolve(*c);
        }
        if (o.layer() != c->lastLayer_) {
            c->lastLayer_ = o.layer();
            reshapeCollider(*c);
        }
        if (c->character_) {
            Vec3 p = o.position();
            if (!same(p, c->lastPosition_)) {
                w.setCharacterPosition(c->id_, p);
                c->lastPosition_ = p;
            }
            continue;
        }
        // On its body's own object it moves with the body.
        if (c->body_ && c->body_->gameObject() == &o) continue;
        Vec3 p;
        Quat q;
        if (c->body_) {
            poseInBody(o, *c->body_->gameObject(), p, q);
        } else {
            p = o.position();
            q = o.rotation();
        }
        if (same(p, c->lastPosition_) && same(q, c->lastRotation_)) continue;
        w.setColliderPose(c->id_, p, q);
        c->lastPosition_ = p;
        c->lastRotation_ = q;
    }
}

void PhysicsScene::writePose(PhysicsBody& b) {
    PhysicsWorld& w = *state().world;
    GameObject& o = *b.gameObject();
    // Its colliders move with it in physics already; what sits below it is still heard of.
    state().writingBack = &o;
    o.setPosition(w.position(b.id_));
    o.setRotation(w.rotation(b.id_));
    state().writingBack = nullptr;
    b.lastPosition_ = o.position();
    b.lastRotation_ = o.rotation();
}

void PhysicsScene::syncAfterStep() {
    State& s = state();
    PhysicsWorld& w = *s.world;
    bool movedParents = false;
    for (std::size_t i = 0; i < s.liveBodies.size(); ++i) {
        PhysicsBody* b = s.liveBodies[i];
        if (!b || b->desc_.isKinematic) continue;
        // A body that fell asleep during this step still moved in it.
        bool asleep = w.isSleeping(b->id_);
        if (asleep && !b->awake_) continue;
        b->awake_ = !asleep;
        writePose(*b);
        movedParents |= b->gameObject()->childCount() > 0;
    }
    // A body below a moved one was carried along with its parent's transform: put it back
    // where physics has it.
    if (!movedParents) return;
    for (std::size_t i = 0; i < s.liveBodies.size(); ++i) {
        PhysicsBody* b = s.liveBodies[i];
        if (!b || b->desc_.isKinematic || !b->gameObject()->parent()) continue;
        GameObject& o = *b->gameObject();
        if (!same(o.position(), b->lastPosition_) || !same(o.rotation(), b->lastRotation_)) writePose(*b);
    }
}

void PhysicsScene::deliver(const ContactEvent& e) {
    Collider* a = collider(e.a);
    Collider* b = collider(e.b);
    if (!a || !b) return;
    Ref<Collider> refA(a), refB(b);

    // Both the collider's own object and its body's object hear of it.
    auto tell = [](Collider& self, const char* callName, auto&& call) {
        GameObject* own = self.gameObject();
        GameObject* bodyObject = self.body_ ? self.body_->gameObject() : nullptr;
        for (GameObject* o : {own, bodyObject == own ? nullptr : bodyObject}) {
            if (!o) continue;
            Ref<GameObject> alive(o);
            for (std::size_t i = 0; alive && i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                if (!c->isActiveAndEnabled()) continue;
                try {
                    call(*c);
                } catch (...) {
                    ExceptionPlace::note(*c, callName);
                    throw;
                }
            }
        }
    };
    auto trigger = [&](Ref<Collider>& self, Ref<Collider>& other, bool enter) {
        if (!self || !other) return;
        tell(*self, enter ? "OnTriggerEnter" : "OnTriggerExit", [&](Component& c) {
            if (!other) return;
            if (enter)
                c.onTriggerEnter(*other);
            else
                c.onTriggerExit(*other);
        });
    };
    auto collision = [&](Ref<Collider>& self, Ref<Collider>& other, bool selfIsA, bool enter) {
        if (!self || !other) return;
        Collision info;
        info.collider = other.get();
        info.gameObject = other->gameObject();
        info.body = other->body_;
        // Events carry a's velocity minus b's and a normal pointing from b towards a.
        info.relativeVelocity = selfIsA ? -e.relativeVelocity : e.relativeVelocity;
        info.contacts.push_back({e.point, selfIsA ? e.normal : -e.normal, self.get(), other.get()});
        tell(*self, enter ? "OnCollisionEnter" : "OnCollisionExit", [&](Component& c) {
            if (enter)
                c.onCollisionEnter(info);
            else
                c.onCollisionExit(info);
        });
    };

    switch (e.kind) {
    case ContactKind::TriggerEnter:
        trigger(refA, refB, true);
        trigger(refB, refA, true);
        break;
    case ContactKind::TriggerExit:
        trigger(refA, refB, false);
        trigger(refB, refA, false);
        break;
    case ContactKind::CollisionEnter:
        collision(refA, refB, true, true);
        collision(refB, refA, false, true);
        break;
    case ContactKind::CollisionExit:
        collision(refA, refB, true, false);
        collision(refB, refA, false, false);
        break;
    }
}

void PhysicsScene::compact() {
    State& s = state();
    if (!s.holes) return;
    std::size_t out = 0;
    for (Collider* c : s.liveColliders)
        if (c) {
            c->slot_ = int(out);
            s.liveColliders[out++] = c;
        }
    s.liveColliders.resize(out);
    out = 0;
    for (PhysicsBody* b : s.liveBodies)
        if (b) {
            b->slot_ = int(out);
            s.liveBodies[out++] = b;
        }
    s.liveBodies.resize(out);
    s.holes = 0;
}

void PhysicsScene::step(float dt) {
    State& s = state();
    if (!s.world) return;  // nothing physical in this scene yet
    syncTransforms();
    s.world->step(dt);
    syncAfterStep();
    // Callbacks may step nothing but may change anything: work from a copy (kept from step to
    // step, so that a step with contacts makes nothing new).
    static std::vector<ContactEvent> events;
    events.assign(s.world->events().begin(), s.world->events().end());
    for (const ContactEvent& e : events) {
        if (!s.world) break;  // torn down by a callback
        deliver(e);
    }
    compact();
}

// --- queries ---

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}

GameObject* RaycastHit::transform() const {
    if (PhysicsBody* b = body.get()) return b->gameObject();
    return gameObject();
}

namespace {
RaycastHit toHit(const PhysicsHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    Collider* c = PhysicsScene::collider(h.collider);
    out.collider = c;
    out.body = c ? c->attachedBody() : nullptr;
    return out;
}
}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    return raycast(origin, direction, hit, maxDistance, layerMask, queriesHitTriggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      bool hitTriggers) {
    PhysicsWorld* w = PhysicsScene::existing();
    PhysicsHit h;
    if (!w || !w->raycast(origin, direction, h, maxDistance, layerMask, hitTriggers)) return false;
    hit = toHit(h);
    return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask) {
    PhysicsWorld* w = PhysicsScene::existing();
    PhysicsHit h;
    return w && w->raycast(origin, direction, h, maxDistance, layerMask, queriesHitTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> out;
    PhysicsWorld* w = PhysicsScene::existing();
    if (!w) return out;
    for (const PhysicsHit& h : w->raycastAll(origin, direction, maxDistance, layerMask, queriesHitTriggers))
        out.push_back(toHit(h));
    return out;
}

bool Physics::linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask) {
    return raycast(from, to - from, hit, distance(from, to), layerMask);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask) {
    std::vector<Collider*> out;
    PhysicsWorld* w = PhysicsScene::existing();
    if (!w) return out;
    for (ColliderId id : w->overlapSphere(center, radius, layerMask, queriesHitTriggers))
        if (Collider* c = PhysicsScene::collider(id)) out.push_back(c);
    return out;
}

bool Physics::checkSphere(Vec3 center, float radius, std::uint32_t layerMask) {
    PhysicsWorld* w = PhysicsScene::existing();
    return w && w->checkSphere(center, radius, layerMask, queriesHitTriggers);
}

bool Physics::playerInSphere(Vec3 center, float radius) {
    PhysicsWorld* w = PhysicsScene::existing();
    if (!w) return false;
    for (ColliderId id : w->overlapSphere(center, radius, kAllLayers, true))
        if (Collider* c = PhysicsScene::collider(id); c && c->gameObject()->compareTag("Player")) return true;
    return false;
}

// --- settings ---

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!validLayer(a) || !validLayer(b)) return;
    State& s = state();
    if (ignore) {
        s.ignored[a] |= 1u << b;
        s.ignored[b] |= 1u << a;
    } else {
        s.ignored[a] &= ~(1u << b);
        s.ignored[b] &= ~(1u << a);
    }
    if (s.world) s.world->setLayerCollision(a, b, !ignore);
}

void Physics::syncTransforms() { PhysicsScene::syncTransforms(); }

bool Physics::getIgnoreLayerCollision(int a, int b) {
    return validLayer(a) && validLayer(b) && ((state().ignored[a] >> b) & 1u);
}

Vec3 Physics::gravity() { return state().gravity; }

void Physics::setGravity(Vec3 g) {
    state().gravity = g;
    if (PhysicsWorld* w = PhysicsScene::existing()) w->setGravity(g);
}

MB_REGISTER(Physics) {
    c.staticProperty("gravity", &Physics::gravity, &Physics::setGravity);
    c.staticField("queriesHitTriggers", &Physics::queriesHitTriggers);
}

}  // namespace mb
