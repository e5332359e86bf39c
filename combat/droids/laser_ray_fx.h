#pragma once
#include <memory>
#include <vector>

#include "combat/droids/i_health.h"
#include "combat/droids/interface_ref.h"
#include "combat/droids/scripted_animation.h"

// One laser ray: a line from its emitter to whatever it hits (or 100 units ahead), pulsing in
// colour and width over its animation, with a glowing tip and an impact effect that sticks to
// what it hits. What it hits with a health takes a Laser blow of `damage` once per
// damageInterval, from the first frame after the ray appears.
class LaserRayFX : public ScriptedAnimation {
    MB_CLASS(LaserRayFX, ScriptedAnimation)
public:
    // Colours and the width factor over the normalised time, as evenly spaced keys.
    std::vector<mb::Color> startColor{mb::Color::white()};
    std::vector<mb::Color> endColor{mb::Color::white()};
    std::vector<float> lengthAnimation{1};
    mb::Ref<mb::ParticleSystem> laserTipParticle;
    mb::Ref<mb::Light> laserMainLight;
    float length = 10;
    float width = 0.35f;
    float damage = 0;
    float damageInterval = 0;
    mb::Ref<mb::GameObject> hitPrefab;
    float nextDamageTime = 0;
    mb::Ref<mb::LineRenderer> ren;
    std::shared_ptr<mb::Material> mat;
    mb::Ref<mb::GameObject> hitEffect;
    InterfaceRef<IHealth> lastHealth;
    mb::RaycastHit _hit;

    const mb::RaycastHit& hit() const { return _hit; }

    static mb::Color evaluate(const std::vector<mb::Color>& keys, float t);
    static float evaluate(const std::vector<float>& keys, float t);

protected:
    void OnEnableScript() override;
    void OnDisableScript() override;
    void UpdateAnimation() override;

private:
    void updateRay();
    void handleDamage(mb::Collider& struck);
};
