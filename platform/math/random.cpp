#include "platform/math/random.h"

#include <numbers>

namespace mb {

namespace {

// xoshiro256**: small state, fast, and the same sequence on every machine for a seed,
// which std::uniform_*_distribution does not promise across library versions.
struct Generator {
    uint64_t s[4];

    explicit Generator(uint64_t seed) { reseed(seed); }

    void reseed(uint64_t seed) {
        // splitmix64 spreads one seed over the whole state (never all zero).
        for (auto& word : s) {
            seed += 0x9e3779b97f4a7c15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            word = z ^ (z >> 31);
        }
    }

    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t next() {
        uint64_t result = rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }

    // Uniform in [0, bound) without modulo bias.
    uint64_t below(uint64_t bound) {
        uint64_t limit = -bound % bound;  // 2^64 mod bound
        for (;;) {
            uint64_t r = next();
            if (r >= limit) return r % bound;
        }
    }
};

Generator& generator() {
    static Generator g(1);
    return g;
}

}  // namespace

void Random::seed(uint64_t seed) { generator().reseed(seed); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(generator().below(span)));
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes both ends reachable.
    return static_cast<float>(generator().next() >> 40) / 16777215.0f;
}

Vec3 Random::onUnitSphere() {
    // Uniform height and uniform longitude give a uniform point on the sphere.
    float z = range(-1.0f, 1.0f);
    float phi = value() * 2.0f * std::numbers::pi_v<float>;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace mb
