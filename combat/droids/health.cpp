/*
 * Keeps a health that blows lower and time restores. applyDamage passes a blow through takes,
 * lowers the health, shows the blow and, at zero, marks the object dead and calls OnDeath. The
 * enabled state doubles as the regeneration switch: showBlow turns it on, onEnable starts
 * Regenerate, and that sequence turns it off again at full health.
 */
#include "combat/droids/health.h"

#include "combat/droids/component_health.h"
#include "platform/game.h"

using namespace mb;

std::shared_ptr<Material> shareOneMaterial(GameObject& root) {
    std::vector<MeshRenderer*> renderers = root.getComponentsInChildren<MeshRenderer>(true);
    if (renderers.empty() || !renderers.front()->sharedMaterial()) return nullptr;
    // The instance keeps the flash on this model; writing to the original would tint other models
    // that use it.
    std::shared_ptr<Material> own = renderers.front()->sharedMaterial()->instantiate();
    for (MeshRenderer* r : renderers) r->setSharedMaterial(own);
    return own;
}

Sequence damageFlash(std::shared_ptr<Material> material, float speed) {
    if (!material) co_return;
    // Starting from the present alpha lets a flash restarted halfway go on without a jump. At a
    // speed of 10 the rise from 0 takes about 0.1 seconds and the fall about 0.2.
    Color c = material->getColor("_DamageColor");
    while (c.a < 1) {
        c.a += speed * Time::deltaTime();
        material->setColor("_DamageColor", c);
        co_await nextFrame();
    }
    while (c.a > 0) {
        c.a -= speed * 0.5f * Time::deltaTime();
        material->setColor("_DamageColor", c);
        co_await nextFrame();
    }
}

void Health::awake() {
    animator = getComponent<Animator>();
    // Idle until damage arrives, so that regeneration does not run.
    setEnabled(false);
    if (useMaterial) material = shareOneMaterial(*gameObject());
    componentBased = gameObject()->getComponentInChildren<ComponentHealth>(true) != nullptr;
}

void Health::onEnable() {
    startSequence(Regenerate());
    OnEnableComponent();
}

void Health::OnDamage(DamageInfo& info) { applyDamage(info); }

bool Health::takes(const DamageInfo& info) const { return !invincible && !dead && info.amount > 0 && !componentBased; }

void Health::applyDamage(DamageInfo& info) {
    if (!takes(info)) return;
    health -= info.amount;
    showBlow(info);
    if (health <= 0) {
        health = 0;
        dead = true;
        // showBlow may just have enabled the component to regenerate, so disabling has to come
        // after it, or health would climb again after death.
        setEnabled(false);
        OnDeath();
    }
}

void Health::showBlow(const DamageInfo& info) {
    lastDamageTime = Time::time();
    if (animator) {
        // In the object's own axes the animation depends on the side struck, not on which way the
        // object faces in the world.
        const Vec3 local = gameObject()->inverseTransformDirection(info.direction);
        animator->setFloat("damageDirX", local.x);
        animator->setFloat("damageDirY", local.z);
        animator->setTrigger("damage");
    }
    if (materialDamageCoroutine) stopSequence(materialDamageCoroutine);
    materialDamageCoroutine = useMaterial ? startSequence(damageFlash(material, damageUpdateSpeed)) : SequenceHandle{};
    if (regenerateSpeed > 0) setEnabled(true);
}

Sequence Health::Regenerate() {
    if (regenerateSpeed <= 0) co_return;
    while (enabled()) {
        // Each new blow moves lastDamageTime, so healing pauses until 3 seconds have passed again.
        // At a speed of 5, going from 80 to a maximum of 100 takes 4 steps, roughly a second
        // apart.
        if (Time::time() > lastDamageTime + 3) {
            health += regenerateSpeed;
            co_await nextFrame();
            if (health >= maxHealth) {
                health = maxHealth;
                setEnabled(false);
            }
        }
        co_await wait(1);
    }
}

MB_REGISTER(Health) {
    c.field("maxHealth", &Health::maxHealth);
    c.field("health", &Health::health);
    c.field("regenerateSpeed", &Health::regenerateSpeed);
    c.field("invincible", &Health::invincible);
    c.field("dead", &Health::dead);
    c.field("useMaterial", &Health::useMaterial);
    c.field("componentBased", &Health::componentBased);
    c.field("lastDamageTime", &Health::lastDamageTime);
    c.field("damageUpdateSpeed", &Health::damageUpdateSpeed);
    c.property("Dead", &Health::Dead, &Health::setDead);
    c.property("material", [](const Health& h) { return h.material; });
    c.op("OnComponentDamage", &Health::OnComponentDamage);
}
