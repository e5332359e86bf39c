#include "platform/core/lifecycle.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/delayed_calls.h"
#include "platform/core/exception_place.h"
#include "platform/core/lookup_index.h"
#include "platform/core/world_state.h"
#include "platform/reflect/type.h"
#include "platform/time/frame_clock.h"
#include "platform/time/sequences.h"

namespace mb {
namespace {

using detail::CallList;
using detail::worldState;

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

}  // namespace

// --- trees into and out of the scene ---

void Lifecycle::markInScene(GameObject& o, bool inScene) {
    o.inScene_ = inScene;
    if (inScene && !o.isTemplate_) detail::LookupIndex::main().add(o);
    for (auto& c : o.children_) markInScene(*c, inScene);
}

GameObject* Lifecycle::adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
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
        worldState().roots.push_back(std::move(root));
        o->refreshActiveInHierarchy(true, true);
    }
    return o;
}

void Lifecycle::attachChildren(GameObject& parent, std::vector<std::unique_ptr<GameObject>> children) {
    for (auto& child : children) {
        GameObject* o = child.get();
        if (parent.inScene_) markInScene(*o, true);
        o->parent_ = &parent;
        parent.children_.push_back(std::move(child));
    }
    detail::LookupIndex::changed();
}

std::unique_ptr<GameObject> Lifecycle::detachRoot(GameObject* root) {
    auto& roots = worldState().roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == root; });
    if (it == roots.end()) return nullptr;
    auto owned = std::move(*it);
    roots.erase(it);
    return owned;
}

void Lifecycle::attachRoot(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    worldState().roots.push_back(std::move(root));
}

// --- copies ---

// What a copy maps: each original object or component to its copy, and the component pairs in
// tree order (fields are filled in that order, so a copy is made the same way every time).
struct Lifecycle::CloneMap {
    std::unordered_map<Liveness*, std::shared_ptr<Liveness>> slots;
    std::vector<std::pair<const Component*, Component*>> components;
};

std::unique_ptr<GameObject> Lifecycle::cloneTree(const GameObject& o, CloneMap& map) {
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

std::unique_ptr<GameObject> Lifecycle::copyTree(const GameObject* original) {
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

void Lifecycle::tearDown(GameObject& o) {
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
        if (c->awoken_) ExceptionPlace::call(*c, &Component::onDestroy, "OnDestroy");
    }
    for (size_t i = 0; i < o.children_.size(); ++i) tearDown(*o.children_[i]);
    o.activeInHierarchy_ = false;
    detail::LookupIndex::changed();
}

void Lifecycle::destroyObjectNow(GameObject& o) {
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
    auto& starts = worldState().pendingStarts;
    if (!starts.empty()) {
        std::vector<Component*> keep;
        for (Component* c : starts)
            if (!c->destroying_)
                keep.push_back(c);
            else
                c->startQueued_ = false;
        starts.swap(keep);
    }
    // `owned` goes out of scope here: the tree and its components are freed.
}

void Lifecycle::destroyComponentNow(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    c.setLive(false);
    c.stopAllSequences();
    if (c.awoken_) ExceptionPlace::call(c, &Component::onDestroy, "OnDestroy");
    auto& starts = worldState().pendingStarts;
    starts.erase(std::remove(starts.begin(), starts.end(), &c), starts.end());
    GameObject* o = c.gameObject_;
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Lifecycle::processDestroys() {
    auto& s = worldState();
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

void Lifecycle::destroyAll() {
    auto& s = worldState();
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

// --- lifecycle ---

// Only started components are listed, so that a frame's calls need not ask.
void Lifecycle::listForCalls(Component& c) {
    auto& s = worldState();
    const ClassInfo& cls = c.classInfo();
    if (cls.hasUpdate) s.updates.add(&c, c.updateSlot_);
    if (cls.hasLateUpdate) s.lateUpdates.add(&c, c.lateUpdateSlot_);
    if (cls.hasFixedUpdate) s.fixedUpdates.add(&c, c.fixedUpdateSlot_);
}

void Lifecycle::componentBecameLive(Component& c) {
    if (c.started_) {
        listForCalls(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        worldState().pendingStarts.push_back(&c);
    }
}

void Lifecycle::componentLeftLive(Component& c) {
    auto& s = worldState();
    s.updates.remove(c.updateSlot_);
    s.lateUpdates.remove(c.lateUpdateSlot_);
    s.fixedUpdates.remove(c.fixedUpdateSlot_);
}

void Lifecycle::runStarts() {
    auto& s = worldState();
    // Starts may activate more objects; those start in this pass too.
    while (!s.pendingStarts.empty()) {
        std::vector<Component*> batch;
        batch.swap(s.pendingStarts);
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (c->live_ && !c->started_) {
                c->started_ = true;
                try {
                    c->start();
                } catch (...) {
                    ExceptionPlace::note(*c, "Start");
                    throw;
                }
                if (c->live_) listForCalls(*c);
            }
        }
    }
}

void Lifecycle::compactLists() {
    auto& s = worldState();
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

void Lifecycle::addPhysicsStep(std::function<void(float)> step) {
    worldState().physicsSteps.push_back(std::move(step));
}
void Lifecycle::addEndOfFrame(std::function<void()> hook) { worldState().endOfFrame.push_back(std::move(hook)); }
void Lifecycle::addSceneTeardown(std::function<void()> hook) { worldState().sceneTeardown.push_back(std::move(hook)); }

void Lifecycle::runFrame(double unscaledDt) {
    auto& s = worldState();
    // Calls `call` on every started component of the list. Whether its objects are fetched
    // ahead is learnt from the previous pass: fetching objects the calls do not touch would
    // only cost.
    // An exception on its way out says which call it left (a try costs nothing until a throw).
    auto dispatch = [](CallList& list, const char* name, auto&& call) {
        const bool objects = list.movesObjects;
        const uint64_t writesBefore = GameObject::transformWrites();
        for (size_t i = 0; i < list.items.size(); ++i) {
            if (objects) fetchAhead(list, i);
            if (Component* c = list.items[i]) try {
                    call(c);
                } catch (...) {
                    ExceptionPlace::note(*c, name);
                    throw;
                }
        }
        list.movesObjects = (GameObject::transformWrites() - writesBefore) * 4 > list.items.size();
    };
    FrameClock::beginFrame(unscaledDt);
    runStarts();

    for (int steps = FrameClock::takeFixedSteps(); steps > 0; --steps) {
        FrameClock::beginFixedStep();
        dispatch(s.fixedUpdates, "FixedUpdate", [](Component* c) { c->fixedUpdate(); });
        for (auto& step : s.physicsSteps) step(Time::fixedDeltaTime);
        FrameClock::endFixedStep();
        runStarts();
    }

    dispatch(s.updates, "Update", [](Component* c) { c->update(); });

    DelayedCalls::runDue();
    Sequences::resumeDue();

    dispatch(s.lateUpdates, "LateUpdate", [](Component* c) { c->lateUpdate(); });

    for (auto& hook : s.endOfFrame) hook();
    processDestroys();
    compactLists();
}

void Lifecycle::reset() {
    destroyAll();
    Sequences::clear();
    DelayedCalls::clear();
    FrameClock::reset();
}

}  // namespace mb
