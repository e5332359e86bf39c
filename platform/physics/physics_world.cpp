#include "platform/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/base/log.h"
#include "platform/physics/character_mover.h"

namespace mb {
namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(Quat q) {
    btQuaternion r(q.x, q.y, q.z, q.w);
    btScalar len = r.length();
    return len > 1e-6f ? r / len : btQuaternion::getIdentity();
}
Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform bt(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

// Very long rays lose all precision in single floats; nothing in a level is this far away.
constexpr float kLongestRay = 20000.0f;
// Sleep sooner than Bullet's defaults would, later than a jittery pile would like.
constexpr float kSleepLinear = 0.25f;
constexpr float kSleepAngular = 0.25f;

}  // namespace

struct BodyRec;
struct ColliderRec;

// A Bullet object in the bookkeeping of touches: a collider's own object or a body's.
using ObjectKey = std::uint32_t;

// What the broad phase, the narrow phase and the queries need to know about a Bullet object.
struct ObjInfo {
    BodyRec* body = nullptr;          // set on a body's own object
    ColliderRec* collider = nullptr;  // set on a collider's own object
    std::uint32_t layerBits = 0;      // layers of its solid shapes (of its own shape if a trigger)
    std::uint32_t collideBits = 0;    // layers those may collide with
    std::uint32_t owner = 0;          // shared by everything moving with one body or character
    bool trigger = false;
    bool movable = false;             // a body (of any kind) or a character
    bool dynamic = false;             // a body driven by the simulation
    PhysicsWorld::Impl* world = nullptr;
    ObjectKey key = 0;
    std::uint32_t changedAt = 0;  // a body's last step awake, or last change by code (see CharacterRec)
    // The box it has in the broad phase when it moves (see placeInBroadphase), and where its
    // own box was centred when last placed.
    bool boxed = false;
    btVector3 boxMin, boxMax, lastCentre;
};

struct MeshEntry {
    std::shared_ptr<const TriangleMesh> source;
    TriangleMesh clean;  // only the triangles whose indices are valid
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    Vec3 localMin, localMax;
    int users = 0;
};

struct CharacterRec {
    CharacterDesc desc;
    Vec3 position;
    bool grounded = false;
    std::uint32_t flags = 0;
    Vec3 moved;     // since the last step
    Vec3 velocity;  // over the last step
    // A character that stood (asked for a move from where it was, it went nowhere) and is asked
    // the same again in the next step stands on without looking, while nothing it could meet
    // changed (see standsOn): the robot waiting on the ground costs no sweeps.
    bool stood = false;
    Vec3 stoodMotion;
    std::uint32_t stoodStep = 0, stoodChanges = 0;
    std::uint32_t disturbedAt = 0;    // the last step something awake or new shared a pair with it
    std::vector<ObjectKey> sleepers;  // the sleeping bodies it shared a pair with in the last step
};

struct ColliderRec {
    ColliderId id = 0;
    ColliderDesc desc;
    bool enabled = true;
    BodyId body = 0;
    btTransform pose;  // of the collider's frame: world when static, body-object-local when attached
    std::unique_ptr<btCollisionShape> shape;
    MeshEntry* mesh = nullptr;
    std::unique_ptr<btCollisionObject> object;  // static solids, triggers and characters
    bool inWorld = false;
    bool movedSinceStep = false;  // a trigger riding on a body: looked at in the next step
    int childIndex = -1;  // in the body's compound, for attached solids
    BodyRec* ridingOn = nullptr;  // the body whose steps move its own object, while in the world
    std::unique_ptr<CharacterRec> character;
    ObjInfo info;
    const PhysicsWorld::Impl* world = nullptr;

    btTransform shapeOffset() const { return btTransform(btQuaternion::getIdentity(), bt(desc.center)); }
    bool solidChild() const { return body && enabled && !desc.isTrigger; }
};

struct BodyRec {
    BodyId id = 0;
    BodyDesc desc;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderRec*> children;  // compound child index -> collider
    std::vector<ColliderId> attached;    // every attached collider, by id
    btVector3 com{0, 0, 0};              // centre of mass in the object's frame
    btVector3 inertia{1, 1, 1};
    btVector3 velocityBefore{0, 0, 0};
    int riding = 0;  // attached colliders with an object of their own in the world (triggers)
    ObjInfo info;

    btTransform objectPose() const {
        return rigid->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -com);
    }
    btTransform bodyPoseFor(const btTransform& objectPose) const {
        return objectPose * btTransform(btQuaternion::getIdentity(), com);
    }
};

struct JointRec {
    JointId id = 0;
    BodyId a = 0, b = 0;
    std::unique_ptr<btFixedConstraint> constraint;
};

// One pair of touching colliders after a step.
struct Touch {
    ColliderId a = 0, b = 0;
    BodyId bodyA = 0, bodyB = 0;
    bool trigger = false;
    int manifold = 0;  // Bullet's order of the pair's manifolds, which is deterministic
    ObjectKey objectA = 0, objectB = 0;  // the Bullet objects of the manifold, in its order
    Vec3 point, normal, relativeVelocity;
};

ObjectKey keyOf(const ColliderRec& c);
ObjectKey keyOf(const BodyRec& b);

namespace {

bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b);
// A character's surroundings changed: its next move looks again.
void disturb(const ObjInfo& character);

// The radius of a ball around the shape's centre that stays inside it: a body that moves further
// than this in one step is swept (see DynamicsWorld).
float innerRadius(const ColliderRec& c) {
    const ColliderDesc& d = c.desc;
    switch (d.kind) {
        case ShapeKind::Box: return 0.5f * std::min({std::fabs(d.size.x), std::fabs(d.size.y), std::fabs(d.size.z)});
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: return std::fabs(d.radius);
        case ShapeKind::Mesh: {
            // A hull: half its thinnest extent, as its faces may come closer to the centre than
            // its box does.
            btVector3 lo, hi;
            c.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            return 0.5f * half[half.minAxis()];
        }
    }
    return 0;
}

// Puts a moving object's box into the broad phase. Bullet's broad phase checks a box against
// everything it may overlap whenever the box changes, and a trigger sphere of a hundred metres
// overlaps a great deal: so the box given to it is kept larger than the object, by a margin
// and stretched along the way the object went, and is placed again only once the object's own
// box leaves it. Pairs then start a little early and end a little late; contacts still come
// from the narrow phase, which looks at the shapes themselves.
void placeInBroadphase(btCollisionWorld& world, btCollisionObject* o) {
    auto* info = static_cast<ObjInfo*>(o->getUserPointer());
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (!info || (hi - lo).length2() >= 1e12f) {
        // Query objects, and boxes too large for single floats (Bullet takes those out).
        world.updateSingleAabb(o);
        if (info) info->boxed = false;
        return;
    }
    btVector3 centre = (lo + hi) * 0.5f;
    btVector3 motion = info->boxed ? centre - info->lastCentre : btVector3(0, 0, 0);
    info->lastCentre = centre;
    if (info->boxed && lo.x() >= info->boxMin.x() && lo.y() >= info->boxMin.y() && lo.z() >= info->boxMin.z() &&
        hi.x() <= info->boxMax.x() && hi.y() <= info->boxMax.y() && hi.z() <= info->boxMax.z()) {
        // Given again as it is: Bullet then leaves the box where it is, without looking for
        // pairs, and keeps it among the moving ones. A box left alone for two steps goes to
        // the tree of resting things, which is then rebuilt bit by bit for a hundred steps,
        // and comes back, looking for pairs against both trees, when it moves again.
        world.getBroadphase()->setAabb(o->getBroadphaseHandle(), info->boxMin, info->boxMax, world.getDispatcher());
        return;
    }
    btVector3 half = (hi - lo) * 0.5f;
    btScalar margin = std::clamp(0.1f * half[half.maxAxis()], 0.05f, 1.0f);
    btVector3 grow(margin, margin, margin);
    lo -= grow;
    hi += grow;
    // Three more moves like the last one stay inside.
    btVector3 ahead = motion * 3.0f;
    lo.setMin(lo + ahead);
    hi.setMax(hi + ahead);
    info->boxMin = lo;
    info->boxMax = hi;
    info->boxed = true;
    world.getBroadphase()->setAabb(o->getBroadphaseHandle(), lo, hi, world.getDispatcher());
}

// Bullet's world, except that a step looks for moved boxes among the bodies and characters
// alone (Bullet walks every collision object of the level for the few awake ones: static
// colliders never move by themselves, and triggers riding on bodies are placed as their body
// moves), and places them as above.
//
// Fast bodies: a body that would move further in a step than its inner radius (innerRadius,
// kept as Bullet's motion threshold) is swept along the step with its own shape, and stops a
// centimetre into the first thing it meets, keeping its velocity: the next step finds the
// contact and meets it at the impact speed, where a thin or one-sided ground would otherwise
// have let it through. Bullet's own sweep stands in a ball for the shape (a box coming down on
// a corner then sinks in deeper than it can be pushed back out) and comes with predictive
// contacts, which slow the body in the step before it touches: the contact's first step would
// no longer see the impact speed, and they ignore bounciness. Both are left out.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (btRigidBody* b = m_nonStaticRigidBodies[i]; b->isActive()) placeInBroadphase(*this, b);
    }
    void createPredictiveContacts(btScalar) override {}
    void integrateTransforms(btScalar dt) override {
        btTransform predicted;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& b = *m_nonStaticRigidBodies[i];
            b.setHitFraction(1);
            if (!b.isActive() || b.isStaticOrKinematicObject()) continue;
            b.predictIntegratedTransform(dt, predicted);
            btScalar threshold = b.getCcdMotionThreshold();
            if (threshold > 0 &&
                (predicted.getOrigin() - b.getWorldTransform().getOrigin()).length2() > threshold * threshold) {
                btScalar reached = sweepFastBody(b, predicted);
                if (reached < 1) b.predictIntegratedTransform(dt * reached, predicted);
            }
            b.proceedToTransform(predicted);
        }
    }
    // The share of the step's motion the body may make.
    btScalar sweepFastBody(btRigidBody& b, const btTransform& to);
};

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const ObjInfo*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<const ObjInfo*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return true;  // query objects
        if ((a->layerBits & b->collideBits) == 0) return false;
        if (a->owner && a->owner == b->owner) return false;
        if (!a->trigger && !b->trigger) {
            // A character hears of every solid movable thing that comes near it; kinematic
            // bodies and other characters make pairs without contacts with it (see
            // nearCallback), so that it also hears of them moving.
            bool watched = watches(*a, *b);
            watched = watches(*b, *a) || watched;  // both, when two characters meet
            return a->dynamic || b->dynamic || watched;
        }
        return a->movable || b->movable;
    }
    static bool watches(const ObjInfo& character, const ObjInfo& other) {
        if (!character.collider || !character.collider->character || !other.movable) return false;
        disturb(character);
        return true;
    }
};

}  // namespace

// Tells the world which pairs the narrow phase looked at in a step.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsWorld::Impl* impl = nullptr;
};

struct PhysicsWorld::Impl {
    // Touches are kept from step to step: the narrow phase skips pairs of two sleeping things
    // and leaves their manifolds as they were, so only the manifolds of the pairs it looked at
    // (and those that Bullet emptied or let go of) are read again. Declared before Bullet's
    // objects, which report to them until they are gone.
    std::vector<btPersistentManifold*> looked;             // manifolds of the pairs looked at in this step
    std::vector<std::uint32_t> lookedAt;                   // by object key: the step that looked at it
    std::vector<std::pair<ObjectKey, ObjectKey>> emptied;  // pairs whose manifold lost its points
    std::uint32_t stepNumber = 1;

    btDefaultCollisionConfiguration config;
    // A sphere against a box is worked out exactly rather than by the general convex search:
    // a droid's wide sensor sphere overlaps a thousand of a city's boxes every step.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::uint32_t collideMasks[kLayerCount];
    std::vector<std::unique_ptr<BodyRec>> bodies;        // by id - 1
    std::vector<std::unique_ptr<ColliderRec>> colliders;  // by id - 1
    std::vector<std::unique_ptr<JointRec>> joints;        // by id - 1
    std::map<const TriangleMesh*, std::unique_ptr<MeshEntry>> meshes;
    std::vector<Touch> touching;
    std::vector<Touch> spare;  // the next step's list, kept for its memory
    std::vector<ContactEvent> events;
    float dampingDt = 0.02f;
    // Triggers riding on bodies that are looked at in the next step (see wakeTrigger), and
    // whether something static came, went or moved since the last step.
    std::vector<ColliderId> awakeTriggers;
    bool staticsChanged = true;
    // Counts whatever may change what a character meets, bodies moving aside (they are followed
    // through the character's pairs): colliders and bodies placed, changed, moved by code or
    // taken out, characters moved.
    std::uint32_t changes = 0;
    std::vector<ColliderId> characters;
    double (*clock)() = nullptr;
    double simulationMs = 0;

    Impl() {
        for (auto& m : collideMasks) m = kAllLayers;
        world.setGravity(btVector3(0, -9.81f, 0));
        // Static level geometry is large; only moving things need their boxes refreshed.
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        gCompoundChildShapePairCallback = &childPairAllowed;
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        dispatcher.impl = this;
        dispatcher.setNearCallback(&nearCallback);
        gContactEndedCallback = &manifoldEmptied;
    }

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        Impl& w = *static_cast<Dispatcher&>(d).impl;
        auto* i0 = static_cast<ObjInfo*>(o0->getUserPointer());
        auto* i1 = static_cast<ObjInfo*>(o1->getUserPointer());
        if (i0 && i1) {
            bool watched = w.watch(*i0, *o1, *i1);
            watched = w.watch(*i1, *o0, *i0) || watched;
            if (watched && !i0->dynamic && !i1->dynamic) return;  // only watched: no contacts between them
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        // A pair with something awake is read again (also one Bullet leaves alone for a joint).
        if (!pair.m_algorithm || (!o0->isActive() && !o1->isActive())) return;
        for (btCollisionObject* o : {o0, o1})
            if (auto* info = static_cast<ObjInfo*>(o->getUserPointer()); info && o->isActive()) {
                if (w.lookedAt.size() <= info->key) w.lookedAt.resize(info->key + 1, 0);
                w.lookedAt[info->key] = w.stepNumber;
                if (info->body) info->changedAt = w.stepNumber;
            }
        static thread_local btManifoldArray manifolds;
        manifolds.resizeNoInitialize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) w.looked.push_back(manifolds[i]);
    }

    // A manifold lost its last point, or went with its pair while it had some.
    static void manifoldEmptied(btPersistentManifold* const& m) {
        auto* a = static_cast<const ObjInfo*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<const ObjInfo*>(m->getBody1()->getUserPointer());
        if (!a || !b || !a->world || a->world != b->world) return;
        a->world->emptied.emplace_back(std::min(a->key, b->key), std::max(a->key, b->key));
    }

    // A pair of a character and a solid movable thing: the character notes what it shares
    // pairs with in this step.
    bool watch(const ObjInfo& character, const btCollisionObject& other, const ObjInfo& info) const {
        if (!character.collider || !character.collider->character || info.trigger || !info.movable) return false;
        CharacterRec& ch = *character.collider->character;
        if (other.isActive() || !info.body)
            ch.disturbedAt = stepNumber;
        else
            ch.sleepers.push_back(info.key);
        return true;
    }

    // Whether a character that stood in the last step, asked the same move again, would stand
    // again: nothing was placed, changed, moved by code or taken out since (changes), nothing
    // awake or new shared a pair with it, none of the sleeping bodies it shares pairs with
    // woke or was changed, and the move looks no further than its broad-phase box, which those
    // pairs cover (static colliders make no pairs with it; they are counted in changes).
    bool standsOn(const ColliderRec& c, Vec3 motion) const {
        const CharacterRec& ch = *c.character;
        auto same = [](Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        if (!ch.stood || ch.stoodStep + 1 != stepNumber || ch.stoodChanges != changes ||
            !same(motion, ch.stoodMotion) || ch.disturbedAt + 1 >= stepNumber || !c.info.boxed)
            return false;
        for (ObjectKey k : ch.sleepers) {
            const BodyRec* b = (k & 1u) ? findBody(k / 2) : nullptr;
            if (!b || b->rigid->isActive() || b->info.changedAt + 1 >= stepNumber) return false;
        }
        btVector3 lo, hi;
        c.shape->getAabb(btTransform(btQuaternion::getIdentity(), bt(ch.position + ch.desc.center)), lo, hi);
        btVector3 reach =
            bt(motion).absolute() + btVector3(1, 1, 1) * (ch.desc.skinWidth + 2 * gContactBreakingThreshold);
        lo -= reach;
        hi += reach;
        const btVector3 &boxLo = c.info.boxMin, &boxHi = c.info.boxMax;
        return lo.x() >= boxLo.x() && lo.y() >= boxLo.y() && lo.z() >= boxLo.z() && hi.x() <= boxHi.x() &&
               hi.y() <= boxHi.y() && hi.z() <= boxHi.z();
    }

    ~Impl() { takeEverythingOut(); }

    // Out of Bullet's world: joints, then the pairs all at once (a proxy taken out on its own
    // looks through every pair left), then colliders' own objects and bodies.
    void takeEverythingOut() {
        for (auto& j : joints)
            if (j) world.removeConstraint(j->constraint.get());
        struct Every : btOverlapCallback {
            bool processOverlap(btBroadphasePair&) override { return true; }
        } every;
        broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&every, &dispatcher);
        for (auto& c : colliders)
            if (c && c->inWorld) {
                world.removeCollisionObject(c->object.get());
                c->inWorld = false;
            }
        for (auto& b : bodies)
            if (b) world.removeRigidBody(b->rigid.get());
    }

    // As the constructor left it, without giving back the pools and tables Bullet grew: the
    // broad phase starts its ids and trees afresh, so the next scene's pairs come in the order
    // a new world would find them.
    void clear() {
        takeEverythingOut();
        joints.clear();
        colliders.clear();
        bodies.clear();
        meshes.clear();
        touching.clear();
        events.clear();
        awakeTriggers.clear();
        characters.clear();
        // Taking things out emptied their manifolds; the ids start again.
        looked.clear();
        lookedAt.clear();
        emptied.clear();
        spare.clear();
        staticsChanged = true;
        changes = 0;
        dampingDt = 0.02f;
        for (auto& m : collideMasks) m = kAllLayers;
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.resetPool(&dispatcher);
        solver.reset();
    }

    bool layersCollide(int a, int b) const { return (collideMasks[a] >> b) & 1u; }

    BodyRec& body(BodyId id) const {
        if (id == 0 || id > bodies.size() || !bodies[id - 1])
            throw std::invalid_argument("physics: no body " + std::to_string(id));
        return *bodies[id - 1];
    }
    BodyRec* findBody(BodyId id) const {
        return id && id <= bodies.size() ? bodies[id - 1].get() : nullptr;
    }
    ColliderRec& collider(ColliderId id) const {
        if (id == 0 || id > colliders.size() || !colliders[id - 1])
            throw std::invalid_argument("physics: no collider " + std::to_string(id));
        return *colliders[id - 1];
    }
    ColliderRec* findCollider(ColliderId id) const {
        return id && id <= colliders.size() ? colliders[id - 1].get() : nullptr;
    }
    ColliderRec& character(ColliderId id) const {
        ColliderRec& c = collider(id);
        if (!c.character) throw std::invalid_argument("physics: collider " + std::to_string(id) + " is no character");
        return c;
    }

    // --- meshes ---

    MeshEntry* meshFor(const std::shared_ptr<const TriangleMesh>& mesh) {
        auto it = meshes.find(mesh.get());
        if (it != meshes.end()) {
            ++it->second->users;
            return it->second.get();
        }
        auto e = std::make_unique<MeshEntry>();
        e->source = mesh;
        e->clean.vertices = mesh->vertices;
        std::uint32_t n = std::uint32_t(mesh->vertices.size());
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            if (a < n && b < n && c < n) e->clean.indices.insert(e->clean.indices.end(), {a, b, c});
        }
        if (e->clean.indices.size() != mesh->indices.size() - mesh->indices.size() % 3 ||
            mesh->indices.size() % 3)
            log("physics: mesh collider has triangles with bad vertex indices; they are left out");
        Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (Vec3 v : e->clean.vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        e->localMin = e->clean.vertices.empty() ? Vec3{} : lo;
        e->localMax = e->clean.vertices.empty() ? Vec3{} : hi;
        if (!e->clean.indices.empty()) {
            btIndexedMesh part;
            part.m_numTriangles = int(e->clean.indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(e->clean.indices.data());
            part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
            part.m_numVertices = int(e->clean.vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(e->clean.vertices.data());
            part.m_vertexStride = sizeof(Vec3);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            e->arrays = std::make_unique<btTriangleIndexVertexArray>();
            e->arrays->addIndexedMesh(part, PHY_INTEGER);
            e->shape = std::make_unique<btBvhTriangleMeshShape>(e->arrays.get(), true);
        }
        e->users = 1;
        MeshEntry* raw = e.get();
        meshes.emplace(mesh.get(), std::move(e));
        return raw;
    }

    void releaseMesh(MeshEntry* e) {
        if (!e || --e->users > 0) return;
        meshes.erase(e->source.get());
    }

    // --- shapes ---

    // The shape of a collider in its own frame (centre offset excluded).
    void buildShape(ColliderRec& c) {
        releaseMesh(c.mesh);
        c.mesh = nullptr;
        const ColliderDesc& d = c.desc;
        std::unique_ptr<btCollisionShape> s;
        switch (d.kind) {
        case ShapeKind::Box: {
            btVector3 half = bt(d.size) * 0.5f;
            half = btVector3(std::max(std::fabs(half.x()), 1e-4f), std::max(std::fabs(half.y()), 1e-4f),
                             std::max(std::fabs(half.z()), 1e-4f));
            auto box = std::make_unique<btBoxShape>(half);
            box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
            s = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            s = std::make_unique<btSphereShape>(std::max(std::fabs(d.radius), 1e-4f));
            break;
        case ShapeKind::Capsule: {
            float r = std::max(std::fabs(d.radius), 1e-4f);
            float cylinder = std::max(0.0f, std::fabs(d.height) - 2 * r);
            if (d.direction == 0) s = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (d.direction == 2) s = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else s = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ShapeKind::Mesh: {
            BodyRec* b = findBody(c.body);
            bool hull = d.convex || (b && !b->desc.isKinematic && !d.isTrigger);
            if (!d.mesh || d.mesh->vertices.empty()) {
                s = std::make_unique<btEmptyShape>();
            } else if (hull) {
                auto h = std::make_unique<btConvexHullShape>(&d.mesh->vertices[0].x,
                                                             int(d.mesh->vertices.size()), int(sizeof(Vec3)));
                h->setMargin(0.01f);
                s = std::move(h);
            } else {
                c.mesh = meshFor(d.mesh);
                if (c.mesh->shape)
                    s = std::make_unique<btScaledBvhTriangleMeshShape>(c.mesh->shape.get(), btVector3(1, 1, 1));
                else
                    s = std::make_unique<btEmptyShape>();
            }
            break;
        }
        }
        s->setUserPointer(&c);
        c.shape = std::move(s);
    }

    // --- filter information ---

    void fillColliderInfo(ColliderRec& c) {
        ObjInfo& i = c.info;
        i = {};
        i.collider = &c;
        i.layerBits = 1u << c.desc.layer;
        i.collideBits = collideMasks[c.desc.layer];
        i.trigger = c.desc.isTrigger;
        i.movable = c.body != 0 || c.character != nullptr;
        i.owner = c.body ? c.body : (c.character ? (0x80000000u | c.id) : 0);
        i.world = this;
        i.key = keyOf(c);
        i.changedAt = stepNumber;
    }

    void fillBodyInfo(BodyRec& b) {
        ObjInfo& i = b.info;
        i = {};
        i.body = &b;
        for (ColliderRec* c : b.children) {
            i.layerBits |= 1u << c->desc.layer;
            i.collideBits |= collideMasks[c->desc.layer];
        }
        i.movable = true;
        i.dynamic = !b.desc.isKinematic;
        i.owner = b.id;
        i.world = this;
        i.key = keyOf(b);
        i.changedAt = stepNumber;
    }

    // --- a collider's own object (static solids, triggers, characters) ---

    btTransform worldPoseOf(const ColliderRec& c) const {
        if (!c.body) return c.pose;
        return body(c.body).objectPose() * c.pose;
    }

    // Where the shape itself sits in the world.
    btTransform shapeFrame(const ColliderRec& c) const {
        if (c.character)
            return btTransform(btQuaternion::getIdentity(), bt(c.character->position + c.character->desc.center));
        return worldPoseOf(c) * c.shapeOffset();
    }

    void removeOwnObject(ColliderRec& c) {
        if (c.inWorld) ++changes;
        if (c.inWorld) world.removeCollisionObject(c.object.get());
        c.inWorld = false;
        if (c.ridingOn) --c.ridingOn->riding;
        c.ridingOn = nullptr;
    }

    // (Re)inserts the collider's own object when it should have one.
    void placeOwnObject(ColliderRec& c) {
        removeOwnObject(c);
        bool own = c.enabled && (!c.body || c.desc.isTrigger || c.character);
        if (!own) return;
        ++changes;
        fillColliderInfo(c);
        if (c.character) {
            if (!c.object) {
                btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, c.shape.get());
                c.object = std::make_unique<btRigidBody>(ci);
            }
            auto* rb = static_cast<btRigidBody*>(c.object.get());
            rb->setCollisionShape(c.shape.get());
            rb->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
            btTransform t(btQuaternion::getIdentity(), bt(c.character->position + c.character->desc.center));
            rb->setWorldTransform(t);
            rb->setInterpolationWorldTransform(t);
            rb->setUserPointer(&c.info);
            world.addRigidBody(rb, int(c.info.layerBits), int(c.info.collideBits));
        } else {
            if (!c.object) c.object = std::make_unique<btCollisionObject>();
            btCollisionObject* o = c.object.get();
            o->setCollisionShape(c.shape.get());
            int flags = c.desc.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
            flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            o->setCollisionFlags(flags);
            // Static things count as asleep, so that sleeping bodies resting on them cost
            // nothing; a trigger riding on a body is looked at in the steps after it moved.
            o->forceActivationState(ISLAND_SLEEPING);
            if (c.body) {
                c.movedSinceStep = false;
                wakeTrigger(c);
            } else {
                staticsChanged = true;
            }
            o->setWorldTransform(worldPoseOf(c) * c.shapeOffset());
            o->setFriction(std::sqrt(std::max(0.0f, c.desc.friction)));
            o->setRestitution(std::sqrt(std::max(0.0f, c.desc.bounciness)));
            o->setUserPointer(&c.info);
            world.addCollisionObject(o, int(c.info.layerBits), int(c.info.collideBits));
            if (c.body) {
                c.ridingOn = &body(c.body);
                ++c.ridingOn->riding;
            }
        }
        c.inWorld = true;
    }

    void syncAttachedTriggers(BodyRec& b) {
        // Most bodies carry no trigger: their pose is not worked out for nothing every step.
        if (!b.riding) return;
        btTransform pose;
        bool posed = false;
        for (ColliderId id : b.attached) {
            ColliderRec& c = collider(id);
            if (!c.inWorld) continue;
            if (!posed) pose = b.objectPose(), posed = true;
            const btTransform t = pose * c.pose * c.shapeOffset();
            if (t == c.object->getWorldTransform()) continue;
            c.object->setWorldTransform(t);
            placeInBroadphase(world, c.object.get());
            wakeTrigger(c);
        }
    }

    // A trigger riding on a body is looked at in a step only when it moved since the last one,
    // or when something static came or moved: an unmoved trigger against unmoved or sleeping
    // things would find what it found before (the pair keeps its contact), while whatever
    // moves into it is awake and looked at anyway. A resting droid's wide sensor against the
    // city's thousand boxes then costs nothing.
    void wakeTrigger(ColliderRec& c) {
        if (c.movedSinceStep) return;
        c.movedSinceStep = true;
        c.object->forceActivationState(ACTIVE_TAG);
        awakeTriggers.push_back(c.id);
    }
    static bool ridingTrigger(const ColliderRec& c) {
        return c.inWorld && c.body && c.desc.isTrigger && !c.character && c.object;
    }
    void wakeAllTriggers() {
        for (auto& b : bodies)
            if (b)
                for (ColliderId id : b->attached)
                    if (ColliderRec* c = findCollider(id); c && ridingTrigger(*c)) wakeTrigger(*c);
    }
    // After a step: what did not move again sleeps.
    void sleepUnmovedTriggers() {
        std::vector<ColliderId> looked;
        looked.swap(awakeTriggers);
        for (ColliderId id : looked)
            if (ColliderRec* c = findCollider(id); c && c->movedSinceStep) {
                c->movedSinceStep = false;
                if (ridingTrigger(*c)) c->object->forceActivationState(ISLAND_SLEEPING);
            }
    }

    // --- joints ---

    btRigidBody& jointBody(BodyId id) const { return id ? *body(id).rigid : btTypedConstraint::getFixedBody(); }

    // The frames that keep the two bodies as they are now (after a centre of mass moved, too).
    void jointFrames(const JointRec& j, btTransform& inA, btTransform& inB) const {
        inA.setIdentity();
        inB = jointBody(j.b).getWorldTransform().inverse() * jointBody(j.a).getWorldTransform();
    }

    void refreshJoints(BodyId id) {
        for (auto& j : joints)
            if (j && (j->a == id || j->b == id)) {
                btTransform inA, inB;
                jointFrames(*j, inA, inB);
                j->constraint->setFrames(inA, inB);
            }
    }

    void removeJointsOf(BodyId id) {
        for (auto& j : joints)
            if (j && (j->a == id || j->b == id)) {
                world.removeConstraint(j->constraint.get());
                j.reset();
            }
    }

    // --- bodies ---

    struct MassPart {
        btVector3 centre;
        btMatrix3x3 basis;
        float volume;
        btVector3 inertiaPerMass;  // diagonal, in the part's frame
    };

    MassPart massPart(const ColliderRec& c) const {
        btTransform frame = c.pose * c.shapeOffset();
        MassPart p{frame.getOrigin(), frame.getBasis(), 0, {0, 0, 0}};
        auto boxPart = [&](btVector3 size) {
            size = btVector3(std::fabs(size.x()), std::fabs(size.y()), std::fabs(size.z()));
            p.volume = size.x() * size.y() * size.z();
            btVector3 sq = size * size;
            p.inertiaPerMass = btVector3(sq.y() + sq.z(), sq.x() + sq.z(), sq.x() + sq.y()) / 12.0f;
        };
        const ColliderDesc& d = c.desc;
        switch (d.kind) {
        case ShapeKind::Box: boxPart(bt(d.size)); break;
        case ShapeKind::Sphere: {
            float r = std::fabs(d.radius);
            p.volume = 4.0f / 3.0f * SIMD_PI * r * r * r;
            p.inertiaPerMass = btVector3(1, 1, 1) * (0.4f * r * r);
            break;
        }
        case ShapeKind::Capsule: {
            float r = std::fabs(d.radius), h = std::max(std::fabs(d.height), 2 * r);
            btVector3 size(2 * r, 2 * r, 2 * r);
            size[d.direction == 0 ? 0 : (d.direction == 2 ? 2 : 1)] = h;
            boxPart(size);
            p.volume = SIMD_PI * r * r * (h - 2 * r) + 4.0f / 3.0f * SIMD_PI * r * r * r;
            break;
        }
        case ShapeKind::Mesh: {
            btVector3 lo(0, 0, 0), hi(0, 0, 0);
            if (d.mesh && !d.mesh->vertices.empty()) {
                lo = hi = bt(d.mesh->vertices[0]);
                for (Vec3 v : d.mesh->vertices) {
                    lo.setMin(bt(v));
                    hi.setMax(bt(v));
                }
            }
            boxPart(hi - lo);
            p.centre = frame * ((lo + hi) * 0.5f);
            break;
        }
        }
        p.volume = std::max(p.volume, 1e-9f);
        return p;
    }

    // Rebuilds the compound, centre of mass and inertia from the attached solid colliders,
    // keeping the object where it is.
    void rebuildBody(BodyRec& b) {
        ++changes;
        btTransform object = b.objectPose();
        world.removeRigidBody(b.rigid.get());

        b.children.clear();
        for (ColliderId id : b.attached) {
            ColliderRec& c = collider(id);
            c.childIndex = -1;
            if (c.solidChild()) b.children.push_back(&c);
        }

        std::vector<MassPart> parts;
        float volume = 0;
        btVector3 com(0, 0, 0);
        for (ColliderRec* c : b.children) {
            parts.push_back(massPart(*c));
            volume += parts.back().volume;
            com += parts.back().centre * parts.back().volume;
        }
        float mass = std::max(b.desc.mass, 1e-6f);
        btVector3 inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        if (!parts.empty()) {
            com /= volume;
            inertia.setZero();
            for (const MassPart& p : parts) {
                float m = mass * p.volume / volume;
                btVector3 d = p.centre - com;
                for (int k = 0; k < 3; ++k) {
                    float own = 0;
                    for (int j = 0; j < 3; ++j) own += p.basis[k][j] * p.basis[k][j] * p.inertiaPerMass[j];
                    inertia[k] += m * own + m * (d.length2() - d[k] * d[k]);
                }
            }
            inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
        } else {
            com.setZero();
        }
        b.com = com;
        b.inertia = inertia;

        while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        btTransform toCom(btQuaternion::getIdentity(), -com);
        float friction = 0, bounce = 0;
        for (ColliderRec* c : b.children) {
            c->childIndex = b.compound->getNumChildShapes();
            b.compound->addChildShape(toCom * c->pose * c->shapeOffset(), c->shape.get());
            friction += c->desc.friction;
            bounce += c->desc.bounciness;
        }
        b.compound->recalculateLocalAabb();
        // A lone collider centred on the centre of mass is used as it is: the compound around
        // it would cost a little on every contact of every step.
        btCollisionShape* shape = b.compound.get();
        if (b.children.size() == 1) {
            const btTransform& t = b.compound->getChildTransform(0);
            if (t.getOrigin().length2() < 1e-12f && t.getBasis() == btMatrix3x3::getIdentity())
                shape = b.children[0]->shape.get();
        }
        b.rigid->setCollisionShape(shape);
        // Fast bodies are swept (see DynamicsWorld); a compound is not.
        b.rigid->setCcdMotionThreshold(shape == b.compound.get() ? 0.0f : innerRadius(*b.children[0]));
        if (!b.children.empty()) {
            // Bullet multiplies the two materials of a contact; square roots make that their mean.
            b.rigid->setFriction(std::sqrt(friction / float(b.children.size())));
            b.rigid->setRestitution(std::sqrt(bounce / float(b.children.size())));
        }

        btTransform pose = b.bodyPoseFor(object);
        b.rigid->setWorldTransform(pose);
        b.rigid->setInterpolationWorldTransform(pose);
        applyBodyDesc(b);
        fillBodyInfo(b);
        world.addRigidBody(b.rigid.get(), int(b.info.layerBits), int(b.info.collideBits));
        applyGravityFlag(b);
        b.rigid->activate(true);
        syncAttachedTriggers(b);
        refreshJoints(b.id);
    }

    static float bulletDamping(float drag, float dt) {
        // The game's drag slows by v / (1 + drag dt) each step; Bullet by (1 - d)^dt.
        if (drag <= 0 || dt <= 0) return 0;
        return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
    }

    void applyDamping(BodyRec& b) {
        b.rigid->setDamping(bulletDamping(b.desc.drag, dampingDt), bulletDamping(b.desc.angularDrag, dampingDt));
    }

    void applyBodyDesc(BodyRec& b) {
        btRigidBody& r = *b.rigid;
        int flags = r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.desc.isKinematic) {
            r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            r.setMassProps(0, btVector3(0, 0, 0));
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
            r.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            r.setCollisionFlags(flags);
            r.setMassProps(std::max(b.desc.mass, 1e-6f), b.inertia);
            if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
        }
        r.updateInertiaTensor();
        std::uint32_t k = b.desc.constraints;
        r.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
        r.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
        applyDamping(b);
    }

    void applyGravityFlag(BodyRec& b) {
        btRigidBody& r = *b.rigid;
        if (b.desc.useGravity && !b.desc.isKinematic) {
            r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(world.getGravity());
        } else {
            r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(btVector3(0, 0, 0));
        }
    }

    void refreshBody(BodyRec& b) {
        ++changes;
        world.removeRigidBody(b.rigid.get());
        applyBodyDesc(b);
        fillBodyInfo(b);
        world.addRigidBody(b.rigid.get(), int(b.info.layerBits), int(b.info.collideBits));
        applyGravityFlag(b);
        b.rigid->activate(true);
    }

    // --- resolving contacts and hits to colliders ---

    ColliderRec* colliderOf(const btCollisionObject* o, int childIndex) const {
        auto* info = static_cast<const ObjInfo*>(o->getUserPointer());
        if (!info) return nullptr;
        if (info->collider) return info->collider;
        if (!info->body) return nullptr;
        const auto& kids = info->body->children;
        if (childIndex >= 0 && childIndex < int(kids.size())) return kids[childIndex];
        return kids.size() == 1 ? kids[0] : nullptr;
    }

    Vec3 velocityBefore(const ColliderRec& c) const {
        if (c.character) return c.character->velocity;
        if (BodyRec* b = findBody(c.body)) return vec(b->velocityBefore);
        return {};
    }

    bool passesQuery(const ColliderRec& c, std::uint32_t mask, bool hitTriggers) const {
        return c.enabled && ((mask >> c.desc.layer) & 1u) && (hitTriggers || !c.desc.isTrigger);
    }

    Touch touchOf(const btPersistentManifold* m, int index) const {
        Touch t;
        int points = m->getNumContacts();
        int deepest = 0;
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
        const btManifoldPoint& p = m->getContactPoint(deepest);
        ColliderRec* a = colliderOf(m->getBody0(), p.m_index0);
        ColliderRec* b = colliderOf(m->getBody1(), p.m_index1);
        if (!a || !b || a == b) return t;
        t.trigger = a->desc.isTrigger || b->desc.isTrigger;
        t.point = vec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        t.normal = vec(p.m_normalWorldOnB);
        if (a->id > b->id) {
            std::swap(a, b);
            t.normal = -t.normal;
        }
        t.a = a->id;
        t.b = b->id;
        t.bodyA = a->body;
        t.bodyB = b->body;
        t.relativeVelocity = velocityBefore(*a) - velocityBefore(*b);
        t.manifold = index;
        t.objectA = static_cast<const ObjInfo*>(m->getBody0()->getUserPointer())->key;
        t.objectB = static_cast<const ObjInfo*>(m->getBody1()->getUserPointer())->key;
        return t;
    }

    bool lookedAtNow(ObjectKey k) const { return k < lookedAt.size() && lookedAt[k] == stepNumber; }

    // The touching pairs after this step, from those of the last step (`before`, in order):
    // a pair the narrow phase did not look at, whose manifold nobody emptied, touches as it did
    // (its two things sleep, so it moves no longer: it keeps no relative velocity); the pairs it
    // looked at are read from their manifolds.
    void gatherTouching(const std::vector<Touch>& before, std::vector<Touch>& out) {
        out.clear();
        std::sort(emptied.begin(), emptied.end());
        for (const Touch& t : before) {
            if (lookedAtNow(t.objectA) || lookedAtNow(t.objectB)) continue;
            if (!emptied.empty() &&
                std::binary_search(emptied.begin(), emptied.end(),
                                   std::pair(std::min(t.objectA, t.objectB), std::max(t.objectA, t.objectB))))
                continue;
            out.push_back(t);
            out.back().relativeVelocity = {};
        }
        emptied.clear();
        std::size_t kept = out.size();
        for (const btPersistentManifold* m : looked)
            if (m->getNumContacts() > 0)
                if (Touch t = touchOf(m, m->m_index1a); t.a) out.push_back(t);
        looked.clear();
        // The first manifold of a pair (in Bullet's order) speaks for it.
        auto order = [](const Touch& x, const Touch& y) {
            return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.manifold < y.manifold;
        };
        std::sort(out.begin() + std::ptrdiff_t(kept), out.end(), order);
        std::inplace_merge(out.begin(), out.begin() + std::ptrdiff_t(kept), out.end(), order);
        out.erase(std::unique(out.begin(), out.end(),
                              [](const Touch& x, const Touch& y) { return x.a == y.a && x.b == y.b; }),
                  out.end());
    }

    void updateEvents() {
        // Pairs of removed or disabled colliders end silently.
        auto alive = [&](ColliderId id) {
            ColliderRec* c = findCollider(id);
            return c && c->enabled;
        };
        std::erase_if(touching, [&](const Touch& t) { return !alive(t.a) || !alive(t.b); });
        std::vector<Touch>& now = spare;
        now.reserve(touching.size() + 16);
        gatherTouching(touching, now);
        events.clear();
        auto emit = [&](const Touch& t, bool enter) {
            ContactEvent e;
            e.kind = t.trigger ? (enter ? ContactKind::TriggerEnter : ContactKind::TriggerExit)
                               : (enter ? ContactKind::CollisionEnter : ContactKind::CollisionExit);
            e.a = t.a;
            e.b = t.b;
            e.bodyA = t.bodyA;
            e.bodyB = t.bodyB;
            e.point = t.point;
            e.normal = t.normal;
            e.relativeVelocity = t.relativeVelocity;
            events.push_back(e);
        };
        std::size_t i = 0, j = 0;
        auto less = [](const Touch& x, const Touch& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
        while (i < touching.size() || j < now.size()) {
            if (j == now.size() || (i < touching.size() && less(touching[i], now[j]))) {
                emit(touching[i++], false);
            } else if (i == touching.size() || less(now[j], touching[i])) {
                emit(now[j++], true);
            } else {
                if (touching[i].trigger != now[j].trigger) {
                    // A collider turned into a trigger (or back) while touching.
                    emit(touching[i], false);
                    emit(now[j], true);
                }
                ++i;
                ++j;
            }
        }
        touching.swap(now);
    }
};

ObjectKey keyOf(const ColliderRec& c) { return c.id * 2; }
ObjectKey keyOf(const BodyRec& b) { return b.id * 2 + 1; }

namespace {

void disturb(const ObjInfo& character) { character.collider->character->disturbedAt = character.world->stepNumber; }

bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ca = static_cast<const ColliderRec*>(a->getUserPointer());
    auto* cb = static_cast<const ColliderRec*>(b->getUserPointer());
    if (!ca || !cb || !ca->world || !cb->world) return true;
    return ca->world->layersCollide(ca->desc.layer, cb->desc.layer);
}

struct RayFilter {
    const PhysicsWorld::Impl& w;
    std::uint32_t mask;
    bool hitTriggers;
    const std::function<bool(ColliderId)>* leaveOut = nullptr;
    bool passes(const ColliderRec& c) const {
        return w.passesQuery(c, mask, hitTriggers) && !(leaveOut && (*leaveOut)(c.id));
    }
    // Before any exact test: a body whose colliders are all left out is not looked at.
    bool objectMayHit(const btBroadphaseProxy* proxy) const {
        auto* info = static_cast<const ObjInfo*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!info) return false;
        if (info->collider) return passes(*info->collider);
        if ((info->layerBits & mask) == 0) return false;
        return !leaveOut || !std::all_of(info->body->children.begin(), info->body->children.end(),
                                         [&](const ColliderRec* c) { return (*leaveOut)(c->id); });
    }
};

// A ray that starts inside a convex collider does not see that collider.
bool startsInside(const ColliderRec& c, const btVector3& origin, const PhysicsWorld::Impl& w) {
    if (c.desc.kind == ShapeKind::Mesh && !c.desc.convex) return false;
    btTransform frame = w.shapeFrame(c);
    btVector3 local = frame.invXform(origin);
    const ColliderDesc& d = c.desc;
    switch (d.kind) {
    case ShapeKind::Box: {
        btVector3 half = bt(d.size) * 0.5f;
        return std::fabs(local.x()) < std::fabs(half.x()) && std::fabs(local.y()) < std::fabs(half.y()) &&
               std::fabs(local.z()) < std::fabs(half.z());
    }
    case ShapeKind::Sphere: return local.length2() < d.radius * d.radius;
    case ShapeKind::Capsule: {
        int axis = d.direction == 0 ? 0 : (d.direction == 2 ? 2 : 1);
        float half = std::max(0.0f, d.height * 0.5f - d.radius);
        // The nearest point of the capsule's core segment.
        btVector3 q(0, 0, 0);
        q[axis] = std::clamp(local[axis], -half, half);
        return (local - q).length2() < d.radius * d.radius;
    }
    case ShapeKind::Mesh: {
        // Convex hull: inside when behind every face plane is costly; use the local box.
        btVector3 lo, hi;
        c.shape->getAabb(btTransform::getIdentity(), lo, hi);
        return local.x() > lo.x() && local.y() > lo.y() && local.z() > lo.z() && local.x() < hi.x() &&
               local.y() < hi.y() && local.z() < hi.z();
    }
    }
    return false;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
    RayFilter filter;
    btVector3 from, to;
    bool all;
    std::vector<PhysicsHit> hits;  // every hit, when all are wanted
    PhysicsHit nearest;            // else the nearest
    bool found = false;

    RayCollector(RayFilter f, btVector3 a, btVector3 b, bool everyHit) : filter(f), from(a), to(b), all(everyHit) {}

    // Bullet meets a box through a convex cast that now and then misses the face of a large
    // one (a ground of a few hundred metres under a short ray): boxes are met exactly here.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter.objectMayHit(proxy)) return false;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        const_cast<RayCollector*>(this)->hitBox(*object);
        return false;
    }

    void hitBox(const btCollisionObject& object) {
        ColliderRec* c = filter.w.colliderOf(&object, -1);
        if (!c || !filter.passes(*c)) return;
        const btTransform& frame = object.getWorldTransform();
        btVector3 half = static_cast<const btBoxShape*>(object.getCollisionShape())->getHalfExtentsWithMargin();
        btVector3 a = frame.invXform(from), d = frame.invXform(to) - a;
        // Slabs: the ray enters the box at the latest of its three entries.
        float enter = 0, leave = 1;
        int axis = -1;
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            inside = inside && std::fabs(a[k]) < half[k];
            if (std::fabs(d[k]) < 1e-12f) {
                if (a[k] < -half[k] || a[k] > half[k]) return;
                continue;
            }
            float t1 = (-half[k] - a[k]) / d[k], t2 = (half[k] - a[k]) / d[k];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > enter) enter = t1, axis = k;
            leave = std::min(leave, t2);
            if (enter > leave) return;
        }
        if (inside || axis < 0 || enter > m_closestHitFraction) return;
        btVector3 normal(0, 0, 0);
        normal[axis] = d[axis] > 0 ? -1 : 1;
        record(*c, object, enter, frame.getBasis() * normal);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = filter.w.colliderOf(r.m_collisionObject, child);
        if (!c || !filter.passes(*c)) return m_closestHitFraction;
        if (startsInside(*c, from, filter.w)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return record(*c, *r.m_collisionObject, r.m_hitFraction, normal);
    }

    btScalar record(const ColliderRec& c, const btCollisionObject& object, btScalar fraction, btVector3 normal) {
        PhysicsHit h;
        h.collider = c.id;
        h.body = c.body;
        h.point = vec(from.lerp(to, fraction));
        h.normal = vec(normal.safeNormalize());
        h.distance = fraction * (to - from).length();
        m_collisionObject = &object;
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;  // keep looking further
        }
        // The nearest alone, kept without a list: a projectile asks every frame.
        if (!found || h.distance < nearest.distance) nearest = h;
        found = true;
        m_closestHitFraction = fraction;
        return fraction;
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    RayFilter filter;
    const btCollisionObject* probe;
    std::vector<ColliderId> found;

    OverlapCollector(RayFilter f, const btCollisionObject* p) : filter(f), probe(p) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.objectMayHit(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 1e-3f) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderRec* c = filter.w.colliderOf(other, firstIsProbe ? index1 : index0);
        if (c && filter.w.passesQuery(*c, filter.mask, filter.hitTriggers)) found.push_back(c->id);
        return 0;
    }
};

// The nearest solid thing a character capsule would run into.
struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl& w;
    const ColliderRec& self;
    btVector3 motion;

    SweepCollector(const PhysicsWorld::Impl& world, const ColliderRec& me, btVector3 from, btVector3 to)
        : ClosestConvexResultCallback(from, to), w(world), self(me), motion(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* info = static_cast<const ObjInfo*>(o->getUserPointer());
        if (!info || o == self.object.get() || info->trigger) return false;
        return (info->layerBits & self.info.collideBits) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are already leaving do not hold us back.
        if (n.dot(motion) >= 0) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        auto* info = static_cast<const ObjInfo*>(r.m_hitCollisionObject->getUserPointer());
        if (info && info->body) {
            ColliderRec* c = w.colliderOf(r.m_hitCollisionObject, child);
            if (c && !w.layersCollide(self.desc.layer, c->desc.layer)) return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// What a fast body's sweep stops at: what the body would collide with, met on the way in.
struct FastBodySweep : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl& w;
    btRigidBody& me;
    const btOverlappingPairCache& pairs;
    btDispatcher& dispatcher;
    int layer;

    FastBodySweep(const PhysicsWorld::Impl& world, btRigidBody& body, const btOverlappingPairCache& p, btDispatcher& d,
                  const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), w(world), me(body), pairs(p), dispatcher(d) {
        m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
        const ColliderRec* own = w.colliderOf(&body, 0);
        layer = own ? own->desc.layer : -1;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me || !other->hasContactResponse() || !other->getUserPointer()) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (!pairs.needsBroadphaseCollision(proxy, me.getBroadphaseHandle())) return false;
        return dispatcher.needsCollision(&me, other) && dispatcher.needsResponse(&me, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface it leaves, or comes less than a contact's reach closer to, does not stop it.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -gContactBreakingThreshold) return m_closestHitFraction;
        auto* info = static_cast<const ObjInfo*>(r.m_hitCollisionObject->getUserPointer());
        if (info->body && layer >= 0) {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* c = w.colliderOf(r.m_hitCollisionObject, child);
            if (c && !w.layersCollide(layer, c->desc.layer)) return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Contacts of the character capsule that push into it.
struct PushCollector : btCollisionWorld::ContactResultCallback {
    const ColliderRec& self;
    btVector3 push{0, 0, 0};

    explicit PushCollector(const ColliderRec& me) : self(me) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* info = static_cast<const ObjInfo*>(o->getUserPointer());
        if (!info || o == self.object.get() || info->trigger) return false;
        return (info->layerBits & self.info.collideBits) != 0;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float depth = -cp.getDistance();
        if (depth <= 1e-4f) return 0;
        // The normal points from the second object to the first.
        btVector3 n = w0->getCollisionObject() == self.object.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        for (int k = 0; k < 3; ++k) {
            float want = n[k] * depth;
            if (std::fabs(want) > std::fabs(push[k])) push[k] = want;
        }
        return 0;
    }
};

}  // namespace

btScalar DynamicsWorld::sweepFastBody(btRigidBody& b, const btTransform& predicted) {
    if (!b.getCollisionShape()->isConvex()) return 1;
    // Turning is left out of the sweep, as in Bullet's own.
    const btTransform& from = b.getWorldTransform();
    btTransform to(from.getBasis(), predicted.getOrigin());
    const auto& impl = *static_cast<const ObjInfo*>(b.getUserPointer())->world;
    FastBodySweep cb(impl, b, *getBroadphase()->getOverlappingPairCache(), *m_dispatcher1, from.getOrigin(),
                     to.getOrigin());
    convexSweepTest(static_cast<const btConvexShape*>(b.getCollisionShape()), from, to, cb);
    if (!cb.hasHit()) return 1;
    // A centimetre in, so that the next step's contact is sure to be found.
    btScalar length = (to.getOrigin() - from.getOrigin()).length();
    return std::min<btScalar>(1, cb.m_closestHitFraction + 0.01f / length);
}

// ============================================================================================

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::clear() { impl_->clear(); }

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b) {
            impl_->applyGravityFlag(*b);
            b->rigid->activate();
        }
}
Vec3 PhysicsWorld::gravity() const { return vec(impl_->world.getGravity()); }

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    if (impl_->layersCollide(a, b) == collide) return;
    auto set = [&](int x, int y) {
        if (collide) impl_->collideMasks[x] |= 1u << y;
        else impl_->collideMasks[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Pairs already found were let through by the old matrix: put everything in again.
    for (auto& body : impl_->bodies)
        if (body) impl_->refreshBody(*body);
    for (auto& c : impl_->colliders)
        if (c && c->inWorld) impl_->placeOwnObject(*c);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return impl_->layersCollide(a, b);
}

// --- bodies ---

BodyId PhysicsWorld::addBody(const BodyDesc& desc, Vec3 position, Quat rotation) {
    auto b = std::make_unique<BodyRec>();
    b->id = BodyId(impl_->bodies.size() + 1);
    b->desc = desc;
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(desc.mass, 1e-6f), nullptr, b->compound.get(),
                                                b->inertia);
    b->rigid = std::make_unique<btRigidBody>(ci);
    b->rigid->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // No gyroscopic term: spinning debris keeps its axis as players expect, and it costs.
    b->rigid->setFlags(b->rigid->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    b->rigid->setWorldTransform(bt(position, rotation));
    b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    BodyRec& rec = *b;
    impl_->bodies.push_back(std::move(b));
    impl_->applyBodyDesc(rec);
    impl_->fillBodyInfo(rec);
    rec.rigid->setUserPointer(&rec.info);
    impl_->world.addRigidBody(rec.rigid.get(), int(rec.info.layerBits), int(rec.info.collideBits));
    impl_->applyGravityFlag(rec);
    return rec.id;
}

void PhysicsWorld::removeBody(BodyId id) {
    BodyRec* b = impl_->findBody(id);
    if (!b) return;
    btTransform object = b->objectPose();
    ++impl_->changes;
    impl_->removeJointsOf(id);
    impl_->world.removeRigidBody(b->rigid.get());
    for (ColliderId cid : b->attached) {
        ColliderRec& c = impl_->collider(cid);
        c.pose = object * c.pose;
        c.body = 0;
        c.childIndex = -1;
        if (c.desc.kind == ShapeKind::Mesh) impl_->buildShape(c);
        impl_->placeOwnObject(c);
    }
    impl_->bodies[id - 1].reset();
}

bool PhysicsWorld::hasBody(BodyId id) const { return impl_->findBody(id) != nullptr; }
void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
    BodyRec& b = impl_->body(id);
    b.info.changedAt = impl_->stepNumber;
    btTransform pose = b.bodyPoseFor(bt(position, rotation));
    b.rigid->setWorldTransform(pose);
    b.rigid->setInterpolationWorldTransform(pose);
    b.rigid->activate(true);
    placeInBroadphase(impl_->world, b.rigid.get());
    impl_->syncAttachedTriggers(b);
}

void PhysicsWorld::movePose(BodyId id, Vec3 position, Quat rotation) {
    BodyRec& b = impl_->body(id);
    if (!b.desc.isKinematic) {
        setPose(id, position, rotation);
        return;
    }
    // The interpolation pose stays behind: the step derives the body's velocity from the two.
    b.rigid->setWorldTransform(b.bodyPoseFor(bt(position, rotation)));
    placeInBroadphase(impl_->world, b.rigid.get());
    impl_->syncAttachedTriggers(b);
}

Vec3 PhysicsWorld::position(BodyId id) const { return vec(impl_->body(id).objectPose().getOrigin()); }
Quat PhysicsWorld::rotation(BodyId id) const { return quat(impl_->body(id).rigid->getWorldTransform().getRotation()); }
Vec3 PhysicsWorld::velocity(BodyId id) const { return vec(impl_->body(id).rigid->getLinearVelocity()); }
Vec3 PhysicsWorld::angularVelocity(BodyId id) const { return vec(impl_->body(id).rigid->getAngularVelocity()); }
Vec3 PhysicsWorld::centerOfMass(BodyId id) const { return vec(impl_->body(id).rigid->getWorldTransform().getOrigin()); }

Vec3 PhysicsWorld::pointVelocity(BodyId id, Vec3 point) const {
    const btRigidBody& r = *impl_->body(id).rigid;
    return vec(r.getVelocityInLocalPoint(bt(point) - r.getWorldTransform().getOrigin()));
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic) return;
    b.rigid->setLinearVelocity(bt(v));
    if (v.sqrMagnitude() > 0) b.rigid->activate(true);
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 v) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic) return;
    b.rigid->setAngularVelocity(bt(v));
    if (v.sqrMagnitude() > 0) b.rigid->activate(true);
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodyRec& b = impl_->body(id);
    b.desc.mass = std::max(mass, 1e-6f);
    impl_->rebuildBody(b);
}

void PhysicsWorld::setDrag(BodyId id, float drag) {
    BodyRec& b = impl_->body(id);
    b.desc.drag = std::max(0.0f, drag);
    impl_->applyDamping(b);
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
    BodyRec& b = impl_->body(id);
    b.desc.angularDrag = std::max(0.0f, drag);
    impl_->applyDamping(b);
}

void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    BodyRec& b = impl_->body(id);
    b.desc.useGravity = use;
    impl_->applyGravityFlag(b);
    b.rigid->activate(true);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic == kinematic) return;
    b.desc.isKinematic = kinematic;
    // Mesh colliders become hulls on dynamic bodies and stay exact on kinematic ones. The
    // compound must let go of the old shapes before they are replaced.
    std::vector<ColliderRec*> meshes;
    for (ColliderId cid : b.attached) {
        ColliderRec& c = impl_->collider(cid);
        if (c.desc.kind == ShapeKind::Mesh && c.enabled) {
            meshes.push_back(&c);
            c.enabled = false;
            impl_->removeOwnObject(c);
        }
    }
    if (!meshes.empty()) impl_->rebuildBody(b);
    for (ColliderRec* c : meshes) {
        impl_->buildShape(*c);
        c->enabled = true;
    }
    impl_->rebuildBody(b);
    for (ColliderRec* c : meshes) impl_->placeOwnObject(*c);
}

void PhysicsWorld::setConstraints(BodyId id, std::uint32_t constraints) {
    BodyRec& b = impl_->body(id);
    b.desc.constraints = constraints;
    impl_->applyBodyDesc(b);
}

void PhysicsWorld::setMaxAngularVelocity(BodyId id, float v) { impl_->body(id).desc.maxAngularVelocity = std::max(0.0f, v); }

void PhysicsWorld::addForce(BodyId id, Vec3 f, ForceMode mode) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic) return;
    btRigidBody& r = *b.rigid;
    switch (mode) {
    case ForceMode::Force: r.applyCentralForce(bt(f)); break;
    case ForceMode::Acceleration: r.applyCentralForce(bt(f) * b.desc.mass); break;
    case ForceMode::Impulse: r.applyCentralImpulse(bt(f)); break;
    case ForceMode::VelocityChange: r.applyCentralImpulse(bt(f) * b.desc.mass); break;
    }
    r.activate(true);
}

void PhysicsWorld::addRelativeForce(BodyId id, Vec3 f, ForceMode mode) {
    addForce(id, rotation(id) * f, mode);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 t, ForceMode mode) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic) return;
    btRigidBody& r = *b.rigid;
    btVector3 torque = bt(t);
    switch (mode) {
    case ForceMode::Force: r.applyTorque(torque); break;
    case ForceMode::Impulse: r.applyTorqueImpulse(torque); break;
    case ForceMode::Acceleration:
        // Mass-independent: the same angular acceleration whatever the inertia.
        r.applyTorque(r.getInvInertiaTensorWorld().inverse() * torque);
        break;
    case ForceMode::VelocityChange:
        r.setAngularVelocity(r.getAngularVelocity() + torque * r.getAngularFactor());
        break;
    }
    r.activate(true);
}

void PhysicsWorld::addRelativeTorque(BodyId id, Vec3 t, ForceMode mode) { addTorque(id, rotation(id) * t, mode); }

void PhysicsWorld::addForceAtPosition(BodyId id, Vec3 f, Vec3 p, ForceMode mode) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic) return;
    btRigidBody& r = *b.rigid;
    btVector3 rel = bt(p) - r.getWorldTransform().getOrigin();
    switch (mode) {
    case ForceMode::Force: r.applyForce(bt(f), rel); break;
    case ForceMode::Acceleration: r.applyForce(bt(f) * b.desc.mass, rel); break;
    case ForceMode::Impulse: r.applyImpulse(bt(f), rel); break;
    case ForceMode::VelocityChange: r.applyImpulse(bt(f) * b.desc.mass, rel); break;
    }
    r.activate(true);
}

void PhysicsWorld::addExplosionForce(BodyId id, float force, Vec3 center, float radius, float upwardsModifier,
                                     ForceMode mode) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic) return;
    btVector3 lo, hi;
    b.rigid->getAabb(lo, hi);
    if (b.children.empty()) lo = hi = b.rigid->getWorldTransform().getOrigin();
    btVector3 c = bt(center);
    btVector3 nearest = c;
    nearest.setMax(lo);
    nearest.setMin(hi);
    float distance = (nearest - c).length();
    if (radius > 0 && distance > radius) return;
    float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
    btVector3 origin = c - btVector3(0, upwardsModifier, 0);
    btVector3 dir = b.rigid->getWorldTransform().getOrigin() - origin;
    if (dir.length2() < 1e-12f) dir = btVector3(0, 1, 0);
    dir.normalize();
    addForceAtPosition(id, vec(dir * strength), vec(nearest), mode);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    return impl_->body(id).rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::sleep(BodyId id) {
    BodyRec& b = impl_->body(id);
    if (b.desc.isKinematic) return;
    b.rigid->setLinearVelocity(btVector3(0, 0, 0));
    b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    b.rigid->forceActivationState(ISLAND_SLEEPING);
    b.info.changedAt = impl_->stepNumber;
}

void PhysicsWorld::wakeUp(BodyId id) { impl_->body(id).rigid->activate(true); }

// --- colliders ---

ColliderId PhysicsWorld::addCollider(const ColliderDesc& desc, Vec3 position, Quat rotation, BodyId body) {
    if (body) impl_->body(body);  // throws for a stale id before anything changes
    auto c = std::make_unique<ColliderRec>();
    c->id = ColliderId(impl_->colliders.size() + 1);
    c->desc = desc;
    c->desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    c->body = body;
    c->pose = bt(position, rotation);
    c->world = impl_.get();
    ColliderRec& rec = *c;
    impl_->colliders.push_back(std::move(c));
    impl_->buildShape(rec);
    if (body) {
        BodyRec& b = impl_->body(body);
        b.attached.push_back(rec.id);
        if (rec.solidChild()) impl_->rebuildBody(b);
    }
    impl_->placeOwnObject(rec);
    return rec.id;
}

void PhysicsWorld::removeCollider(ColliderId id) {
    ColliderRec* c = impl_->findCollider(id);
    if (!c) return;
    impl_->removeOwnObject(*c);
    BodyRec* b = impl_->findBody(c->body);
    bool wasChild = c->solidChild();
    if (b) std::erase(b->attached, id);
    c->enabled = false;
    if (b && wasChild) impl_->rebuildBody(*b);
    impl_->releaseMesh(c->mesh);
    if (c->character) std::erase(impl_->characters, id);
    impl_->colliders[id - 1].reset();
}

bool PhysicsWorld::hasCollider(ColliderId id) const { return impl_->findCollider(id) != nullptr; }

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec& c = impl_->collider(id);
    if (c.enabled == enabled) return;
    bool solid = c.body && !c.desc.isTrigger && !c.character;
    c.enabled = enabled;
    if (solid) impl_->rebuildBody(impl_->body(c.body));
    impl_->placeOwnObject(c);
}

void PhysicsWorld::attachCollider(ColliderId id, BodyId body, Vec3 localPosition, Quat localRotation) {
    ColliderRec& c = impl_->collider(id);
    if (c.character) return;
    BodyRec& target = impl_->body(body);
    detachCollider(id);
    impl_->removeOwnObject(c);
    c.body = body;
    c.pose = bt(localPosition, localRotation);
    target.attached.push_back(id);
    std::sort(target.attached.begin(), target.attached.end());
    if (c.desc.kind == ShapeKind::Mesh) impl_->buildShape(c);
    if (c.solidChild()) impl_->rebuildBody(target);
    impl_->placeOwnObject(c);
}

void PhysicsWorld::detachCollider(ColliderId id) {
    ColliderRec& c = impl_->collider(id);
    BodyRec* b = impl_->findBody(c.body);
    if (!b) return;
    bool wasChild = c.solidChild();
    c.pose = b->objectPose() * c.pose;
    c.body = 0;
    c.childIndex = -1;
    std::erase(b->attached, id);
    if (wasChild) impl_->rebuildBody(*b);
    if (c.desc.kind == ShapeKind::Mesh) impl_->buildShape(c);
    impl_->placeOwnObject(c);
}

void PhysicsWorld::setColliderPose(ColliderId id, Vec3 position, Quat rotation) {
    ColliderRec& c = impl_->collider(id);
    if (c.character) {
        setCharacterPosition(id, position);
        return;
    }
    c.pose = bt(position, rotation);
    if (c.solidChild()) {
        impl_->rebuildBody(impl_->body(c.body));
    } else if (c.inWorld) {
        c.object->setWorldTransform(impl_->worldPoseOf(c) * c.shapeOffset());
        if (c.body) {
            placeInBroadphase(impl_->world, c.object.get());
            impl_->wakeTrigger(c);
        } else {
            impl_->world.updateSingleAabb(c.object.get());
            impl_->staticsChanged = true;
            ++impl_->changes;
        }
    }
}

void PhysicsWorld::setColliderShape(ColliderId id, const ColliderDesc& desc) {
    ColliderRec& c = impl_->collider(id);
    if (c.character) return;
    bool wasChild = c.solidChild();
    impl_->removeOwnObject(c);
    c.desc = desc;
    c.desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    // The compound still points at the old shape: take it out before that shape goes.
    BodyRec* b = impl_->findBody(c.body);
    if (b && wasChild) {
        bool enabled = c.enabled;
        c.enabled = false;
        impl_->rebuildBody(*b);
        c.enabled = enabled;
    }
    impl_->buildShape(c);
    if (b && (wasChild || c.solidChild())) impl_->rebuildBody(*b);
    impl_->placeOwnObject(c);
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const { return impl_->collider(id).body; }

Vec3 PhysicsWorld::colliderPosition(ColliderId id) const {
    const ColliderRec& c = impl_->collider(id);
    if (c.character) return c.character->position;
    return vec(impl_->worldPoseOf(c).getOrigin());
}

Bounds PhysicsWorld::bounds(ColliderId id) const {
    const ColliderRec& c = impl_->collider(id);
    btTransform frame = impl_->shapeFrame(c);
    const btMatrix3x3& basis = frame.getBasis();
    btMatrix3x3 absBasis = basis.absolute();
    btVector3 centre = frame.getOrigin(), extents;
    const ColliderDesc& d = c.desc;
    switch (d.kind) {
    case ShapeKind::Box: {
        btVector3 half = bt(d.size) * 0.5f;
        half = btVector3(std::fabs(half.x()), std::fabs(half.y()), std::fabs(half.z()));
        extents = absBasis * half;
        break;
    }
    case ShapeKind::Sphere: extents = btVector3(1, 1, 1) * std::fabs(d.radius); break;
    case ShapeKind::Capsule: {
        int axis = d.direction == 0 ? 0 : (d.direction == 2 ? 2 : 1);
        float half = std::max(0.0f, std::fabs(d.height) * 0.5f - std::fabs(d.radius));
        btVector3 along = basis.getColumn(axis) * half;
        extents = btVector3(std::fabs(along.x()), std::fabs(along.y()), std::fabs(along.z())) +
                  btVector3(1, 1, 1) * std::fabs(d.radius);
        break;
    }
    case ShapeKind::Mesh: {
        Vec3 lo{}, hi{};
        if (d.mesh && !d.mesh->vertices.empty()) {
            lo = hi = d.mesh->vertices[0];
            for (Vec3 v : d.mesh->vertices) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        }
        centre = frame * bt((lo + hi) * 0.5f);
        extents = absBasis * bt((hi - lo) * 0.5f);
        break;
    }
    }
    return {vec(centre), vec(extents)};
}

// --- joints ---

JointId PhysicsWorld::addFixedJoint(BodyId a, BodyId b) {
    if (a == b) throw std::invalid_argument("physics: a joint needs two different bodies");
    impl_->body(a);
    if (b) impl_->body(b);  // both throw for stale ids before anything changes
    auto j = std::make_unique<JointRec>();
    j->id = JointId(impl_->joints.size() + 1);
    j->a = a;
    j->b = b;
    btTransform inA, inB;
    impl_->jointFrames(*j, inA, inB);
    j->constraint = std::make_unique<btFixedConstraint>(impl_->jointBody(a), impl_->jointBody(b), inA, inB);
    // Parts held together do not push each other apart.
    impl_->world.addConstraint(j->constraint.get(), true);
    impl_->jointBody(a).activate(true);
    JointId id = j->id;
    impl_->joints.push_back(std::move(j));
    return id;
}

void PhysicsWorld::removeJoint(JointId id) {
    if (!hasJoint(id)) return;
    auto& j = impl_->joints[id - 1];
    impl_->world.removeConstraint(j->constraint.get());
    impl_->jointBody(j->a).activate(true);
    if (j->b) impl_->jointBody(j->b).activate(true);
    j.reset();
}

bool PhysicsWorld::hasJoint(JointId id) const {
    return id && id <= impl_->joints.size() && impl_->joints[id - 1];
}

// --- characters ---

ColliderId PhysicsWorld::addCharacter(const CharacterDesc& desc, Vec3 position) {
    auto c = std::make_unique<ColliderRec>();
    c->id = ColliderId(impl_->colliders.size() + 1);
    c->desc.kind = ShapeKind::Capsule;
    c->desc.radius = desc.radius;
    c->desc.height = desc.height;
    c->desc.direction = 1;
    c->desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    c->world = impl_.get();
    c->character = std::make_unique<CharacterRec>();
    c->character->desc = desc;
    c->character->position = position;
    c->pose = bt(position, Quat::identity());
    ColliderRec& rec = *c;
    impl_->colliders.push_back(std::move(c));
    impl_->characters.push_back(rec.id);
    impl_->buildShape(rec);
    impl_->placeOwnObject(rec);
    return rec.id;
}

void PhysicsWorld::setCharacterDesc(ColliderId id, const CharacterDesc& desc) {
    ColliderRec& c = impl_->character(id);
    impl_->removeOwnObject(c);
    c.character->desc = desc;
    c.desc.radius = desc.radius;
    c.desc.height = desc.height;
    c.desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
    impl_->buildShape(c);
    impl_->placeOwnObject(c);
}

void PhysicsWorld::setCharacterPosition(ColliderId id, Vec3 position) {
    ColliderRec& c = impl_->character(id);
    c.character->position = position;
    c.pose = bt(position, Quat::identity());
    ++impl_->changes;
    if (!c.inWorld) return;
    auto* rb = static_cast<btRigidBody*>(c.object.get());
    btTransform t(btQuaternion::getIdentity(), bt(position + c.character->desc.center));
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    placeInBroadphase(impl_->world, rb);
}

Vec3 PhysicsWorld::characterPosition(ColliderId id) const { return impl_->character(id).character->position; }
bool PhysicsWorld::characterGrounded(ColliderId id) const { return impl_->character(id).character->grounded; }

std::uint32_t PhysicsWorld::moveCharacter(ColliderId id, Vec3 motion) {
    ColliderRec& c = impl_->character(id);
    CharacterRec& ch = *c.character;
    if (!c.inWorld) {
        ch.position += motion;
        return kCollidedNone;
    }
    auto* rb = static_cast<btRigidBody*>(c.object.get());
    if (impl_->standsOn(c, motion)) {
        ch.stoodStep = impl_->stepNumber;
        placeInBroadphase(impl_->world, rb);
        return ch.flags;
    }
    const CharacterDesc& d = ch.desc;
    auto* capsule = static_cast<btConvexShape*>(c.shape.get());
    // The queries below look at the capsule where it is put, whatever its broad-phase box.
    auto place = [&](Vec3 foot) {
        rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(foot + d.center)));
    };

    // Something may have moved into the capsule since the last move: step out of it first.
    Vec3 start = ch.position;
    for (int i = 0; i < 4; ++i) {
        place(start);
        PushCollector push(c);
        impl_->world.contactTest(rb, push);
        if (push.push.length2() < 1e-10f) break;
        start += vec(push.push);
    }

    CapsuleSweep sweep = [&](Vec3 from, Vec3 delta, CapsuleSweepHit& hit) {
        btVector3 a = bt(from + d.center), b = bt(from + d.center + delta);
        if ((b - a).length2() < 1e-14f) return false;
        SweepCollector cb(*impl_, c, a, b);
        impl_->world.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), a),
                                     btTransform(btQuaternion::getIdentity(), b), cb);
        if (!cb.hasHit()) return false;
        hit.distance = cb.m_closestHitFraction * delta.magnitude();
        hit.normal = vec(cb.m_hitNormalWorld);
        return true;
    };
    CharacterMove moved = slideCharacter(start, motion, d.stepOffset, d.slopeLimit, d.skinWidth, sweep);
    ch.stood = start.x == ch.position.x && start.y == ch.position.y && start.z == ch.position.z &&
               moved.position.x == start.x && moved.position.y == start.y && moved.position.z == start.z;
    if (!ch.stood) ++impl_->changes;
    ch.stoodMotion = motion;
    ch.stoodStep = impl_->stepNumber;
    ch.stoodChanges = impl_->changes;
    ch.moved += moved.position - ch.position;
    ch.position = moved.position;
    ch.flags = moved.flags;
    ch.grounded = (moved.flags & kCollidedBelow) != 0;
    c.pose = bt(ch.position, Quat::identity());
    place(ch.position);
    placeInBroadphase(impl_->world, rb);
    return moved.flags;
}

// --- stepping ---

void PhysicsWorld::step(float dt) {
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    if (dt != w.dampingDt) {
        w.dampingDt = dt;
        for (auto& b : w.bodies)
            if (b) w.applyDamping(*b);
    }
    for (auto& b : w.bodies)
        if (b) b->velocityBefore = b->rigid->getLinearVelocity();
    for (ColliderId id : w.characters) {
        CharacterRec& c = *w.collider(id).character;
        c.velocity = c.moved / dt;
        c.moved = {};
        c.sleepers.clear();
    }

    if (w.staticsChanged) {
        w.wakeAllTriggers();
        w.staticsChanged = false;
    }
    if (w.clock) {
        double start = w.clock();
        w.world.stepSimulation(dt, 0);
        w.simulationMs += w.clock() - start;
    } else {
        w.world.stepSimulation(dt, 0);
    }
    w.sleepUnmovedTriggers();

    for (auto& b : w.bodies) {
        if (!b) continue;
        if (!b->desc.isKinematic) {
            btVector3 av = b->rigid->getAngularVelocity();
            float limit = b->desc.maxAngularVelocity;
            if (av.length2() > limit * limit) b->rigid->setAngularVelocity(av * (limit / av.length()));
        }
        if (b->rigid->isActive()) {
            b->info.changedAt = w.stepNumber;
            w.syncAttachedTriggers(*b);
        }
    }
    w.updateEvents();
    ++w.stepNumber;
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

// --- queries ---

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, PhysicsHit& hit, float maxDistance, std::uint32_t layerMask,
                           bool hitTriggers) const {
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = bt(origin), to = bt(origin + dir * length);
    RayCollector cb({*impl_, layerMask, hitTriggers}, from, to, false);
    impl_->world.rayTest(from, to, cb);
    if (!cb.found) return false;
    hit = cb.nearest;
    return true;
}

std::vector<PhysicsHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers) const {
    return raycastAll(origin, direction, maxDistance, layerMask, hitTriggers, {});
}

std::vector<PhysicsHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers,
                                                 const std::function<bool(ColliderId)>& leaveOut) const {
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return {};
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = bt(origin), to = bt(origin + dir * length);
    RayCollector cb({*impl_, layerMask, hitTriggers, leaveOut ? &leaveOut : nullptr}, from, to, true);
    impl_->world.rayTest(from, to, cb);
    std::vector<PhysicsHit>& hits = cb.hits;
    // One hit per collider (a mesh reports every triangle), the nearest.
    std::stable_sort(hits.begin(), hits.end(), [](const PhysicsHit& a, const PhysicsHit& b) {
        return a.collider != b.collider ? a.collider < b.collider : a.distance < b.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const PhysicsHit& a, const PhysicsHit& b) { return a.collider == b.collider; }),
               hits.end());
    std::stable_sort(hits.begin(), hits.end(), [](const PhysicsHit& a, const PhysicsHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
    return std::move(hits);
}

std::vector<ColliderId> PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                    bool hitTriggers) const {
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    OverlapCollector cb({*impl_, layerMask, hitTriggers}, &probe);
    impl_->world.contactTest(&probe, cb);
    std::vector<ColliderId>& ids = cb.found;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return std::move(ids);
}

bool PhysicsWorld::checkSphere(Vec3 center, float radius, std::uint32_t layerMask, bool hitTriggers) const {
    return !overlapSphere(center, radius, layerMask, hitTriggers).empty();
}

TriangleMesh PhysicsWorld::staticGeometry(std::uint32_t layerMask) const {
    TriangleMesh out;
    auto addBox = [&](const btTransform& frame, btVector3 half) {
        std::uint32_t base = std::uint32_t(out.vertices.size());
        for (int i = 0; i < 8; ++i) {
            btVector3 corner((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(),
                             (i & 4) ? half.z() : -half.z());
            out.vertices.push_back(vec(frame * corner));
        }
        // Corners numbered by bits (x, y, z): two triangles per face.
        static const std::uint32_t faces[12][3] = {
            {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},  // -y, +y
            {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5},  // -x, +x
            {0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},  // -z, +z
        };
        for (auto& f : faces) {
            std::uint32_t a = base + f[0], b = base + f[1], c = base + f[2];
            // Wind by the actual outward direction, which also keeps mirrored frames right.
            Vec3 n = cross(out.vertices[b] - out.vertices[a], out.vertices[c] - out.vertices[a]);
            Vec3 mid = (out.vertices[a] + out.vertices[b] + out.vertices[c]) / 3.0f;
            if (dot(n, mid - vec(frame.getOrigin())) < 0) std::swap(b, c);
            out.indices.insert(out.indices.end(), {a, b, c});
        }
    };
    for (const auto& cp : impl_->colliders) {
        if (!cp || cp->body || cp->character || !cp->enabled || cp->desc.isTrigger) continue;
        const ColliderRec& c = *cp;
        if (!((layerMask >> c.desc.layer) & 1u)) continue;
        btTransform frame = c.pose * c.shapeOffset();
        if (c.desc.kind == ShapeKind::Mesh) {
            if (!c.desc.mesh) continue;
            const TriangleMesh& m = c.mesh ? c.mesh->clean : *c.desc.mesh;
            std::uint32_t base = std::uint32_t(out.vertices.size());
            for (Vec3 v : m.vertices) out.vertices.push_back(vec(frame * bt(v)));
            std::uint32_t n = std::uint32_t(m.vertices.size());
            for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
                if (m.indices[i] < n && m.indices[i + 1] < n && m.indices[i + 2] < n)
                    out.indices.insert(out.indices.end(),
                                       {base + m.indices[i], base + m.indices[i + 1], base + m.indices[i + 2]});
        } else {
            Bounds b = bounds(c.id);
            if (c.desc.kind == ShapeKind::Box) {
                btVector3 half = bt(c.desc.size) * 0.5f;
                addBox(frame, btVector3(std::fabs(half.x()), std::fabs(half.y()), std::fabs(half.z())));
            } else {
                // Round shapes stand in as their bounding boxes.
                addBox(btTransform(btQuaternion::getIdentity(), bt(b.center)), bt(b.extents));
            }
        }
    }
    return out;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b != nullptr;
    return n;
}

void PhysicsWorld::timeSimulation(double (*clock)()) { impl_->clock = clock; }
double PhysicsWorld::simulationMs() const { return impl_->simulationMs; }

int PhysicsWorld::sleepingBodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies)
        if (b && b->rigid->getActivationState() == ISLAND_SLEEPING) ++n;
    return n;
}

}  // namespace mb
