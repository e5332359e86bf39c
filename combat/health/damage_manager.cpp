#include "combat/health/damage_manager.h"

#include "combat/kills/rocket_colision_checker.h"
#include "frontend/zeb666_game_dialogs.h"
#include "platform/game.h"

using namespace mb;

namespace hitpoints {

// One of the clips, picked at random, sounds where the object is hit.
void playHitSound(const std::vector<std::shared_ptr<AudioClip>>& clips, const GameObject& where) {
    if (clips.empty()) return;
    const auto& clip = clips[size_t(Random::range(0, int(clips.size())))];
    if (clip) AudioSource::playClipAtPoint(clip, where.position());
}

// Hands a dead target to the level's kill accounting on the object tagged "controls".
void accountFor(GameObject* target) {
    GameObject* controls = World::findWithTag("controls");
    auto* kills = controls ? controls->getComponent<RocketColisionChecker>() : nullptr;
    if (kills)
        kills->show_damgaecar(target);
    else
        mb::log("'" + target->name + "' died, but no object tagged \"controls\" carries a RocketColisionChecker");
}

}  // namespace hitpoints

using hitpoints::accountFor;
using hitpoints::playHitSound;

void DamageManager::start() { checkonetime = true; }

void DamageManager::onEnable() {
    // Fresh hit points by tag each time the object comes back; other tags keep what they have.
    if (compareTag("Player"))
        HP = 3000;
    else if (compareTag("tank") || compareTag("Enemy"))
        HP = 100;
    checkonetime = true;
}

void DamageManager::ApplyDamage(int32_t damage) {
    if (HP < 0) return;
    playHitSound(HitSound, *gameObject());
    HP -= damage;
    if (HP <= 0 && checkonetime) Dead();
}

void DamageManager::Dead() {
    if (compareTag("Player")) {
        // Stays armed: a further hit while at exactly 0 fails the level again.
        World::destroy(gameObject(), 1.5f);
        if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->Dia_Failed();
        return;
    }
    checkonetime = false;
    accountFor(gameObject());
}

MB_REGISTER(DamageManager) {
    c.field("HitSound", &DamageManager::HitSound);
    c.field("Effect", &DamageManager::Effect);
    c.field("HP", &DamageManager::HP);
    c.field("checkonetime", &DamageManager::checkonetime);
    c.op("ApplyDamage", &DamageManager::ApplyDamage);
    c.op("Dead", &DamageManager::Dead);
}
