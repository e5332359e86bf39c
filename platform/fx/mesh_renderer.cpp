/*
 * Registers the fields of both mesh renderers, so that their mesh names and bones can be reached
 * by name.
 */
#include "platform/fx/mesh_renderer.h"

#include "platform/core/class_builder.h"

namespace mb {

MB_REGISTER(MeshRenderer) { c.field("mesh", &MeshRenderer::mesh); }

MB_REGISTER(SkinnedMeshRenderer) {
    c.field("mesh", &SkinnedMeshRenderer::mesh);
    c.field("rootBone", &SkinnedMeshRenderer::rootBone);
    c.field("bones", &SkinnedMeshRenderer::bones);
}

}  // namespace mb
