#pragma once
// Particle systems: smoke, sparks, muzzle flashes, trails and explosions. A system plays in
// cycles of `duration` seconds: each cycle starts with `burst` particles and emits
// `rateOverTime` more per second; with `loop` it starts the next cycle at once, without it the
// system stops emitting at the end of the cycle. Particles live out their lifetime after
// emission ends, so a system stays alive until its last particle has faded.
//
// Each particle starts at a random point of the emitter's shape with a random lifetime, speed
// and size between the two values of each range, then flies straight (gravity pulls it down)
// while its colour goes from startColor to endColor and its size from startSize to
// startSize × endSize. Randomness comes from the engine's random source, so a seeded run
// replays the same particles. Simulation uses the frame's scaled time: a paused game freezes it.
//
// Shapes (in the object's space, emitting along +z): "cone" (from a disc of `radius`, spreading
// up to `angle` degrees), "sphere" (from inside a ball of `radius`, outwards), "box" (from
// inside a cube of half-size `radius`, along +z).
//
// Activating the object plays the system from its start when `playOnAwake` is set;
// deactivating it clears its particles.
//
// Paths: `isPlaying`, `isEmitting`, `loop`, `duration`, `particleCount`, and the operations
// play(), stop(), clear(), isAlive().
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/fx/material.h"
#include "platform/math/vec.h"

namespace mb {

class ParticleSystem : public Component {
    MB_CLASS(ParticleSystem, Component)
public:
    enum class Shape { Cone, Sphere, Box };

    // --- main ---
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0;
    Vec2 startLifetime{5, 5};  // seconds, from x to y
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    Vec2 startRotation{0, 0};  // degrees in the view plane
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float endSize = 1;
    float gravity = 0;  // units per second², downwards
    bool worldSpace = false;  // particles left behind where they were emitted
    int maxParticles = 1000;
    // --- emission ---
    float rateOverTime = 10;
    int burst = 0;
    // --- shape ---
    Shape shape = Shape::Cone;
    float radius = 1;
    float angle = 25;
    // --- drawing ---
    std::shared_ptr<Material> material;  // none: soft round dots

    struct Particle {
        Vec3 position;  // in world space, or in the object's space unless worldSpace
        Vec3 velocity;
        float age = 0, lifetime = 1;
        float size = 1;
        float rotation = 0;
    };
    // What a renderer draws of one particle: world position, size, colour, rotation.
    struct Sprite {
        Vec3 position;
        float size;
        Color color;
        float rotation;
    };

    // Plays from the start of a cycle (a system already emitting goes on); with children,
    // every particle system below this object too.
    void play(bool withChildren);
    void play() { play(true); }
    // Stops emitting; the particles there are live out their lives.
    void stop(bool withChildren);
    void stop() { stop(true); }
    // Removes every particle at once (emission goes on if it was on).
    void clear(bool withChildren);
    void clear() { clear(true); }
    // Emits `count` particles now, whether or not the system plays.
    void emit(int count);
    // Emitting or with particles left; with children, the same of any system below this object.
    bool isAlive(bool withChildren) const;
    bool isAlive() const { return isAlive(true); }
    // From play() until stop(), or until a cycle without loop has ended and its last particle faded.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds into the current cycle.
    float time() const { return float(time_); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Appends the live particles as they should be drawn this frame.
    void sprites(std::vector<Sprite>& out) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void simulate(float dt);
    void spawn();
    // Calls `f` on this system, then (with children) on every other one on its object and below
    // it, switched off or not; makes no list, since effects are played shot after shot.
    template <class F>
    void forFamily(bool withChildren, F&& f) const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDone_ = false;
    double time_ = 0;         // seconds into the cycle
    double delayLeft_ = 0;
    double emitCredit_ = 0;   // fraction of a particle owed by the emission rate
};

}  // namespace mb
