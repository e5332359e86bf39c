// The scene's physics as the game runs it: 1,000 objects with a body and a collider dropped
// onto a 1 km² city that is one mesh collider, stepped by engine frames of one physics step.
// Each figure is a whole frame (transform sync both ways, the step, the callbacks), against
// the targets of 1.5 ms per physics step moving and 0.3 ms at rest on one core; beside it the
// engine's share (the frame less Bullet's own simulation), against 0.2 ms.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/physics_city_mesh.h"
#include "platform/base/log.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_scene.h"

using namespace mb;

namespace {

using namespace bench;


struct Figures {
    double median, mean, worst;
    double engineMedian;  // the frame less Bullet's simulation
};

double median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

Figures measure(int frames) {
    std::vector<double> t, engine;
    PhysicsWorld& world = PhysicsScene::world();
    for (int i = 0; i < frames; ++i) {
        double bullet = world.simulationMs();
        double a = cpuMs();
        Lifecycle::runFrame(0.02);
        t.push_back(cpuMs() - a);
        engine.push_back(t.back() - (world.simulationMs() - bullet));
    }
    double worst = *std::max_element(t.begin(), t.end());
    return {median(t), std::accumulate(t.begin(), t.end(), 0.0) / double(t.size()), worst, median(engine)};
}

void print(const char* what, const Figures& f) {
    std::printf("%-32s median %.3f ms, mean %.3f ms, worst %.3f ms per step; engine's share median %.3f ms\n", what,
                f.median, f.mean, f.worst, f.engineMedian);
}

const char* met(bool yes) { return yes ? "met" : "NOT met"; }

}  // namespace

int main() {
    Log::setEcho(false);
    GameObject* level = World::create("City");
    auto* ground = level->addComponent<Collider>();
    ground->setMesh(std::make_shared<TriangleMesh>(city()));
    ground->setShape(ColliderShape::Mesh);

    Lcg rnd;
    rnd.s = 777;
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < 1000; ++i) {
        // The same drop as bench_physics_city's, so that the two sets of figures compare.
        float mass = rnd.range(1, 20);
        Vec3 at{rnd.range(-150, 150), rnd.range(62, 70), rnd.range(-150, 150)};
        float pitch = rnd.range(0, 360), yaw = rnd.range(0, 360);
        GameObject* o = World::create("Crate");
        o->setPosition(at);
        o->setRotation(Quat::euler(pitch, yaw, 0));
        auto* b = o->addComponent<PhysicsBody>();
        b->setMass(mass);
        auto* c = o->addComponent<Collider>();
        if (i % 2) {
            c->setShape(ColliderShape::Sphere);
            c->setRadius(rnd.range(0.3f, 1.0f));
        } else {
            c->setSize({rnd.range(0.5f, 2), rnd.range(0.5f, 2), rnd.range(0.5f, 2)});
        }
        bodies.push_back(b);
    }
    std::printf("1000 objects with a body and a collider over a 1 km x 1 km city mesh\n");
    PhysicsScene::world().timeSimulation(&cpuMs);

    Figures falling = measure(200);
    print("falling (steps 1-200):", falling);
    Figures landing = measure(300);
    print("landing and settling (200-500):", landing);
    if (getenv("STOP")) return 0;
    int settled = 500;
    auto asleep = [&] {
        int n = 0;
        for (PhysicsBody* b : bodies) n += b->isSleeping();
        return n;
    };
    while (asleep() < 1000 && settled < 5000) {
        Lifecycle::runFrame(0.02);
        ++settled;
    }
    std::printf("asleep: %d of 1000 bodies after %d steps (%.0f s)\n", asleep(), settled, settled * 0.02);
    int fallen = 0;
    for (PhysicsBody* b : bodies) fallen += b->gameObject()->position().y < -1;
    std::printf("fell through the city: %d of 1000 bodies\n", fallen);
    Figures still = measure(250);
    print("asleep:", still);

    // Code moving a tenth of the resting objects every step: each is put back into physics.
    double m0 = cpuMs();
    for (int i = 0; i < 100; ++i) {
        for (std::size_t k = std::size_t(i % 10); k < bodies.size(); k += 10) {
            GameObject* o = bodies[k]->gameObject();
            o->setPosition(o->position() + Vec3{0, 0.001f, 0});
        }
        Lifecycle::runFrame(0.02);
    }
    std::printf("%-32s mean %.3f ms per step\n", "100 objects moved by code:", (cpuMs() - m0) / 100);
    double moving = std::max(falling.median, landing.median);
    double engine = std::max({falling.engineMedian, landing.engineMedian, still.engineMedian});
    std::printf(
        "targets on one core: moving <= 1.5 ms a step %s (%.3f), at rest <= 0.3 ms %s (%.3f), "
        "the engine's share <= 0.2 ms %s (%.3f)\n",
        met(moving <= 1.5), moving, met(still.median <= 0.3), still.median, met(engine <= 0.2), engine);
    Lifecycle::reset();
    return 0;
}
