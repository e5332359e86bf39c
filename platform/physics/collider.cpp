/*
 * Turns a collider's settings and its object's world scale into the description physics works
 * from. Each setter stores its value and then calls reshape, which has PhysicsScene read the shape
 * again; while the collider is not live that does nothing, and the values are read when it is
 * enabled. Mesh names go through loadMesh, which shares one triangle mesh per name, and describe
 * asks for a stretched copy shared per mesh and scale. The registration at the end exposes the
 * same setters as properties.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/paths.h"
#include "platform/geometry/mesh_data.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_scene.h"
#include "platform/reflect/asset.h"

namespace mb {
namespace {

Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Meshes by name, loaded once: many colliders of a level share a few meshes.
std::map<std::string, std::shared_ptr<const TriangleMesh>>& meshCache() {
    static std::map<std::string, std::shared_ptr<const TriangleMesh>> cache;
    static bool hooked = false;
    // The clearing hook is added once, on first use. Clearing drops only the cache's own
    // references: a collider that holds a mesh keeps it.
    if (!hooked) {
        hooked = true;
        Assets::onClear([] { cache.clear(); });
    }
    return cache;
}

// Returns null with the reason in error. Failures are not cached, so a name that failed is looked
// up afresh next time, while a loaded file is not read again until the cache is cleared.
std::shared_ptr<const TriangleMesh> loadMesh(const std::string& name, std::string& error) {
    auto primitive = primitiveFromName(name);
    if (!primitive && !isAssetName(name)) {
        error = "'" + name + "' is not a mesh name (a plain name: no '/', '\\' or '..')";
        return nullptr;
    }
    std::filesystem::path file = Paths::content() / "meshes" / (name + ".json");
    // A primitive is keyed by its name and a file by its full path, so the two do not collide.
    std::string key = primitive ? name : file.string();
    auto& cache = meshCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    MeshData data;
    if (primitive) {
        data = makePrimitive(*primitive);
    } else if (!std::filesystem::exists(file)) {
        error = "no mesh named '" + name + "' (not a primitive, and " + file.string() + " does not exist)";
        return nullptr;
    } else if (!loadMeshFile(file, data, error)) {
        return nullptr;
    }
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = std::move(data.positions);
    mesh->indices = std::move(data.indices);
    cache[key] = mesh;
    return mesh;
}

// A mesh stretched by an object's scale, shared by every collider of that mesh and scale.
std::shared_ptr<const TriangleMesh> scaledMesh(const std::shared_ptr<const TriangleMesh>& mesh, Vec3 s) {
    if (!mesh || (s.x == 1 && s.y == 1 && s.z == 1)) return mesh;
    using Key = std::tuple<const TriangleMesh*, float, float, float>;
    // Weak, so that this table does not keep a stretched mesh alive once its last user lets go;
    // the dead entries are swept out whenever a new one is made.
    static std::map<Key, std::weak_ptr<const TriangleMesh>> made;
    Key key{mesh.get(), s.x, s.y, s.z};
    if (auto it = made.find(key); it != made.end())
        if (auto existing = it->second.lock()) return existing;
    // Works on a copy, because the source is shared with colliders of other scales.
    auto out = std::make_shared<TriangleMesh>(*mesh);
    for (Vec3& v : out->vertices) v = scale(v, s);
    // A mirroring scale turns the triangles inside out; wind them back.
    if (s.x * s.y * s.z < 0)
        for (std::size_t i = 0; i + 2 < out->indices.size(); i += 3) std::swap(out->indices[i + 1], out->indices[i + 2]);
    std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
    made[key] = out;
    return out;
}

}  // namespace

// Lets a mesh field be read and written as a plain name. Triangles handed over directly have no
// name, so they read back as an empty string.
template <>
struct FieldTraits<ColliderMesh> {
    static TypeDesc type() { return {TypeDesc::Kind::String}; }
    static Value get(const ColliderMesh& m) { return Value(m.name); }
    static bool set(ColliderMesh& out, const Value& v, std::string& error) {
        // None or an empty name clears the mesh and counts as success; the failures below leave
        // out as it was.
        if (v.isNone() || (v.isString() && v.asString().empty())) return out = {}, true;
        if (!v.isString()) {
            error = "expected a mesh name, got " + v.kindName();
            return false;
        }
        auto mesh = loadMesh(v.asString(), error);
        if (!mesh) return false;
        out = {v.asString(), std::move(mesh)};
        return true;
    }
};

// Does nothing more if onDisable has already taken the collider out, since removeCollider returns
// at once on a zero id.
Collider::~Collider() { PhysicsScene::removeCollider(*this); }

void Collider::onEnable() { PhysicsScene::addCollider(*this); }
void Collider::onDisable() { PhysicsScene::removeCollider(*this); }
void Collider::reshape() { PhysicsScene::reshapeCollider(*this); }

void Collider::setShape(ColliderShape shape) {
    shape_ = shape;
    reshape();
}
void Collider::setCenter(Vec3 center) {
    center_ = center;
    reshape();
}
void Collider::setSize(Vec3 size) {
    size_ = size;
    reshape();
}
void Collider::setRadius(float radius) {
    radius_ = radius;
    reshape();
}
void Collider::setHeight(float height) {
    height_ = height;
    reshape();
}
void Collider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    reshape();
}
void Collider::setConvex(bool convex) {
    convex_ = convex;
    reshape();
}
void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    reshape();
}

// Fills a local mesh first, so a bad name is logged and the current mesh stays. An empty name
// succeeds and clears it.
bool Collider::setMesh(const std::string& name) {
    ColliderMesh m;
    std::string error;
    if (!FieldTraits<ColliderMesh>::set(m, Value(name), error)) {
        mb::log("Collider on '" + (gameObject() ? gameObject()->name : std::string()) + "': " + error);
        return false;
    }
    setMesh(std::move(m));
    return true;
}

void Collider::setMesh(ColliderMesh mesh) {
    mesh_ = std::move(mesh);
    reshape();
}

void Collider::setMesh(std::shared_ptr<const TriangleMesh> triangles) {
    mesh_ = {{}, std::move(triangles)};
    reshape();
}

// Needs a game object, which it reads without a check. The object's rotation is not applied here:
// PhysicsScene passes the pose separately.
ColliderDesc Collider::describe() const {
    const GameObject& o = *gameObject();
    Vec3 s = o.lossyScale();
    // Lengths use the scale without its sign, while the centre and the mesh keep it: under a scale
    // of (-2, 1, 1) a centre of (1, 0, 0) goes to (-2, 0, 0), but a box of width 1 gets width 2.
    Vec3 size = absolute(s);
    ColliderDesc d;
    d.center = scale(center_, s);
    d.isTrigger = isTrigger_;
    d.layer = std::clamp(o.layer(), 0, kLayerCount - 1);
    switch (shape_) {
    case ColliderShape::Box:
        d.kind = ShapeKind::Box;
        d.size = scale(absolute(size_), size);
        break;
    case ColliderShape::Sphere:
        d.kind = ShapeKind::Sphere;
        // A sphere stays round by taking the largest axis: radius 0.5 under a scale of (1, 3, 2)
        // becomes 1.5.
        d.radius = std::fabs(radius_) * std::max({size.x, size.y, size.z});
        break;
    case ColliderShape::Capsule: {
        d.kind = ShapeKind::Capsule;
        int axis = std::clamp(direction_, 0, 2);
        d.direction = axis;
        d.height = std::fabs(height_) * size[axis];
        // The modulo picks the two axes across the capsule. For direction 1 these are 2 and 0, so
        // under a scale of (1, 3, 2) a height of 2 becomes 6 and a radius of 0.5 becomes 1.
        d.radius = std::fabs(radius_) * std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
        break;
    }
    case ColliderShape::Mesh:
        d.kind = ShapeKind::Mesh;
        // Takes the signed scale, so that scaledMesh can see a mirroring and rewind the triangles.
        d.mesh = scaledMesh(mesh_.triangles, s);
        d.convex = convex_;
        break;
    }
    return d;
}

Bounds Collider::bounds() const {
    // Uses existing() rather than world(), so that asking for bounds does not create a physics
    // world.
    if (PhysicsWorld* w = PhysicsScene::existing(); w && id_) return w->bounds(id_);
    return {gameObject() ? gameObject()->position() : Vec3{}, {}};
}

}  // namespace mb

using mb::Collider;
MB_REGISTER(Collider) {
    c.property("shape", &Collider::shape, &Collider::setShape);
    c.property("center", &Collider::center, &Collider::setCenter);
    c.property("size", &Collider::size, &Collider::setSize);
    c.property("radius", &Collider::radius, &Collider::setRadius);
    c.property("height", &Collider::height, &Collider::setHeight);
    c.property("direction", &Collider::direction, &Collider::setDirection);
    // setMesh is overloaded, and the lambda picks the version that takes a ColliderMesh.
    c.property("mesh", &Collider::mesh, [](Collider& self, const mb::ColliderMesh& m) { self.setMesh(m); });
    c.property("convex", &Collider::convex, &Collider::setConvex);
    c.property("isTrigger", &Collider::isTrigger, &Collider::setTrigger);
    c.property("attachedBody", [](const Collider& self) { return mb::Ref<mb::PhysicsBody>(self.attachedBody()); });
    c.property("boundsCenter", [](const Collider& self) { return self.bounds().center; });
    c.property("boundsMin", [](const Collider& self) { return self.bounds().min(); });
    c.property("boundsMax", [](const Collider& self) { return self.bounds().max(); });
    c.property("boundsSize", [](const Collider& self) { return self.bounds().size(); });
}
