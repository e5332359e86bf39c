// Particle systems: cycles, emission, fading out after a stop, children, replay with a seed.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/fx/particle_system.h"
#include "platform/math/random.h"
#include "platform/time/clock.h"
#include "platform/anim/anim_fixture.h"

namespace mb {
namespace {

using namespace animtest;

// An eighth of a second is exact in binary, so eight steps add up to exactly 1 and the ends of
// cycles and lives fall on a step. At a rate of 8 one step emits exactly one particle.
constexpr double kStep = 0.125;

// The helper gives every system a cycle of one second, which is eight steps. The particle counts
// expected below rest on that.
class Particles : public SceneTest {
protected:
    // A system that emits `rate` a second, particles living exactly `life` seconds.
    ParticleSystem* system(const std::string& name, float rate, float life, GameObject* parent = nullptr) {
        GameObject* o = World::create(name);
        if (parent) o->setParent(parent, false);
        auto* ps = o->addComponent<ParticleSystem>();
        ps->rateOverTime = rate;
        // Lowest and highest lifetime are equal, which takes chance out of when a particle
        // disappears.
        ps->startLifetime = {life, life};
        ps->duration = 1;
        return ps;
    }
};

// Particles live 10 seconds here, so none die during the test and the count is simply all that
// were emitted.
TEST_F(Particles, ACycleEmitsItsBurstAndItsRate) {
    ParticleSystem* ps = system("smoke", 8, 10);
    ps->burst = 5;
    ps->play();
    run(1, kStep);
    EXPECT_EQ(ps->particleCount(), 5 + 1) << "the burst, and one eighth of a second at 8 a second";
    run(6, kStep);
    // Seven steps have run by now: the burst of 5 and 7 × 0.125 × 8 = 7 from the rate.
    EXPECT_EQ(ps->particleCount(), 5 + 7);
    run(1, kStep);
    // The eighth step ends the first cycle with its eighth particle and, in the same step, opens
    // the second with another burst, 18 in all.
    EXPECT_EQ(ps->particleCount(), 5 + 8 + 5) << "a looping system starts the next cycle with its burst";
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, WithoutLoopItStopsEmittingAndLivesUntilTheLastParticleFades) {
    ParticleSystem* ps = system("flash", 8, 0.5f);
    ps->loop = false;
    ps->play();
    // Eight steps are exactly one cycle. With lives of half a second, the particles from its later
    // half are still there.
    run(8, kStep);
    EXPECT_FALSE(ps->isEmitting()) << "the cycle of one second is over";
    EXPECT_TRUE(ps->isPlaying()) << "its particles are still there";
    EXPECT_TRUE(ps->isAlive());
    int left = ps->particleCount();
    EXPECT_GT(left, 0);
    // Four steps are half a second, the full life of even the youngest particle.
    run(4, kStep);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, TurningLoopOffLetsTheCycleUnderWayFinish) {
    ParticleSystem* ps = system("trail", 8, 0.25f);
    ps->play();
    run(12, kStep);  // one and a half cycles
    ps->loop = false;
    // 12 + 3 steps make 1.875 seconds, just short of the end of the second cycle at 2. The next
    // step reaches it.
    run(3, kStep);
    EXPECT_TRUE(ps->isEmitting()) << "the second cycle still has an eighth of a second";
    run(1, kStep);
    EXPECT_FALSE(ps->isEmitting());
    // Two steps are the quarter second that the last particle lives.
    run(2, kStep);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(Particles, StopEndsEmissionAtOnceAndTheParticlesLiveOn) {
    ParticleSystem* ps = system("smoke", 8, 0.5f);
    ps->play();
    run(4, kStep);
    ps->stop();
    // After stop() the system no longer counts as playing even though particles remain. A system
    // that merely ran out of cycle, as in the loop test above, goes on playing until they are
    // gone.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    int count = ps->particleCount();
    run(1, kStep);
    EXPECT_LT(ps->particleCount(), count) << "no new ones, the oldest fade";
    run(4, kStep);
    EXPECT_FALSE(ps->isAlive());

    // Playing again starts afresh: one step gives one particle, with nothing left from before the
    // stop.
    ps->play();
    run(1, kStep);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(Particles, ChildrenCountForAliveAndFollowPlayAndStop) {
    ParticleSystem* parent = system("explosion", 0, 1);
    parent->burst = 1;
    parent->loop = false;
    ParticleSystem* smoke = system("smoke", 8, 3, parent->gameObject());
    smoke->loop = false;
    // Stopping and clearing first puts both systems into a known state, so the emission seen after
    // play() can only come from that call.
    parent->stop();
    parent->clear();
    EXPECT_FALSE(smoke->isEmitting()) << "stop reaches the children";
    parent->play();
    EXPECT_TRUE(smoke->isEmitting()) << "play reaches the children";
    // Two seconds: twice the life of the parent's spark, but less than the 3 seconds each smoke
    // particle lives. The child's own cycle has ended too, so only particles keep it alive.
    run(16, kStep);
    // Passing false asks about this system alone; the default includes the children.
    EXPECT_FALSE(parent->isAlive(false)) << "its own spark is gone after a second";
    EXPECT_TRUE(parent->isAlive()) << "but the smoke below it lingers";
    parent->stop();
    parent->clear();
    // The smoke would have lingered, so this holds only because clear() reaches the children as
    // well.
    EXPECT_FALSE(parent->isAlive());
}

TEST_F(Particles, ActivationReplaysAndDeactivationClears) {
    ParticleSystem* ps = system("muzzle", 8, 5);
    // Nobody calls play(): the system starts by itself.
    run(4, kStep);
    EXPECT_TRUE(ps->isPlaying()) << "play on awake";
    ps->gameObject()->setActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
    ps->gameObject()->setActive(true);
    run(1, kStep);
    // One particle and not five: the four emitted before deactivation are gone, and the cycle
    // begins at zero.
    EXPECT_EQ(ps->particleCount(), 1) << "from the start of a cycle";
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    auto sprites = [&](uint64_t seed) {
        // Seeding comes before the system is created, so every random draw of its particles
        // follows from the seed.
        Random::seed(seed);
        ParticleSystem* ps = system("sparks", 40, 2);
        ps->shape = ParticleSystem::Shape::Sphere;
        ps->startSpeed = {1, 4};
        ps->startSize = {0.1f, 0.5f};
        // 40 a second over five steps is 25 particles, and a life of 2 seconds keeps them all for
        // the comparison.
        run(5, kStep);
        std::vector<ParticleSystem::Sprite> out;
        ps->sprites(out);
        World::destroy(ps->gameObject());
        // This step runs before the next call seeds the generator again, so nothing the old system
        // still does can shift the draws of the next one.
        run(1, kStep);
        return out;
    };
    auto a = sprites(7), b = sprites(7), c = sprites(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact equality is meant: the same draws and the same steps must give the same bits.
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
    }
    EXPECT_FALSE(a[0].position == c[0].position);
}

TEST_F(Particles, ParticlesFlyFadeAndFollowTheirSpace) {
    ParticleSystem* ps = system("jet", 0, 1);
    // Only emit() should make particles here, so the system must not start by itself.
    ps->playOnAwake = false;
    ps->shape = ParticleSystem::Shape::Box;
    // A box of radius 0 shrinks to the emitter's own position, leaving flight as the only thing
    // that moves the particle.
    ps->radius = 0;
    ps->startSpeed = {4, 4};
    ps->startColor = Color{1, 0, 0, 1};
    ps->endColor = Color{1, 0, 0, 0};
    ps->endSize = 3;
    ps->gameObject()->setPosition({10, 0, 0});
    ps->emit(1);
    // Half a second at speed 4 is 2 units along z. Half way through life, alpha is midway between
    // 1 and 0, and size 2 lies midway between 1 and the end size 3.
    run(4, kStep);  // half its life
    std::vector<ParticleSystem::Sprite> out;
    ps->sprites(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].position, (Vec3{10, 0, 2})) << "along the emitter's forward axis";
    EXPECT_EQ(out[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(out[0].size, 2);

    // Local particles move with the emitter; world ones stay where they were emitted.
    ps->gameObject()->setPosition({10, 5, 0});
    out.clear();
    ps->sprites(out);
    // No step has run since the last reading; only the emitter rose by 5, and the particle with
    // it.
    EXPECT_EQ(out[0].position, (Vec3{10, 5, 2}));
    ps->clear();
    ps->worldSpace = true;
    ps->emit(1);
    // The particle was born at (10, 5, 0) before this move. No step follows, so it must still be
    // read at its birthplace.
    ps->gameObject()->setPosition({0, 0, 0});
    out.clear();
    ps->sprites(out);
    EXPECT_EQ(out[0].position, (Vec3{10, 5, 0}));

    // Paused, nothing moves or ages.
    Time::setTimeScale(0);
    // These 20 steps are 2.5 seconds, more than the particle's life of 1. Had time passed, it
    // would be gone.
    run(20, kStep);
    out.clear();
    ps->sprites(out);
    EXPECT_EQ(out[0].position, (Vec3{10, 5, 0}));
    // The time scale belongs to the whole program, not to this system, so it is put back for the
    // tests that follow.
    Time::setTimeScale(1);
}

TEST_F(Particles, NeverMoreThanTheirCap) {
    // One step alone would emit 125 particles, so the cap of 50 takes effect from the first step.
    // Lives of 10 seconds mean that none drop out meanwhile.
    ParticleSystem* ps = system("storm", 1000, 10);
    ps->maxParticles = 50;
    run(8, kStep);
    EXPECT_EQ(ps->particleCount(), 50);
}

}  // namespace
}  // namespace mb
