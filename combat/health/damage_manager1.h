#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

// Hit points of the same kind for objects that a designer's binding damages; every enable
// restores 100, and a dead one is switched off after its kill is accounted for.
class DamageManager1 : public mb::Component {
    MB_CLASS(DamageManager1, mb::Component)
public:
    std::vector<std::shared_ptr<mb::AudioClip>> HitSound;
    mb::Ref<mb::GameObject> Effect;
    int32_t HP = 100;
    bool checkonetime = false;

    void start() override;
    void onEnable() override;

    void ApplyDamage(int32_t damage);
    void Dead();
};
