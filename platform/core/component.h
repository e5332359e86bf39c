#pragma once
// Components: the behaviour the engine attaches to scene objects and calls at fixed moments.
//
// Lifecycle, in order: awake (when its object is first active), onEnable (each time it becomes
// active and enabled), start (once, before its first per-frame call), then per frame update,
// lateUpdate (after every update of the frame) and fixedUpdate (per physics step), onDisable,
// onDestroy. All objects of a loaded scene are awake and enabled before any of them starts.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/object.h"
#include "platform/reflect/type.h"
#include "platform/reflect/value.h"
#include "platform/time/sequence.h"

namespace mb {

class GameObject;
class Collider;
struct Collision;
struct ClassInfo;

// Aligned to a cache line: what a frame's dispatch reads of a component (its vtable, its
// object, its flags) is then one line.
class alignas(64) Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Components made one after another lie side by side, apart from their objects, so that
    // a frame's calls read them in order (see slab_pool.h).
    static void* operator new(std::size_t size, std::align_val_t);
    static void operator delete(void* component, std::size_t size, std::align_val_t) noexcept;

    GameObject* gameObject() const { return gameObject_; }
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;
    // "object:Class"
    std::string displayName() const override;
    std::string placeInScene() const override;
    const char* kindName() const override { return "component"; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // The registered description of the component's class.
    virtual const ClassInfo& classInfo() const;

    // --- lifecycle (override what the component needs) ---
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Delivered by physics to the components of both objects.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onCollisionExit(const Collision& collision) {}

    // --- components of the same object ---
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // --- timed sequences and delayed calls ---
    SequenceHandle startSequence(Sequence sequence, std::string name = {});
    // Starts the registered operation `name` that is a timed sequence (with an optional argument).
    SequenceHandle startSequence(const std::string& name, const Value& argument = {});
    void stopSequence(SequenceHandle handle);
    void stopSequence(const std::string& name);
    void stopAllSequences();
    // Calls this component's own operation `op` after `delay` seconds of scaled game time.
    void invoke(const std::string& op, float delay);

private:
    friend class GameObject;
    friend struct Lifecycle;
    friend struct SceneBuilder;
    friend struct DelayedCalls;
    void setLive(bool live);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;     // onEnable delivered and no onDisable since
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    // Slots in the engine's per-frame lists (-1: not listed).
    int updateSlot_ = -1, lateUpdateSlot_ = -1, fixedUpdateSlot_ = -1;
    // Its delayed calls not yet run, counted in the delayed calls' round `callsRound_` (a count
    // from an earlier round is none).
    uint32_t pendingCalls_ = 0, callsRound_ = 0;
    detail::SequenceList sequences_;
};

// Declares the class's registered description; put it first in the class body.
#define MB_CLASS(T, B)                                                                  \
public:                                                                                 \
    using Base = B;                                                                     \
    const ::mb::ClassInfo& classInfo() const override { return ::mb::classInfoOf<T>(); } \
                                                                                        \
private:

}  // namespace mb

#include "platform/core/game_object.h"

namespace mb {
template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}
}  // namespace mb
