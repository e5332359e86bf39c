/*
 * Lets one part take blows of its own: a blow with an amount above zero lowers the health,
 * restarts the flash and, at zero, disables the part and calls OnDeath, and any blow but an
 * explosion is then sent up the hierarchy.
 */
#include "combat/droids/component_health.h"

#include "combat/droids/health.h"
#include "platform/game.h"

using namespace mb;

void ComponentHealth::awake() {
    if (useMaterial && !material) material = shareOneMaterial(*gameObject());
}

void ComponentHealth::OnDamage(DamageInfo& info) {
    if (info.amount > 0) {
        health -= info.amount;
        // A flash still running would go on writing the same colour as the new one, so it is
        // stopped first.
        if (materialDamageCoroutine) stopSequence(materialDamageCoroutine);
        materialDamageCoroutine =
            useMaterial ? startSequence(damageFlash(material, damageUpdateSpeed)) : SequenceHandle{};
        if (health <= 0) {
            health = 0;
            setEnabled(false);
            OnDeath();
        }
    }
    if (info.type != DamageType::Explosion) gameObject()->sendMessageUpwards("OnComponentDamage", Value::record(info));
}

MB_REGISTER(ComponentHealth) {
    c.field("maxHealth", &ComponentHealth::maxHealth);
    c.field("health", &ComponentHealth::health);
    c.field("useMaterial", &ComponentHealth::useMaterial);
    c.field("damageUpdateSpeed", &ComponentHealth::damageUpdateSpeed);
    c.property("Dead", &ComponentHealth::Dead, &ComponentHealth::setDead);
    c.property("material", [](const ComponentHealth& h) { return h.material; });
}
