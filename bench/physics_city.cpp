// Physics and navigation on a city-sized level: 1,000 boxes and balls dropped onto a 1 km²
// ground with a few thousand buildings, all one static triangle mesh.
// Prints milliseconds per 0.02 s step (median and mean) while things move and once they
// sleep, against the target of 2 ms on one core, then the navigation bake of the same city.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/nav/navmesh.h"
#include "platform/physics/physics_world.h"
#include "bench/physics_city_mesh.h"

using namespace mb;

namespace {

using namespace bench;


struct Figures {
    double median, mean, worst;
};

// Each call steps the same world onward, so the phases follow one another and their order in main
// matters. Needs at least one step, since it reads sorted.back(). With an even count the median is
// the upper middle value: for 200 steps, sorted[100].
Figures measure(PhysicsWorld& w, int steps) {
    std::vector<double> t;
    for (int i = 0; i < steps; ++i) {
        double a = cpuMs();
        w.step(0.02f);
        t.push_back(cpuMs() - a);
    }
    std::vector<double> sorted = t;
    std::sort(sorted.begin(), sorted.end());
    return {sorted[sorted.size() / 2], std::accumulate(t.begin(), t.end(), 0.0) / double(t.size()), sorted.back()};
}

}  // namespace

int main() {
    int buildings = 0;
    // city() also counts the buildings: 25 by 25 blocks of four make 2,500. With 2,500 ground
    // quads and five quads a building that is 15,000 quads, or 30,000 triangles.
    auto mesh = std::make_shared<TriangleMesh>(city(buildings));
    std::printf("city: 1 km x 1 km, %d buildings, %zu triangles in one mesh collider\n", buildings,
                mesh->indices.size() / 3);

    PhysicsWorld w;
    ColliderDesc level;
    level.kind = ShapeKind::Mesh;
    level.mesh = mesh;
    double t0 = cpuMs();
    w.addCollider(level, {}, Quat::identity());
    std::printf("mesh collider set up in %.1f ms\n", cpuMs() - t0);

    // Dropped from just above the rooftops over a 300 m square of streets and buildings.
    Lcg rnd;
    // A fixed seed repeats the same drop on every run. An extra draw anywhere in the loop shifts
    // all the later ones and makes new figures incomparable with old.
    rnd.s = 777;
    for (int i = 0; i < 1000; ++i) {
        BodyDesc d;
        d.mass = rnd.range(1, 20);
        // Roofs reach at most 60 m and a ball's radius stays under 1 m, so even a ball dropped
        // from 62 m starts clear of them.
        Vec3 at{rnd.range(-150, 150), rnd.range(62, 70), rnd.range(-150, 150)};
        BodyId b = w.addBody(d, at, Quat::euler(rnd.range(0, 360), rnd.range(0, 360), 0));
        ColliderDesc c;
        if (i % 2) {
            c.kind = ShapeKind::Sphere;
            c.radius = rnd.range(0.3f, 1.0f);
        } else {
            c.size = {rnd.range(0.5f, 2), rnd.range(0.5f, 2), rnd.range(0.5f, 2)};
        }
        w.addCollider(c, {}, Quat::identity(), b);
    }

    Figures falling = measure(w, 200);
    std::printf("falling (steps 1-200):       median %.3f ms, mean %.3f ms, worst %.3f ms per step\n",
                falling.median, falling.mean, falling.worst);
    Figures landing = measure(w, 300);
    std::printf("landing and settling (200-500): median %.3f ms, mean %.3f ms, worst %.3f ms per step\n",
                landing.median, landing.mean, landing.worst);
    // Counts on from the 200 and 300 steps already measured. The cap of 5,000 steps, 100 s of
    // simulated time, ends the wait if some body never falls asleep; the figures below then
    // include bodies still awake.
    int settleSteps = 500;
    while (w.sleepingBodyCount() < w.bodyCount() && settleSteps < 5000) {
        w.step(0.02f);
        ++settleSteps;
    }
    std::printf("asleep: %d of %d bodies after %d steps (%.0f s)\n", w.sleepingBodyCount(), w.bodyCount(),
                settleSteps, settleSteps * 0.02);
    Figures asleep = measure(w, 250);
    std::printf("asleep:                      median %.3f ms, mean %.3f ms, worst %.3f ms per step\n",
                asleep.median, asleep.mean, asleep.worst);
    std::printf("target: under 2 ms per step on one core -> moving %s, asleep %s\n",
                landing.median < 2 ? "met" : "NOT met", asleep.median < 2 ? "met" : "NOT met");

    for (float cell : {0.3f, 0.5f}) {
        NavBuildSettings s;
        s.cellSize = cell;
        NavMesh nav;
        std::string error;
        double b0 = cpuMs();
        // Gathered inside the timed span, so the bake figure includes collecting the colliders'
        // triangles.
        TriangleMesh geometry = w.staticGeometry();
        bool ok = nav.build(geometry, s, &error);
        double bake = cpuMs() - b0;
        if (!ok) {
            std::printf("navigation bake (cell %.1f m) failed: %s\n", cell, error.c_str());
            continue;
        }
        double q0 = cpuMs();
        // Both ends lie between two buildings: in the first block one ends by x = -480 and the
        // next starts no earlier. The straight line between them is about 1,358 m.
        NavPath path = nav.findPath({-480, 0, -480}, {480, 0, 480});
        double query = cpuMs() - q0;
        std::printf("navigation bake (cell %.1f m): %.0f ms, %d tiles, %d polygons; corner-to-corner path %.2f ms, "
                    "%zu corners, %s\n",
                    cell, bake, nav.tileCount(), nav.polygonCount(), query, path.corners.size(),
                    path.status == NavPathStatus::Complete ? "complete" : "not complete");
    }
    return 0;
}
