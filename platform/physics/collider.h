#pragma once
// Colliders: the solid shapes and trigger volumes of scene objects.
//
// A collider takes part in physics while it is live (enabled on an active object). It belongs
// to the nearest live PhysicsBody on its object or above it and moves with that body; without
// one it is static, and code may still move it by moving its object. Sizes are in the object's
// own units: its world scale stretches them (a sphere by its largest axis, a capsule's girth by
// the larger of its two cross axes). The scale is read when the collider goes live or its shape
// changes.
//
// A trigger takes no contacts: it reports what enters and leaves it (onTriggerEnter/Exit, to
// the components of both objects). Switching a collider off ends its contacts silently.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/physics/physics_world.h"

namespace mb {

class PhysicsBody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A triangle mesh for mesh colliders, by name: a primitive ("box", "sphere", "cylinder",
// "capsule", "cone", "plane") or a mesh file in content/meshes/ (its name without extension),
// as for mesh renderers. Loaded once and shared.
struct ColliderMesh {
    std::string name;
    std::shared_ptr<const TriangleMesh> triangles;
};

class Collider : public Component {
    MB_CLASS(Collider, Component)
public:
    ~Collider() override;

    ColliderShape shape() const { return shape_; }
    void setShape(ColliderShape shape);
    // The shape's centre in the object's own frame.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    Vec3 size() const { return size_; }  // box
    void setSize(Vec3 size);
    float radius() const { return radius_; }  // sphere, capsule
    void setRadius(float radius);
    float height() const { return height_; }  // capsule, end to end
    void setHeight(float height);
    int direction() const { return direction_; }  // capsule axis: 0 x, 1 y, 2 z
    void setDirection(int axis);
    const ColliderMesh& mesh() const { return mesh_; }
    // False (and no change) when no mesh has that name.
    bool setMesh(const std::string& name);
    void setMesh(std::shared_ptr<const TriangleMesh> triangles);
    void setMesh(ColliderMesh mesh);
    // A mesh collider as its convex hull (always so on a body that physics moves).
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    // The live body this collider moves with, or null.
    PhysicsBody* attachedBody() const { return body_; }
    // The world-space box around the shape; an empty box at the object's position while the
    // collider is not live.
    Bounds bounds() const;
    // Whether the collider is in the scene's physics now.
    bool inPhysics() const { return id_ != 0; }

    void onEnable() override;
    void onDisable() override;

protected:
    // Shape changes reach physics through here.
    void reshape();
    bool character_ = false;  // a CharacterController

private:
    friend struct PhysicsScene;
    // The physics description with the object's world scale applied.
    ColliderDesc describe() const;

    ColliderShape shape_ = ColliderShape::Box;
    Vec3 center_;
    Vec3 size_{1, 1, 1};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    ColliderMesh mesh_;
    bool convex_ = false;
    bool isTrigger_ = false;

    // --- kept by PhysicsScene while live ---
    ColliderId id_ = 0;
    PhysicsBody* body_ = nullptr;
    int slot_ = -1;
    bool changed_ = false;  // its object was heard of since the last step
    GameObject* lastParent_ = nullptr;
    int lastLayer_ = 0;
    // The pose last given to physics: in the world when static, in the body's frame when
    // attached through another object; the object's world position for a character.
    Vec3 lastPosition_;
    Quat lastRotation_;
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // pointing from the other collider towards this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What one object learns of a contact with another. Valid during the callback only.
struct Collision {
    Collider* collider = nullptr;       // the other object's collider
    GameObject* gameObject = nullptr;   // the other collider's object
    PhysicsBody* body = nullptr;        // the other collider's body, if any
    Vec3 relativeVelocity;              // the other's velocity minus this one's, before impact
    std::vector<ContactPoint> contacts;
};

}  // namespace mb

#include "platform/reflect/named_enum.h"

MB_NAMED_ENUM(mb::ColliderShape, "box", "sphere", "capsule", "mesh")
