/*
 * Flattens the scene's object tree into a WorldSnapshot. A gather empties the snapshot's lists,
 * walks each root depth first and lets every active, enabled component of a known kind append its
 * data, then sorts the cameras, copies the sky and prunes old looks. Class kinds, texture numbers
 * and surface looks are kept between gathers, while the sprite, camera and bone pose lists are
 * scratch space. The snapshot's meshes point into the gatherer's looks and the renderers' own name
 * fields, so it is good only until the next gather and while those objects live.
 */
#include "platform/view/world_snapshot.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/core/world.h"
#include "platform/fx/light.h"
#include "platform/fx/line_renderer.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/view/camera.h"

namespace mb {

namespace {

// What the walk does with a component, decided once per class.
enum class Kind : uint8_t { Other, Mesh, SkinnedMesh, Light, Particles, Line, Camera, Canvas };

// Multiplies channel by channel, alpha included and without clamping, so white leaves the other
// colour as it was.
Color tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

struct WorldGatherer::Impl {
    std::unordered_map<const ClassInfo*, Kind> kinds;
    // Entries are never dropped, so a texture keeps its number for the gatherer's lifetime.
    std::unordered_map<std::string, int> textureNumbers;
    std::vector<std::string> textureNames;

    // Looks are rebuilt when their material changes (its version) or when another material
    // took the address of one that is gone (its owner differs).
    struct Entry {
        // Weak, so that the cache does not keep a material alive after its last user is gone.
        std::weak_ptr<const Material> source;
        uint64_t version = 0;
        SurfaceLook look;
    };
    // Snapshot meshes hold pointers to the looks in here. An unordered_map keeps its elements in
    // place when it grows, so looks added later in the walk leave those pointers good; erasing
    // does not, and gather erases only expired entries, once there are more than four per mesh
    // plus 256 (656 for 100 meshes).
    std::unordered_map<const Material*, Entry> looks;
    SurfaceLook defaultLook;
    std::vector<ParticleSystem::Sprite> sprites;
    std::vector<std::pair<const render::Camera*, size_t>> cameras;
    std::vector<std::pair<const GameObject*, Mat4>> modelPoses;  // one skinned renderer's bones, up to its model

    Kind kindOf(const Component& c);
    int textureNumber(const std::string& name);
    const SurfaceLook& lookOf(const std::shared_ptr<Material>& material);
    void walk(GameObject& o, const Mat4& parentWorld, WorldSnapshot& out);
    void addMesh(const Renderable& r, const std::string& name, const Mat4& world, int firstBone, int boneCount,
                 WorldSnapshot& out);
    void addBones(const SkinnedMeshRenderer& r, const GameObject& o, WorldSnapshot& out);
    void addParticles(const ParticleSystem& system, WorldSnapshot& out);
    void addLine(const LineRenderer& line, WorldSnapshot& out);
};

// Tests with isA, so a derived class takes the kind of its base, and the first match wins. Classes
// that match nothing are remembered as Other too, which spares them the whole chain the next time.
Kind WorldGatherer::Impl::kindOf(const Component& c) {
    const ClassInfo& cls = c.classInfo();
    auto it = kinds.find(&cls);
    if (it != kinds.end()) return it->second;
    Kind k = Kind::Other;
    if (cls.isA(classInfoOf<MeshRenderer>())) k = Kind::Mesh;
    else if (cls.isA(classInfoOf<SkinnedMeshRenderer>())) k = Kind::SkinnedMesh;
    else if (cls.isA(classInfoOf<Light>())) k = Kind::Light;
    else if (cls.isA(classInfoOf<ParticleSystem>())) k = Kind::Particles;
    else if (cls.isA(classInfoOf<LineRenderer>())) k = Kind::Line;
    else if (cls.isA(classInfoOf<render::Camera>())) k = Kind::Camera;
    else if (cls.isA(classInfoOf<ui::Canvas>())) k = Kind::Canvas;
    kinds.emplace(&cls, k);
    return k;
}

int WorldGatherer::Impl::textureNumber(const std::string& name) {
    if (name.empty()) return 0;
    // The first name gets 0 + 1 = 1, the second 2, and a repeated name its old number. Appending
    // only when the name was added keeps number n at textureNames[n - 1]; 0 stays free for no
    // texture.
    auto [it, added] = textureNumbers.try_emplace(name, int(textureNames.size()) + 1);
    if (added) textureNames.push_back(name);
    return it->second;
}

const SurfaceLook& WorldGatherer::Impl::lookOf(const std::shared_ptr<Material>& m) {
    if (!m) return defaultLook;
    Entry& e = looks[m.get()];
    // Neither owner ordering before the other means both share one control block, which a reused
    // address alone does not prove. A fresh entry has an empty source, so it fails here and gets
    // filled even if the material's version is 0.
    bool sameOwner = !e.source.owner_before(m) && !m.owner_before(e.source) && !e.source.expired();
    if (sameOwner && e.version == m->version()) return e.look;
    e.source = m;
    e.version = m->version();
    SurfaceLook& l = e.look;
    // Reset in place: the look's address stays the same, and flags set for an earlier shader do
    // not linger.
    l = SurfaceLook{};
    l.color = m->color();
    l.emission = m->hasColor("_EmissionColor") ? m->getColor("_EmissionColor") : Color::black();
    l.damageColor = m->getColor("_DamageColor");
    l.burnLevel = m->getFloat("_BurnLevel");
    l.visibility = m->hasFloat("_Visibility") ? m->getFloat("_Visibility") : 1.0f;
    l.texture = textureNumber(m->texture());
    switch (m->shader()) {
        case Material::Shader::Lit: break;
        case Material::Shader::Unlit:
        case Material::Shader::Skybox: l.unlit = true; break;
        case Material::Shader::Transparent: l.transparent = true; break;
        // Meshes have no additive blending: a glow is an unlit see-through surface.
        case Material::Shader::Additive: l.unlit = l.transparent = true; break;
    }
    return l;
}

void WorldGatherer::Impl::addParticles(const ParticleSystem& system, WorldSnapshot& out) {
    sprites.clear();
    system.sprites(sprites);
    if (sprites.empty()) return;
    const Material* m = system.material.get();
    Color tint = m ? m->color() : Color::white();
    // Taken before the sprites are appended: with 30 particles already there and 12 sprites, the
    // run is {30, 12}. A system without sprites has returned by now, so it adds no run and is not
    // counted.
    size_t first = out.particles.size();
    for (const auto& s : sprites) out.particles.push_back({s.position, s.size, tinted(s.color, tint), s.rotation});
    out.particleRuns.push_back({first, sprites.size(), m ? textureNumber(m->texture()) : 0,
                                m && m->shader() == Material::Shader::Additive});
    ++out.particleSystems;
}

void WorldGatherer::Impl::addLine(const LineRenderer& line, WorldSnapshot& out) {
    std::vector<Vec3> points = line.worldPositions();
    if (points.size() < 2) return;
    // Colour and width run from start to end along the whole length, not per point.
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += distance(points[i - 1], points[i]);
    const auto& materials = line.sharedMaterials();
    Color tint = !materials.empty() && materials[0] ? materials[0]->color() : Color::white();
    auto colorAt = [&](float t) { return tinted(lerp(line.startColor, line.endColor, t), tint); };
    auto widthAt = [&](float t) { return lerp(line.startWidth, line.endWidth, t); };
    float along = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        float length = distance(points[i - 1], points[i]);
        // Segments of length 1 and 3 give a total of 4, so the first runs from 0 to 0.25 and the
        // second from 0.25 to 1. When all points coincide the total is 0, and each segment takes
        // the full 0 to 1 instead of dividing by zero.
        float t0 = total > 0 ? along / total : 0, t1 = total > 0 ? (along + length) / total : 1;
        out.lines.push_back({points[i - 1], points[i], colorAt(t0), colorAt(t1), widthAt(t0), widthAt(t1)});
        along += length;
    }
    ++out.lineRenderers;
}

void WorldGatherer::Impl::addMesh(const Renderable& r, const std::string& name, const Mat4& world, int firstBone,
                                  int boneCount, WorldSnapshot& out) {
    const auto& materials = r.sharedMaterials();
    // A renderer without materials still gets one slot, drawn with the default look, as is a slot
    // whose material is null.
    size_t slots = std::max<size_t>(materials.size(), 1);
    for (size_t k = 0; k < slots; ++k)
        out.meshes.push_back({&name, world, &lookOf(k < materials.size() ? materials[k] : nullptr), int(k), firstBone,
                              boneCount});
}

namespace {
Mat4 localMatrix(const GameObject& o) { return Mat4::trs(o.localPosition(), o.localRotation(), o.localScale()); }
}  // namespace

// A bone's pose in the mesh's space. Bones mostly hang under the mesh object's parent (the
// model): their poses up to it are enough, so no world matrix is worked out; a bone elsewhere
// goes through the world.
void WorldGatherer::Impl::addBones(const SkinnedMeshRenderer& r, const GameObject& o, WorldSnapshot& out) {
    // Null when the mesh object is a root. The climb below then ends on null as well, which equals
    // model, so the same short path serves.
    const GameObject* model = o.parent();
    Mat4 fromModel = localMatrix(o).inverse();
    // Poses are relative to this renderer's model, so those of the previous renderer must not be
    // found here.
    modelPoses.clear();
    Mat4 fromWorld;
    bool worldKnown = false;
    for (const Ref<GameObject>& ref : r.bones) {
        const GameObject* bone = ref.get();
        if (!bone) {
            // A missing bone still takes its place in the list, or every later bone's index would
            // shift.
            Mat4 none;
            std::fill(std::begin(none.m), std::end(none.m), 0.0f);
            out.bonePoses.push_back(none);
            continue;
        }
        // Bones come mostly parents first: a pose met on the way up is taken from there, so each
        // bone costs one local matrix and one product.
        Mat4 chain = localMatrix(*bone);
        const GameObject* up = bone->parent();
        while (up && up != model) {
            auto known =
                std::find_if(modelPoses.rbegin(), modelPoses.rend(), [&](const auto& p) { return p.first == up; });
            if (known != modelPoses.rend()) {
                // The stored pose already covers everything from that ancestor up to the model, so
                // one product finishes the chain. Setting up to model marks the climb as having
                // arrived for the test after the loop.
                chain = known->second * chain;
                up = model;
                break;
            }
            chain = localMatrix(*up) * chain;
            up = up->parent();
        }
        if (up == model) {
            modelPoses.emplace_back(bone, chain);
            out.bonePoses.push_back(fromModel * chain);
            continue;
        }
        // Worked out at most once per renderer, and only if some bone lies outside the model.
        if (!worldKnown) {
            float m[16];
            o.worldMatrix(m);
            std::copy(m, m + 16, fromWorld.m);
            fromWorld = fromWorld.inverse();
            worldKnown = true;
        }
        // Here the climb ran past a root, so chain is the bone's world pose; the model object
        // itself used as a bone ends up here. It is not added to modelPoses, which holds poses
        // relative to the model only.
        out.bonePoses.push_back(fromWorld * chain);
    }
}

void WorldGatherer::Impl::walk(GameObject& o, const Mat4& parentWorld, WorldSnapshot& out) {
    // Returns before the children, so an inactive object or a template hides its whole subtree.
    if (!o.activeSelf() || o.isTemplate()) return;
    // Transforms compose down the walk: one product per object instead of a walk up its parents.
    Mat4 world = parentWorld * Mat4::trs(o.localPosition(), o.localRotation(), o.localScale());
    // Decided by the tag alone, before the components are looked at: the object counts even
    // without an enabled camera.
    if (!out.mainCameraObject && o.compareTag("MainCamera")) out.mainCameraObject = &o;
    for (const auto& owned : o.components()) {
        Component& c = *owned;
        Kind kind = kindOf(c);
        if (kind == Kind::Other || !c.isActiveAndEnabled()) continue;
        switch (kind) {
            case Kind::Mesh: {
                auto& r = static_cast<MeshRenderer&>(c);
                if (!r.mesh.empty()) addMesh(r, r.mesh, world, -1, 0, out);
                break;
            }
            case Kind::SkinnedMesh: {
                auto& r = static_cast<SkinnedMeshRenderer&>(c);
                if (r.mesh.empty()) break;
                // Read before addBones appends one pose per bone: with 40 poses present and 25
                // bones, the mesh gets firstBone 40 and boneCount 25.
                int first = int(out.bonePoses.size());
                addBones(r, o, out);
                addMesh(r, r.mesh, world, r.bones.empty() ? -1 : first, int(r.bones.size()), out);
                break;
            }
            case Kind::Light: {
                auto& light = static_cast<Light&>(c);
                ++out.lightCount;
                // Every light that is not directional goes in as a point light, whatever its type.
                if (light.lightType != Light::Type::Directional) {
                    out.pointLights.push_back({world.multiplyPoint(Vec3::zero()), light.color, light.range,
                                               light.intensity});
                } else if (!out.hasSun) {  // one sun; a second would only repaint it
                    out.hasSun = true;
                    out.sunDirection = world.multiplyVector(Vec3::forward());
                    out.sunColor = light.color;
                    out.sunIntensity = light.intensity;
                }
                break;
            }
            case Kind::Particles: addParticles(static_cast<ParticleSystem&>(c), out); break;
            case Kind::Line: addLine(static_cast<LineRenderer&>(c), out); break;
            case Kind::Camera: cameras.emplace_back(static_cast<render::Camera*>(&c), cameras.size()); break;
            case Kind::Canvas: out.canvases.push_back(static_cast<ui::Canvas*>(&c)); break;
            case Kind::Other: break;
        }
    }
    for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], world, out);
}

// The look for slots without a material: light grey, with the other fields at their defaults.
WorldGatherer::WorldGatherer() : impl_(new Impl) { impl_->defaultLook.color = Color{0.8f, 0.8f, 0.8f, 1}; }

// Also frees the looks, so a snapshot's meshes must not be used after the gatherer is gone.
WorldGatherer::~WorldGatherer() { delete impl_; }

const std::vector<std::string>& WorldGatherer::textureNames() const { return impl_->textureNames; }

void WorldGatherer::gather(WorldSnapshot& out) {
    Impl& g = *impl_;
    out.meshes.clear();
    out.bonePoses.clear();
    out.pointLights.clear();
    out.particles.clear();
    out.particleRuns.clear();
    out.lines.clear();
    out.cameras.clear();
    out.canvases.clear();
    // The walk fills this and the sun only while they are unset, so without the reset last frame's
    // would stick. The sun's direction and colour are not reset and mean nothing while hasSun is
    // false.
    out.mainCameraObject = nullptr;
    out.hasSun = false;
    out.lightCount = out.particleSystems = out.lineRenderers = 0;
    g.cameras.clear();
    for (const auto& root : World::roots()) g.walk(*root, Mat4::identity(), out);

    std::stable_sort(g.cameras.begin(), g.cameras.end(),
                     [](const auto& a, const auto& b) { return a.first->depth < b.first->depth; });
    for (const auto& c : g.cameras) out.cameras.push_back(c.first);

    // Cleared first, so a scene without a skybox does not keep the previous one's sky.
    out.sky = {};
    if (std::shared_ptr<Material> sky = Materials::skybox()) {
        out.sky.present = true;
        out.sky.top = sky->getColor("_SkyTop");
        out.sky.horizon = sky->getColor("_SkyHorizon");
        out.sky.bottom = sky->getColor("_SkyBottom");
        out.sky.rotation = sky->getFloat("_Rotation");
        out.sky.clouds = sky->getFloat("_Clouds");
    }

    // Instances of materials made by objects that are gone pile up otherwise.
    if (g.looks.size() > 4 * out.meshes.size() + 256)
        std::erase_if(g.looks, [](const auto& entry) { return entry.second.source.expired(); });
}

}  // namespace mb
