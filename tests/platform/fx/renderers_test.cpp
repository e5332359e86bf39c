// Line renderers and lights as effects drive them and scene files write them.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/fx/light.h"
#include "platform/fx/line_renderer.h"
#include "platform/scene/scene_file.h"
#include "platform/anim/anim_fixture.h"

namespace mb {
namespace {

using namespace animtest;

class Renderers : public SceneTest {};

TEST_F(Renderers, ALinesLocalPointsMoveWithItsObject) {
    GameObject* emitter = World::create("laser");
    emitter->setPosition({0, 1, 0});
    // A quarter turn about y takes the forward axis +z to +x, so the local point (0, 0, 100) ends
    // up at (100, 1, 0) once the emitter's position is added.
    emitter->setEulerAngles({0, 90, 0});
    auto* line = emitter->addComponent<LineRenderer>();
    line->useWorldSpace = false;
    // A new line already has two points, so index 1 is valid without setting a count first.
    line->setPosition(1, {0, 0, 100});
    line->setPosition(5, {1, 1, 1});  // out of range: ignored
    EXPECT_EQ(line->positionCount(), 2);
    auto world = line->worldPositions();
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(world[0], (Vec3{0, 1, 0}));
    // The turned point carries rounding from the rotation, hence the tolerance; point 0 is the
    // local origin and can be compared exactly.
    EXPECT_LT(distance(world[1], Vec3{100, 1, 0}), 1e-3f) << "point 1 a hundred units ahead of the emitter";

    line->useWorldSpace = true;
    // The stored points did not change. In world space they are simply read as they stand, without
    // the object's position or turn.
    EXPECT_EQ(line->worldPositions()[1], (Vec3{0, 0, 100}));
    // Points added by growing the line start at zero.
    line->setPositionCount(3);
    EXPECT_EQ(line->position(2), Vec3::zero());
}

TEST_F(Renderers, SceneFilesWriteLightsAndLinesByName) {
    LoadedScene scene;
    std::string error;
    ASSERT_TRUE(SceneFiles::loadText("content/scenes/T.json", R"({"objects": [
        {"name": "Sun", "components": [{"type": "Light", "lightType": "directional", "color": [1, 0.9, 0.8], "intensity": 1.2}]},
        {"name": "Ray", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 5]], "startWidth": 0.35,
                                        "material": null}]}]})", scene, error))
        << error;
    // The roots keep the order in which the file lists its objects.
    auto* sun = scene.roots[0]->getComponent<Light>();
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->lightType, Light::Type::Directional);
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    auto* ray = scene.roots[1]->getComponent<LineRenderer>();
    EXPECT_EQ(ray->position(1), (Vec3{0, 0, 5}));
    EXPECT_FLOAT_EQ(ray->startWidth, 0.35f);

    EXPECT_FALSE(SceneFiles::loadText("content/scenes/T.json", R"({"objects": [
        {"name": "Lamp", "components": [{"type": "Light", "lightType": "neon"}]}]})", scene, error));
    // An unknown enum name fails the load, and the message gives both the path to the value and
    // the names allowed there.
    EXPECT_NE(error.find("/objects/0/components/0/lightType: expected one of directional, point, spot"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace mb
