/*
 * Carries scene objects through activation, reparenting, world poses and messages by name. The
 * hierarchy is owned downwards through children_, with a plain parent_ pointer back up, and top
 * objects are held by World and Lifecycle. Activity spreads down from a change in setActive,
 * setParent or a newly attached component, and wakes components on the way. Poses work the other
 * way: a write only marks objects stale, and a read pulls fresh values from the parents. Callbacks
 * may change the very lists being walked, so those walks go by index and read the flags again
 * after each call.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/base/slab_pool.h"
#include "platform/core/class_builder.h"
#include "platform/core/component.h"
#include "platform/core/exception_place.h"
#include "platform/base/log.h"
#include "platform/base/slab_pool.h"
#include "platform/core/lifecycle.h"
#include "platform/core/lookup_index.h"
#include "platform/core/world.h"
#include "platform/reflect/type.h"

namespace mb {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// Sizes and alignments go to the pool on both sides, so an object must be given back with the
// values it was taken with.
void* GameObject::operator new(std::size_t size, std::align_val_t align) { return detail::objectPool().take(size, align); }
void GameObject::operator delete(void* object, std::size_t size, std::align_val_t align) noexcept {
    detail::objectPool().give(object, size, align);
}

namespace {
// The chunks not built yet, by object: few objects have one, so they are kept beside the
// objects rather than in each. Never destroyed: objects freed at exit still take theirs out.
std::unordered_map<const GameObject*, std::string>& chunkNames() {
    static auto* names = new std::unordered_map<const GameObject*, std::string>;
    return *names;
}
}  // namespace

const std::string& GameObject::chunk() const {
    // at() throws if the table lacks the object, so hasChunk_ must be true exactly while an entry
    // exists; setChunk and the destructor keep the two in step.
    static const std::string none;
    return hasChunk_ ? chunkNames().at(this) : none;
}

void GameObject::setChunk(std::string name) {
    if (name.empty()) {
        if (hasChunk_) chunkNames().erase(this);
        hasChunk_ = false;
        return;
    }
    chunkNames()[this] = std::move(name);
    hasChunk_ = true;
}

GameObject::~GameObject() {
    // The table is keyed by the object's address, so the entry has to go before the address can be
    // used by another object.
    if (hasChunk_) chunkNames().erase(this);
    detail::LookupIndex::main().remove(*this);
    // Children first, then our own components, so nothing outlives what it may point at.
    children_.clear();
    components_.clear();
}

void GameObject::setName(std::string n) {
    // The name is not assigned here but handed to the index, which files objects under it. An
    // unchanged name is left alone, sparing the index the work.
    if (n != name) detail::LookupIndex::main().rekey(*this, detail::LookupIndex::Name, std::move(n));
}

void GameObject::setTag(std::string t) {
    if (t != tag_) detail::LookupIndex::main().rekey(*this, detail::LookupIndex::Tag, std::move(t));
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Outside a scene or in a template only the flag is kept. Under an inactive parent the refresh
    // also ends at once, as the object stays inactive; the flag then counts when the parent comes
    // on.
    if (inScene_ && !isTemplate_) refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, true);
}

// Works out the effective state from the parent's and goes down only where it changed: if this
// object's state stays the same, so does that of everything below. With deliver false the flags
// change but no component is called and no chunk is built.
void GameObject::refreshActiveInHierarchy(bool parentActive, bool deliver) {
    bool now = parentActive && activeSelf_ && inScene_ && !isTemplate_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    detail::LookupIndex::changed();
    if (deliver) {
        // Indexes, not iterators: callbacks may add components or children.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            if (now) {
                if (!c->awoken_) {
                    // Set before the call, so that an Awake that switches the object off and on
                    // again does not run a second time.
                    c->awoken_ = true;
                    ExceptionPlace::call(*c, &Component::awake, "Awake");
                }
                // Awake may have deactivated the object, so the member is read again rather than
                // `now`; otherwise a component would go live on an inactive object.
                if (c->enabled_ && activeInHierarchy_) c->setLive(true);
            } else {
                c->setLive(false);
            }
        }
        // The chunk's objects join the children the walk below goes through: they are enabled
        // where they would have been had the scene's file held them.
        if (now && hasChunk_ && activeInHierarchy_) {
            // The name is moved out and the entry cleared before the hook runs, so an activation
            // nested inside the hook finds no chunk and cannot build it twice.
            std::string chunk = std::move(chunkNames().at(this));
            setChunk({});
            if (chunkHook_) chunkHook_(*this, chunk);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i].get();
        // Passes the member, not `now`: if a callback switched this object off meanwhile, the
        // children must follow its present state.
        child->refreshActiveInHierarchy(activeInHierarchy_, deliver);
        // A callback moved children in or out of this list (a child that reparents itself when
        // it comes on): go over the list again, so that none is left out. Those already done
        // return at once.
        if (i >= children_.size() || children_[i].get() != child) i = size_t(-1);
    }
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

GameObject* GameObject::child(int index) const {
    return index >= 0 && index < int(children_.size()) ? children_[size_t(index)].get() : nullptr;
}

// The place among the parent's children, or among World's roots for a top object. An object found
// in neither list answers 0, the same as a first child.
int GameObject::siblingIndex() const {
    if (!parent_) {
        auto& roots = World::roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return int(i);
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return 0;
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Takes the first child of each name and does not turn back: with two children "A", only the first
// is searched for "A/B". Empty parts are skipped, so "A//B" equals "A/B", and an empty path gives
// the object itself.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& c : o->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        o = next;
    }
    return const_cast<GameObject*>(o);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

void GameObject::setRotation(Quat q) {
    // World rotation is parent * local, so the local one is the parent's inverse * q. Normalizing
    // keeps rounding errors from growing over repeated writes.
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    moved();
}

void GameObject::updateWorld() const {
    const Quat& q = localRotation_;
    // The local rotation's matrix, its columns scaled.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const Vec3 cx = Vec3{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)} * localScale_.x;
    const Vec3 cy = Vec3{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)} * localScale_.y;
    const Vec3 cz = Vec3{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)} * localScale_.z;
    if (!parent_) {
        world_.x = cx;
        world_.y = cy;
        world_.z = cz;
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    } else {
        // Reading the parent through world() refreshes it first, and so on up to the top. That
        // keeps the rule that a fresh object has only fresh ones above it. For example, with no
        // rotations, a parent at (10, 0, 0) with scale 2 puts a child at local (1, 0, 0) at (2, 0,
        // 0) + (10, 0, 0) = (12, 0, 0).
        const WorldPose& p = parent_->world();
        auto through = [&p](Vec3 v) { return p.x * v.x + p.y * v.y + p.z * v.z; };
        world_.x = through(cx);
        world_.y = through(cy);
        world_.z = through(cz);
        world_.position = through(localPosition_) + p.position;
        world_.rotation = p.rotation * localRotation_;
        world_.scale = scale(localScale_, p.scale);
    }
    worldStale_ = false;
}

// The flag is set before the hook is called, so a hook that reads the pose gets the new one.
// Children already stale are skipped, since everything below them is stale too.
void GameObject::markStale() {
    worldStale_ = true;
    if (followMark_ && followHook_) followHook_(*this);
    for (auto& child : children_)
        if (!child->worldStale_) child->markStale();
}

void GameObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (followMark_ && followHook_) followHook_(*this);
}

void GameObject::setFollowMark(uint32_t mark) {
    followMark_ = mark;
    // moved() calls markStale, and so the hook, only on an object that is not stale. Reading the
    // pose clears the flag, so the next change is heard.
    if (mark) world();
}

// Undoes the transforms from the top down: the parents' first, then this object's position,
// rotation and scale. With a parent at (10, 0, 0) and scale 2, world x 12 becomes (12 - 10) / 2 =
// 1. An axis scaled to 0 cannot be undone and gives 0.
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    p = localRotation_.inverse() * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void GameObject::translate(Vec3 delta, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? transformDirection(delta) : delta));
}

void GameObject::rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat r = Quat::euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void GameObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::angleAxis(degrees, axis);
    // Swings the offset from the point, then turns the object by the same rotation. Half a turn
    // about y around (1, 0, 0) takes an object at (3, 0, 0) from offset 2 to -2, so to (-1, 0, 0).
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void GameObject::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    // Within about a millionth of a unit there is no usable direction, so the rotation stays as it
    // was.
    if (dir.sqrMagnitude() > 1e-12f) setRotation(Quat::lookRotation(dir, worldUp));
}

void GameObject::worldMatrix(float m[16]) const {
    Quat q = rotation();
    Vec3 s = lossyScale();
    Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    Vec3 p = position();
    const float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    std::copy(v, v + 16, m);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    // Putting an object under itself or a descendant would make a loop, and the walks up through
    // parent_ would not end. Such calls do nothing.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isChildOf(this))) return;
    // Read before parent_ changes, while the pose still comes from the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    // Owns the object between leaving one list and joining the other; without it, the erase would
    // destroy the object.
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (parent_)
        take(parent_->children_);
    else
        self = Lifecycle::detachRoot(this);
    if (!self) return;  // not owned by anything we know (should not happen)

    parent_ = newParent;
    detail::LookupIndex::changed();  // its place in the hierarchy's order
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        Lifecycle::attachRoot(std::move(self));
    }
    // Under another parent the world pose is another, and a follower looks at the new parent.
    if (!worldStale_)
        markStale();
    else if (followMark_ && followHook_)
        followHook_(*this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // Dividing by the new parent's scale keeps the lossy scale: 6 under a parent of 3 becomes
        // 2. Where the parent's scale is 0 no local value can do that, and the world value is used
        // as it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : inScene_;
    // Last, so that the callbacks it sets off see the object in its new place with its final pose.
    refreshActiveInHierarchy(parentActive, true);
}

// Takes ownership of the component. On an inactive object Awake waits for
// refreshActiveInHierarchy; on an active one it runs here, and the flags are read again afterwards
// because Awake may disable the component, deactivate the object or start the component's
// destruction.
void GameObject::attachComponent(Component* c) {
    c->gameObject_ = this;
    components_.emplace_back(c);
    if (activeInHierarchy_) {
        c->awoken_ = true;
        ExceptionPlace::call(*c, &Component::awake, "Awake");
        if (c->enabled_ && activeInHierarchy_ && !c->destroying_) c->setLive(true);
    }
}

Component* GameObject::addComponent(const ClassInfo& cls) {
    // A class without a create function cannot be attached by its ClassInfo, and the caller gets
    // null.
    if (!cls.create) return nullptr;
    Component* c = cls.create();
    attachComponent(c);
    return c;
}

Component* GameObject::getComponent(const ClassInfo& cls) const {
    for (auto& c : components_)
        if (c->classInfo().isA(cls)) return c.get();
    return nullptr;
}

Component* GameObject::getComponent(std::string_view className) const {
    const ClassInfo* cls = Registry::find(className);
    return cls ? getComponent(*cls) : nullptr;
}

namespace {
// Goes by index, so components added by an operation get the message too. Active flags are not
// looked at.
void deliver(GameObject& o, std::string_view op, const Value& argument) {
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        const ClassInfo& cls = c->classInfo();
        // Prefers the form that fits the call, none or one argument, then falls back to the other.
        // An operation without parameters then drops the argument, and one that takes a parameter
        // receives the none value.
        const OpInfo* info = argument.isNone() ? cls.op(op, 0) : cls.op(op, 1);
        if (!info) info = cls.op(op, argument.isNone() ? 1 : 0);
        if (!info || info->isStatic) continue;
        Value result;
        std::string error;
        std::span<const Value> args;
        if (info->args.size() == 1) args = std::span<const Value>(&argument, 1);
        if (info->isSequence) {
            c->startSequence(std::string(op), argument);
        } else {
            bool called;
            try {
                // A false return is a refused call: it is logged with its error and the next
                // component still gets the message. A thrown exception ends the delivery after its
                // place is noted.
                called = info->invoke(c, args, result, error);
            } catch (...) {
                ExceptionPlace::note(*c, op);
                throw;
            }
            if (!called) mb::log(std::string("SendMessage ") + std::string(op) + " to " + o.name + ": " + error);
        }
    }
}
}  // namespace

void GameObject::sendMessage(std::string_view op, const Value& argument) { deliver(*this, op, argument); }

void GameObject::sendMessageUpwards(std::string_view op, const Value& argument) {
    Ref<GameObject> o(this);
    while (o) {
        // The parent is taken before the delivery, so the walk goes on along the old line even if
        // an operation moves the object elsewhere.
        GameObject* next = o->parent_;
        Ref<GameObject> nextRef(next);
        deliver(*o, op, argument);
        o = nextRef;
    }
}

void GameObject::broadcastMessage(std::string_view op, const Value& argument) {
    deliver(*this, op, argument);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->broadcastMessage(op, argument);
}

// What every object has, as scene files, event bindings and the console name it. Scene files
// write the local pose as position, rotation and scale (scene/scene_file.cpp).
MB_REGISTER(GameObject) {
    // Set through setName and setTag, so that World's look-ups follow.
    c.property(
        "name", [](const GameObject& o) { return o.name; },
        [](GameObject& o, std::string name) { o.setName(std::move(name)); });
    c.property("tag", &GameObject::tag, &GameObject::setTag);
    c.property("active", &GameObject::activeSelf, &GameObject::setActive);
    c.property("activeInHierarchy", &GameObject::activeInHierarchy);
    c.property("position", &GameObject::position, &GameObject::setPosition);
    c.property("localPosition", &GameObject::localPosition, &GameObject::setLocalPosition);
    c.property("eulerAngles", &GameObject::eulerAngles, &GameObject::setEulerAngles);
    c.property("localEulerAngles", &GameObject::localEulerAngles, &GameObject::setLocalEulerAngles);
    c.property("localScale", &GameObject::localScale, &GameObject::setLocalScale);
    c.property(
        "parent", [](const GameObject& o) { return Ref<GameObject>(o.parent()); },
        [](GameObject& o, Ref<GameObject> parent, std::string& error) {
            // setParent would ignore such a parent without a word, so the case is caught here to
            // give the caller an error. An empty reference passes and moves the object to the top.
            if (parent && (parent.get() == &o || parent->isChildOf(&o)))
                return error = "an object cannot be its own parent", false;
            o.setParent(parent);
            return true;
        });
    c.property("childCount", &GameObject::childCount);
    // Active or not, in hierarchy order.
    c.property("children", [](const GameObject& o) {
        std::vector<Ref<GameObject>> list;
        for (auto& child : o.children()) list.emplace_back(child.get());
        return list;
    });
    // The physics layers are 0 to 31: masks have a bit for each.
    c.property(
        "layer", [](const GameObject& o) { return o.layer(); },
        [](GameObject& o, int layer, std::string& error) {
            // setLayer itself takes any number, so the range is enforced here for values that come
            // by name.
            if (layer < 0 || layer > 31) return error = "expected a layer number 0 to 31", false;
            o.setLayer(layer);
            return true;
        });
    c.op("SetActive", &GameObject::setActive);
}

}  // namespace mb
