#pragma once
// What the physics benchmarks share: a CPU clock, a small fixed random sequence, and the city
// mesh the bodies fall on.
#include <time.h>

#include <cstdint>

#include "platform/physics/physics_world.h"

namespace bench {

using mb::TriangleMesh;
using mb::Vec3;

// Milliseconds of this thread's CPU time: on a busy machine, time spent waiting for a core is
// not the step's.
inline double cpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Lcg {
    std::uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

inline void addQuad(TriangleMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // Wound so that cross(b - a, c - a) points out of the surface.
    auto base = std::uint32_t(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Ground in 20 m squares; four buildings on each 40 m block, with 10 m streets between blocks.
inline TriangleMesh city(int& buildings) {
    TriangleMesh m;
    const float half = 500, cell = 20;
    for (float x = -half; x < half; x += cell)
        for (float z = -half; z < half; z += cell)
            addQuad(m, {x, 0, z}, {x, 0, z + cell}, {x + cell, 0, z + cell}, {x + cell, 0, z});
    Lcg rnd;
    buildings = 0;
    const float block = 40, street = 10;
    for (float bx = -half; bx + block <= half; bx += block)
        for (float bz = -half; bz + block <= half; bz += block)
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    float size = (block - street) / 2;
                    float x0 = bx + street / 2 + float(i) * size + rnd.range(0, 3);
                    float z0 = bz + street / 2 + float(j) * size + rnd.range(0, 3);
                    float x1 = x0 + size - rnd.range(3, 6), z1 = z0 + size - rnd.range(3, 6);
                    float h = rnd.range(8, 60);
                    addQuad(m, {x0, h, z0}, {x0, h, z1}, {x1, h, z1}, {x1, h, z0});  // roof
                    addQuad(m, {x0, 0, z0}, {x0, h, z0}, {x1, h, z0}, {x1, 0, z0});  // -z
                    addQuad(m, {x1, 0, z1}, {x1, h, z1}, {x0, h, z1}, {x0, 0, z1});  // +z
                    addQuad(m, {x0, 0, z1}, {x0, h, z1}, {x0, h, z0}, {x0, 0, z0});  // -x
                    addQuad(m, {x1, 0, z0}, {x1, h, z0}, {x1, h, z1}, {x1, 0, z1});  // +x
                    ++buildings;
                }
    return m;
}

inline TriangleMesh city() {
    int buildings = 0;
    return city(buildings);
}

}  // namespace bench
