#pragma once
// The 3D world of the loaded scene as plain data, gathered once a frame for the scene
// renderer: what to draw, with which look, lit how and seen from where. The walk knows the
// scene's components; the renderer it feeds knows none of them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/vec.h"

namespace mb {

class GameObject;
namespace render {
class Camera;
}
namespace ui {
class Canvas;
}

// A material as the renderer draws it; textures by number (textureNames()[n - 1], 0: none).
struct SurfaceLook {
    Color color = Color::white();
    Color emission = Color::black();
    Color damageColor{0, 0, 0, 0};
    float burnLevel = 0;
    float visibility = 1;
    int texture = 0;
    bool unlit = false;
    bool transparent = false;
};

struct WorldSnapshot {
    // One per material slot of a renderer (at least one): slot k draws part k of the mesh.
    struct Mesh {
        const std::string* name;  // the mesh renderer's own field: valid for the frame
        Mat4 world;
        const SurfaceLook* look;
        int slot = 0;
        // A skinned mesh's bones: bonePoses[firstBone .. firstBone + boneCount), none when -1.
        int firstBone = -1, boneCount = 0;
    };
    struct PointLight {
        Vec3 position;
        Color color;
        float range, intensity;
    };
    struct Particle {
        Vec3 position;
        float size;
        Color color;
        float rotation;
    };
    struct ParticleRun {
        size_t first, count;
        int texture;
        bool additive;
    };
    struct Line {
        Vec3 a, b;
        Color colorA, colorB;
        float widthA, widthB;
    };
    struct Sky {
        bool present = false;
        Color top, horizon, bottom;
        float rotation = 0, clouds = 0;
    };

    std::vector<Mesh> meshes;
    // Per bone of a skinned mesh, the bone's pose in its mesh's space; a missing bone (gone, or
    // never set) is all zeros.
    std::vector<Mat4> bonePoses;
    bool hasSun = false;
    Vec3 sunDirection;
    Color sunColor;
    float sunIntensity = 1;
    std::vector<PointLight> pointLights;
    std::vector<Particle> particles;
    std::vector<ParticleRun> particleRuns;
    std::vector<Line> lines;
    // Enabled cameras, lowest depth first (hierarchy order among equals).
    std::vector<const render::Camera*> cameras;
    GameObject* mainCameraObject = nullptr;  // the first active object tagged "MainCamera"
    // Active, enabled canvases in hierarchy order: the walk meets them anyway.
    std::vector<ui::Canvas*> canvases;
    Sky sky;
    int lightCount = 0, particleSystems = 0, lineRenderers = 0;
};

class WorldGatherer {
public:
    WorldGatherer();
    ~WorldGatherer();
    WorldGatherer(const WorldGatherer&) = delete;
    WorldGatherer& operator=(const WorldGatherer&) = delete;

    // Walks the loaded scene's active objects, composing transforms on the way down.
    void gather(WorldSnapshot& out);
    // Texture names in the order of their numbers (number n is textureNames()[n - 1]).
    const std::vector<std::string>& textureNames() const;

    struct Impl;

private:
    Impl* impl_;
};

}  // namespace mb
