/*
 * Mirrors currentHealth on the bar each frame and plays the death once. The value itself is
 * changed from outside; this class only fills it at start and watches it.
 */
#include "combat/health/player_health.h"

#include "platform/game.h"

using namespace mb;

void PlayerHealth::start() {
    currentHealth = maxHealth;
    explode = true;
    playerDead = false;
    audioSource = getComponent<AudioSource>();
}

void PlayerHealth::update() {
    // Out of 100 whatever the maximum: a maximum of 200 shows a full bar from 100 up.
    if (healthProgress) healthProgress->setFillAmount(currentHealth / 100);
    // explode is a latch that only start() sets again here, so raising currentHealth after a death
    // refills the bar but leaves playerDead true and brings no second effect.
    if (currentHealth <= 0 && explode) {
        if (audioSource && deathSound) audioSource->playOneShot(deathSound);
        if (particles) World::instantiate(particles.get(), gameObject()->position(), gameObject()->rotation());
        explode = false;
        playerDead = true;
    }
}

MB_REGISTER(PlayerHealth) {
    c.field("maxHealth", &PlayerHealth::maxHealth);
    c.field("currentHealth", &PlayerHealth::currentHealth);
    c.field("healthProgress", &PlayerHealth::healthProgress);
    c.field("audioSource", &PlayerHealth::audioSource);
    c.field("deathSound", &PlayerHealth::deathSound);
    c.field("particles", &PlayerHealth::particles);
    c.field("explode", &PlayerHealth::explode);
    c.field("playerDead", &PlayerHealth::playerDead);
}
