#pragma once
#include "platform/game.h"

// A handle to a component through one of its interfaces (IHealth, IMovementMotor, IWeapon):
// none once the component is destroyed, as a Ref is.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    explicit InterfaceRef(I* target) : component_(dynamic_cast<mb::Component*>(target)), target_(target) {}

    // The first component of `object` that implements I, or none.
    static InterfaceRef on(const mb::GameObject* object) {
        return InterfaceRef(object ? object->getComponent<I>() : nullptr);
    }

    I* get() const { return component_ ? target_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    mb::Component* component() const { return component_.get(); }
    bool operator==(const InterfaceRef& o) const { return get() == o.get(); }

private:
    mb::Ref<mb::Component> component_;
    I* target_ = nullptr;
};
