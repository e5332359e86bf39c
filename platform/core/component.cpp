/*
 * Turns changes of a component's flags into lifecycle callbacks, and ties its timed sequences and
 * delayed calls to its lifetime. setEnabled decides whether a change matters now, and setLive
 * carries it out, telling Lifecycle, stopping sequences and running the callback through
 * ExceptionPlace. Sequences start either directly or by name through the class's registered
 * operations; both yield a handle, which is empty on failure, with the reason logged.
 */
#include "platform/core/component.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/slab_pool.h"
#include "platform/core/delayed_calls.h"
#include "platform/core/exception_place.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/time/sequences.h"

namespace mb {

// The class is aligned to 64 bytes, so new and delete use these aligned forms. As the destructor
// is virtual, delete passes the size of the most derived class, matching what was taken.
void* Component::operator new(std::size_t size, std::align_val_t align) { return detail::componentPool().take(size, align); }
void Component::operator delete(void* component, std::size_t size, std::align_val_t align) noexcept {
    detail::componentPool().give(component, size, align);
}

// Destruction while live informs Lifecycle but doesn't call onDisable. Calls still queued hold
// this address, so ownerGone must record it, or runDue would touch a destroyed component.
Component::~Component() {
    if (live_) Lifecycle::componentLeftLive(*this);
    if (!sequences_.empty()) Sequences::stopAll(sequences_);
    if (pendingCalls_) DelayedCalls::ownerGone(*this);
}

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view t) const { return gameObject_->tag() == t; }
std::string Component::placeInScene() const { return ExceptionPlace::name(*this, ""); }
std::string Component::displayName() const {
    return (gameObject_ ? gameObject_->name : std::string()) + ":" + classInfo().name;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object or one being destroyed, only the flag changes and no callback runs.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
    if (enabled && !awoken_) {
        awoken_ = true;
        ExceptionPlace::call(*this, &Component::awake, "Awake");
    }
    setLive(enabled);
}

void Component::setLive(bool live) {
    if (live_ == live) return;
    // Set before the callbacks, so a nested call asking for the same state returns at once.
    live_ = live;
    if (live) {
        Lifecycle::componentBecameLive(*this);
        ExceptionPlace::call(*this, &Component::onEnable, "OnEnable");
    } else {
        // A sequence belongs to its component's active life.
        stopAllSequences();
        // By the time onDisable runs, live_ is already false and the sequences have been stopped.
        Lifecycle::componentLeftLive(*this);
        ExceptionPlace::call(*this, &Component::onDisable, "OnDisable");
    }
}

SequenceHandle Component::startSequence(Sequence sequence, std::string name) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        mb::log("Coroutine couldn't be started because the game object '" + (gameObject_ ? gameObject_->name : "") +
                "' is inactive!");
        return {};
    }
    return Sequences::start(sequences_, std::move(sequence), std::move(name), this);
}

SequenceHandle Component::startSequence(const std::string& name, const Value& argument) {
    const ClassInfo& cls = classInfo();
    // An overload matching the argument count is preferred; failing that, the name alone decides.
    const OpInfo* op = cls.op(name, argument.isNone() ? 0 : 1);
    if (!op) op = cls.op(name);
    if (!op || !op->isSequence) {
        mb::log("Coroutine '" + name + "' couldn't be started: " + cls.name + " has no such sequence");
        return {};
    }
    // Starting through the registry goes through the operation itself, which starts it.
    Value handleValue;
    std::string error;
    std::span<const Value> args;
    // An operation with one parameter gets the argument even when it is none; otherwise nothing is
    // passed.
    if (op->args.size() == 1) args = std::span<const Value>(&argument, 1);
    if (!op->invoke(this, args, handleValue, error)) {
        mb::log("Coroutine '" + name + "' couldn't be started: " + error);
        return {};
    }
    // The handle comes back as an integer value; any other result becomes handle 0.
    return SequenceHandle{handleValue.isInt() ? uint64_t(handleValue.asInt()) : 0};
}

void Component::stopSequence(SequenceHandle handle) { Sequences::stop(handle); }
void Component::stopSequence(const std::string& name) { Sequences::stopByName(sequences_, name); }
void Component::stopAllSequences() {
    if (!sequences_.empty()) Sequences::stopAll(sequences_);
}

void Component::invoke(const std::string& op, float delay) { DelayedCalls::schedule(*this, op, delay); }

}  // namespace mb

#include "platform/core/class_builder.h"

namespace mb {

const ClassInfo& Component::classInfo() const { return classInfoOf<Component>(); }

Value defaultOf(const ClassInfo& cls, const FieldInfo& f) {
    if (f.isStatic || !cls.create) return {};
    // A throwaway instance shows what the field holds right after construction; it is deleted on
    // return.
    std::unique_ptr<Component> fresh(cls.create());
    return f.get(fresh.get());
}

namespace detail {
SequenceHandle startNamedSequence(Component& owner, Sequence s, const std::string& name) {
    return owner.startSequence(std::move(s), name);
}
}  // namespace detail

}  // namespace mb

using mb::Component;
MB_REGISTER(Component) {
    // Writing through the registry goes through setEnabled, so it triggers the same callbacks as
    // code does.
    c.property("enabled", &Component::enabled, &Component::setEnabled);
    c.property("gameObject", [](const Component& self) { return mb::Ref<mb::GameObject>(self.gameObject()); });
}
