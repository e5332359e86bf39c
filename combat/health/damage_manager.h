#pragma once
#include <memory>
#include <vector>

#include "platform/game.h"

// The integer hit points of the player's forms and of the mission targets. Projectiles reach it
// by the message ApplyDamage. When they run out, the player's level fails; a target goes to the
// level's kill accounting, which counts it and puts its wreck in its place.
class DamageManager : public mb::Component {
    MB_CLASS(DamageManager, mb::Component)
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

// Shared with DamageManager1: a hit's sound where the object is, and handing a dead target to
// the level's kill accounting on the object tagged "controls".
namespace hitpoints {
void playHitSound(const std::vector<std::shared_ptr<mb::AudioClip>>& clips, const mb::GameObject& where);
void accountFor(mb::GameObject* target);
}  // namespace hitpoints
