// The small data files of content/ (animator controllers, animation clips, materials, avatars,
// meshes): every reader takes the same bytes, and each either reads them or gives one error.
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/avatar.h"
#include "platform/fx/material.h"
#include "platform/geometry/mesh_data.h"
#include "tests/fuzz/targets/fuzz_target.h"

namespace {
template <class A, class Parse>
void read(Parse parse, const std::string& text) {
    std::shared_ptr<A> out;
    std::string error;
    if (!parse("fuzz.json", text, "Fuzz", out, error) && error.empty()) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mb::fuzz::setUp(mb::fuzz::sourceContent());
    const std::string text = mb::fuzz::text(data, size);
    read<mb::AnimatorController>(&mb::parseAnimatorController, text);
    read<mb::AnimationClip>(&mb::parseAnimationClip, text);
    read<mb::Material>(&mb::parseMaterial, text);
    read<mb::Avatar>(&mb::parseAvatar, text);
    mb::MeshData mesh;
    std::string error;
    if (!mb::parseMesh(text, "fuzz.json", mesh, error) && error.empty()) __builtin_trap();
    return 0;
}
