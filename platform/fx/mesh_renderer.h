#pragma once
// Renderers of solid meshes. The mesh is named: a primitive ("box", "sphere", "cylinder",
// "capsule", "cone", "plane") or a mesh file in content/meshes/ (by its name without
// extension); "" draws nothing. Drawn at the object's world pose and scale.
#include <string>
#include <vector>

#include "platform/fx/renderable.h"

namespace mb {

class MeshRenderer : public Renderable {
    MB_CLASS(MeshRenderer, Renderable)
public:
    std::string mesh;
};

// A mesh that bends with a skeleton of child objects (a snake's head, a character's body).
// Its bones are the objects whose poses deform it; without bones it is drawn like a mesh
// renderer at its own object's pose.
class SkinnedMeshRenderer : public Renderable {
    MB_CLASS(SkinnedMeshRenderer, Renderable)
public:
    std::string mesh;
    Ref<GameObject> rootBone;
    std::vector<Ref<GameObject>> bones;
};

}  // namespace mb
