#pragma once
// Identity and liveness shared by scene objects and components.
// A Ref<T> is a handle that turns into none the moment its target is destroyed.
#include <cstddef>
#include <memory>
#include <string>

namespace mb {

class Object;

// One per live object; a Ref keeps it alive and sees `object` become null at destruction.
struct Liveness {
    Object* object = nullptr;
};

class Object {
public:
    Object() : liveness_(std::make_shared<Liveness>(Liveness{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { liveness_->object = nullptr; }

    const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

    // How a value names it in messages and prints: an object by its name, a component as
    // "object:Class".
    virtual std::string displayName() const = 0;
    // "object" for a scene object, "component" for a component.
    virtual const char* kindName() const = 0;
    // Where it is, for messages that have to be found in a large scene: a component as
    // "Class on 'Root/Child'".
    virtual std::string placeInScene() const { return displayName(); }

private:
    std::shared_ptr<Liveness> liveness_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : slot_(target ? target->liveness() : nullptr) {}
    explicit Ref(std::shared_ptr<Liveness> slot) : slot_(std::move(slot)) {}

    T* get() const { return slot_ && slot_->object ? static_cast<T*>(slot_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::shared_ptr<Liveness>& slot() const { return slot_; }

private:
    std::shared_ptr<Liveness> slot_;
};

}  // namespace mb
