#include "platform/core/world.h"

#include <algorithm>
#include <queue>

#include "platform/core/log.h"
#include "platform/core/lookup_index.h"
#include "platform/reflect/type.h"
#include "platform/time/clock.h"
#include "platform/time/delayed_calls.h"

namespace mb {
namespace {

struct PendingDestroy {
    double due;
    uint64_t order;
    std::shared_ptr<Liveness> target;
    bool operator>(const PendingDestroy& o) const { return due != o.due ? due > o.due : order > o.order; }
};

// A per-frame list: removal leaves a hole that is closed after the frame, so that the order
// of calls stays the order in which components became active.
struct CallList {
    std::vector<Component*> items;
    size_t holes = 0;
    bool movesObjects = false;  // the last pass wrote transforms for at least a quarter of it

    void add(Component* c, int& slot) {
        if (slot >= 0) return;
        slot = int(items.size());
        items.push_back(c);
    }
    void remove(int& slot) {
        if (slot < 0) return;
        items[size_t(slot)] = nullptr;
        slot = -1;
        ++holes;
    }
};

struct State {
    std::vector<std::unique_ptr<GameObject>> roots;
    CallList updates, lateUpdates, fixedUpdates;
    std::vector<Component*> pendingStarts;
    std::vector<std::shared_ptr<Liveness>> destroyNow;
    std::priority_queue<PendingDestroy, std::vector<PendingDestroy>, std::greater<PendingDestroy>> destroyLater;
    uint64_t destroyOrder = 0;
    std::vector<std::function<void(float)>> physicsSteps;
    std::vector<std::function<void()>> endOfFrame, sceneTeardown;
};

// Never destroyed: a program that exits with a scene loaded must not free the lists before
// the components that point into them (nor run components' destructors after the services
// they use are gone). The orderly way out is Engine::shutdown, which unloads the scene first.
State& state() {
    static State* s = new State;
    return *s;
}

// A frame's calls over many components are bound by memory, not by the calls. Components lie
// in the order they were made, which the processor's own prefetching follows; their objects
// lie elsewhere, so when the list's calls moved their objects last time, each component and
// then its object are fetched some calls before they are reached. (Inlined on purpose: as a
// call without visible effect the compiler would drop it.)
[[gnu::always_inline]] inline void fetchAhead(const CallList& list, size_t i) {
    constexpr size_t far = 32, near = 16;
    const size_t n = list.items.size();
    if (i + far < n) __builtin_prefetch(list.items[i + far]);
    if (i + near < n)
        if (const Component* c = list.items[i + near]) __builtin_prefetch(c->gameObject());
}

template <class F>
void visitTree(GameObject& o, F&& f) {
    f(o);
    for (size_t i = 0; i < o.children().size(); ++i) visitTree(*o.children()[i], f);
}

}  // namespace

// --- the scene's objects ---

const std::vector<std::unique_ptr<GameObject>>& World::roots() { return state().roots; }

void World::markInScene(GameObject& o, bool inScene) {
    o.inScene_ = inScene;
    if (inScene && !o.isTemplate_) detail::LookupIndex::main().add(o);
    for (auto& c : o.children_) markInScene(*c, inScene);
}

GameObject* World::create(std::string name) { return adopt(std::make_unique<GameObject>(std::move(name))); }

GameObject* World::adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
    GameObject* o = root.get();
    markInScene(*o, true);
    // Read before it had this parent (or none), its world pose is another now.
    if (!o->worldStale_) o->markStale();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(std::move(root));
        o->refreshActiveInHierarchy(parent->activeInHierarchy_, true);
    } else {
        o->parent_ = nullptr;
        state().roots.push_back(std::move(root));
        o->refreshActiveInHierarchy(true, true);
    }
    return o;
}

std::unique_ptr<GameObject> World::detachRoot(GameObject* root) {
    auto& roots = state().roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == root; });
    if (it == roots.end()) return nullptr;
    auto owned = std::move(*it);
    roots.erase(it);
    return owned;
}

void World::attachRoot(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    state().roots.push_back(std::move(root));
}

// --- copies ---

// What a copy maps: each original object or component to its copy, and the component pairs in
// tree order (fields are filled in that order, so a copy is made the same way every time).
struct World::CloneMap {
    std::unordered_map<Liveness*, std::shared_ptr<Liveness>> slots;
    std::vector<std::pair<const Component*, Component*>> components;
};

std::unique_ptr<GameObject> World::cloneTree(const GameObject& o, CloneMap& map) {
    auto copy = std::make_unique<GameObject>(o.name);
    copy->tag_ = o.tag_;
    copy->layer_ = o.layer_;
    copy->activeSelf_ = o.activeSelf_;
    copy->localPosition_ = o.localPosition_;
    copy->localRotation_ = o.localRotation_;
    copy->localScale_ = o.localScale_;
    map.slots[o.liveness().get()] = copy->liveness();
    for (auto& c : o.components_) {
        const ClassInfo& cls = c->classInfo();
        if (!cls.create) continue;
        Component* cc = cls.create();
        cc->gameObject_ = copy.get();
        cc->enabled_ = c->enabled_;
        copy->components_.emplace_back(cc);
        map.slots[c->liveness().get()] = cc->liveness();
        map.components.emplace_back(c.get(), cc);
    }
    for (auto& child : o.children_) {
        auto cc = cloneTree(*child, map);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

namespace {
Value remapValue(const Value& v, const std::unordered_map<Liveness*, std::shared_ptr<Liveness>>& map) {
    if (v.isObject()) {
        auto& slot = std::get<ObjectValue>(v.v).slot;
        auto it = map.find(slot.get());
        return it != map.end() ? Value(ObjectValue{it->second}) : v;
    }
    if (v.isArray()) {
        ValueArray out;
        out.reserve(v.asArray().size());
        for (auto& e : v.asArray()) out.push_back(remapValue(e, map));
        return Value(std::move(out));
    }
    return v;
}
}  // namespace

std::unique_ptr<GameObject> World::copyTree(const GameObject* original) {
    if (!original) return nullptr;
    CloneMap map;
    auto copy = cloneTree(*original, map);
    // Copy every registered field, pointing references inside the original at the copy.
    for (auto& [src, dst] : map.components) {
        for (const FieldInfo* f : src->classInfo().allFields()) {
            if (f->readOnly || !f->set || !f->get) continue;
            std::string error;
            f->set(dst, remapValue(f->get(src), map.slots), error);
        }
    }
    return copy;
}

GameObject* World::instantiate(const GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    auto copy = copyTree(original);
    if (!copy) return nullptr;
    copy->name += "(Clone)";
    Vec3 pos = original->position();
    Quat rot = original->rotation();
    GameObject* o = copy.get();
    // Place before adopting, so that awake and onEnable see the final pose.
    o->parent_ = parent;
    if (parent) {
        o->localPosition_ = parent->inverseTransformPoint(pos);
        o->localRotation_ = (parent->rotation().inverse() * rot).normalized();
    } else {
        o->localPosition_ = pos;
        o->localRotation_ = rot;
    }
    return adopt(std::move(copy), parent);
}

GameObject* World::instantiate(const GameObject* original, Vec3 position, Quat rotation, GameObject* parent) {
    if (!original) return nullptr;
    auto copy = copyTree(original);
    if (!copy) return nullptr;
    copy->name += "(Clone)";
    GameObject* o = copy.get();
    o->parent_ = parent;
    if (parent) {
        o->localPosition_ = parent->inverseTransformPoint(position);
        o->localRotation_ = (parent->rotation().inverse() * rotation).normalized();
    } else {
        o->localPosition_ = position;
        o->localRotation_ = rotation;
    }
    return adopt(std::move(copy), parent);
}

// --- destruction ---

void destroy(Object* target, float delay) { World::destroy(target, delay); }

void World::destroy(Object* target, float delay) {
    if (!target) return;
    auto& s = state();
    if (delay <= 0)
        s.destroyNow.push_back(target->liveness());
    else
        s.destroyLater.push(PendingDestroy{Time::timeAsDouble() + delay, s.destroyOrder++, target->liveness()});
}

void World::tearDown(GameObject& o) {
    // onDisable for what is live, then onDestroy for what was awake; parents before children.
    o.destroying_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        c->destroying_ = true;
        c->setLive(false);
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        c->stopAllSequences();
        if (c->awoken_) c->onDestroy();
    }
    for (size_t i = 0; i < o.children_.size(); ++i) tearDown(*o.children_[i]);
    o.activeInHierarchy_ = false;
    detail::LookupIndex::changed();
}

void World::destroyObjectNow(GameObject& o) {
    if (o.destroying_) return;
    tearDown(o);
    std::unique_ptr<GameObject> owned;
    if (o.parent_) {
        auto& list = o.parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    } else {
        owned = detachRoot(&o);
    }
    auto& starts = state().pendingStarts;
    if (!starts.empty()) {
        std::vector<Component*> keep;
        for (Component* c : starts)
            if (!c->destroying_) keep.push_back(c);
            else c->startQueued_ = false;
        starts.swap(keep);
    }
    // `owned` goes out of scope here: the tree and its components are freed.
}

void World::destroyComponentNow(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    c.setLive(false);
    c.stopAllSequences();
    if (c.awoken_) c.onDestroy();
    auto& starts = state().pendingStarts;
    starts.erase(std::remove(starts.begin(), starts.end(), &c), starts.end());
    GameObject* o = c.gameObject_;
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void World::processDestroys() {
    auto& s = state();
    while (!s.destroyLater.empty() && s.destroyLater.top().due <= Time::timeAsDouble() + 1e-6) {
        s.destroyNow.push_back(s.destroyLater.top().target);
        s.destroyLater.pop();
    }
    // onDestroy may destroy more; keep going until nothing is left.
    while (!s.destroyNow.empty()) {
        std::vector<std::shared_ptr<Liveness>> batch;
        batch.swap(s.destroyNow);
        for (auto& slot : batch) {
            Object* target = slot->object;
            if (!target) continue;
            if (auto* o = dynamic_cast<GameObject*>(target)) {
                if (!o->isTemplate_) destroyObjectNow(*o);
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                if (c->gameObject_ && !c->gameObject_->isTemplate_) destroyComponentNow(*c);
            }
        }
    }
}

void World::destroyAll() {
    auto& s = state();
    for (auto& hook : s.sceneTeardown) hook();
    // Tear everything down first, so that no onDestroy meets a half-freed scene.
    for (size_t i = 0; i < s.roots.size(); ++i) tearDown(*s.roots[i]);
    for (Component* c : s.pendingStarts) c->startQueued_ = false;
    s.pendingStarts.clear();
    auto roots = std::move(s.roots);
    s.roots.clear();
    // Forgotten all at once, not object by object as they are freed.
    detail::LookupIndex::main().clear();
    roots.clear();
    s.destroyNow.clear();
    s.destroyLater = {};
    compactLists();
}

// --- lookups ---

void World::forEachObject(const std::function<void(GameObject&)>& visit) {
    auto& roots = state().roots;
    for (size_t i = 0; i < roots.size(); ++i) visitTree(*roots[i], visit);
}

GameObject* World::findWithTag(std::string_view tag) {
    return detail::LookupIndex::main().first(detail::LookupIndex::Tag, tag);
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) {
    return detail::LookupIndex::main().all(detail::LookupIndex::Tag, tag);
}

GameObject* World::find(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = findByPath(name);
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    return detail::LookupIndex::main().first(detail::LookupIndex::Name, name);
}

GameObject* World::findByPath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : state().roots) {
        if (r->name != rootName) continue;
        if (GameObject* o = r->find(rest)) return o;
    }
    return nullptr;
}

Component* World::findComponent(const ClassInfo& cls, bool includeInactive) {
    Component* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (found || (!includeInactive && !o.activeInHierarchy_)) return;
        found = o.getComponent(cls);
    });
    return found;
}

int64_t World::objectCount() {
    int64_t n = 0;
    forEachObject([&](GameObject&) { ++n; });
    return n;
}

// --- lifecycle ---

// Only started components are listed, so that a frame's calls need not ask.
void World::listForCalls(Component& c) {
    auto& s = state();
    const ClassInfo& cls = c.classInfo();
    if (cls.hasUpdate) s.updates.add(&c, c.updateSlot_);
    if (cls.hasLateUpdate) s.lateUpdates.add(&c, c.lateUpdateSlot_);
    if (cls.hasFixedUpdate) s.fixedUpdates.add(&c, c.fixedUpdateSlot_);
}

void World::componentBecameLive(Component& c) {
    if (c.started_) {
        listForCalls(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        state().pendingStarts.push_back(&c);
    }
}

void World::componentLeftLive(Component& c) {
    auto& s = state();
    s.updates.remove(c.updateSlot_);
    s.lateUpdates.remove(c.lateUpdateSlot_);
    s.fixedUpdates.remove(c.fixedUpdateSlot_);
}

void World::runStarts() {
    auto& s = state();
    // Starts may activate more objects; those start in this pass too.
    while (!s.pendingStarts.empty()) {
        std::vector<Component*> batch;
        batch.swap(s.pendingStarts);
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (c->live_ && !c->started_) {
                c->started_ = true;
                c->start();
                if (c->live_) listForCalls(*c);
            }
        }
    }
}

void World::compactLists() {
    auto& s = state();
    auto compact = [](CallList& list, int Component::*slot) {
        if (!list.holes) return;
        size_t out = 0;
        for (Component* c : list.items)
            if (c) {
                c->*slot = int(out);
                list.items[out++] = c;
            }
        list.items.resize(out);
        list.holes = 0;
    };
    compact(s.updates, &Component::updateSlot_);
    compact(s.lateUpdates, &Component::lateUpdateSlot_);
    compact(s.fixedUpdates, &Component::fixedUpdateSlot_);
}

void World::addPhysicsStep(std::function<void(float)> step) { state().physicsSteps.push_back(std::move(step)); }
void World::addEndOfFrame(std::function<void()> hook) { state().endOfFrame.push_back(std::move(hook)); }
void World::addSceneTeardown(std::function<void()> hook) { state().sceneTeardown.push_back(std::move(hook)); }

void World::runFrame(double unscaledDt) {
    auto& s = state();
    // Calls `call` on every started component of the list. Whether its objects are fetched
    // ahead is learnt from the previous pass: fetching objects the calls do not touch would
    // only cost.
    auto dispatch = [](CallList& list, auto&& call) {
        const bool objects = list.movesObjects;
        const uint64_t writesBefore = GameObject::transformWrites();
        for (size_t i = 0; i < list.items.size(); ++i) {
            if (objects) fetchAhead(list, i);
            if (Component* c = list.items[i]) call(c);
        }
        list.movesObjects = (GameObject::transformWrites() - writesBefore) * 4 > list.items.size();
    };
    Time::beginFrame(unscaledDt);
    runStarts();

    for (int steps = Time::takeFixedSteps(); steps > 0; --steps) {
        Time::beginFixedStep();
        dispatch(s.fixedUpdates, [](Component* c) { c->fixedUpdate(); });
        for (auto& step : s.physicsSteps) step(Time::fixedDeltaTime);
        Time::endFixedStep();
        runStarts();
    }

    dispatch(s.updates, [](Component* c) { c->update(); });

    DelayedCalls::runDue();
    Sequences::resumeDue();

    dispatch(s.lateUpdates, [](Component* c) { c->lateUpdate(); });

    for (auto& hook : s.endOfFrame) hook();
    processDestroys();
    compactLists();
}

void World::reset() {
    destroyAll();
    Sequences::clear();
    DelayedCalls::clear();
    Time::reset();
}

}  // namespace mb
