// Skinned meshes drawn in a real window: a two-bone leg made here bends where its bones turn
// it, and the demonstration's creature walks with legs that move from frame to frame.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/paths.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/kits/spline_follower.h"
#include "tests/window/game_window_fixture.h"
#include "tests/window/window_fixture.h"

namespace mb::windowtest {
namespace {

const Color kRed{1, 0, 0, 1};

// A square column 0.4 thick from y 0 to 2: its upper half on bone 0 (at the top, y 2), its
// lower half on bone 1 (the knee, y 1), the ring at the knee shared.
void writeLeg(const std::filesystem::path& file) {
    std::string positions, indices, bones, weights;
    auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ",") + item; };
    const float corners[4][2] = {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, 0.2f}};
    for (int ring = 0; ring <= 4; ++ring) {
        float y = ring * 0.5f;
        for (auto& c : corners) {
            add(positions, std::to_string(c[0]) + "," + std::to_string(y) + "," + std::to_string(c[1]));
            add(bones, "0,1,0,0");
            add(weights, ring < 2 ? "0,1,0,0" : ring == 2 ? "0.5,0.5,0,0" : "1,0,0,0");
        }
    }
    for (int ring = 0; ring < 4; ++ring)
        for (int side = 0; side < 4; ++side) {
            int a = ring * 4 + side, b = ring * 4 + (side + 1) % 4, c = a + 4, d = b + 4;
            // Both windings: the column is seen from any side.
            for (int i : {a, c, b, b, c, d, a, b, c, b, d, c}) add(indices, std::to_string(i));
        }
    std::ofstream out(file);
    out << "{\"positions\": [" << positions << "], \"indices\": [" << indices << "], \"bones\": [\"Hip\", \"Knee\"],"
        << " \"bindPoses\": [1,0,0,0, 0,1,0,-2, 0,0,1,0,  1,0,0,0, 0,1,0,-1, 0,0,1,0],"
        << " \"boneIndices\": [" << bones << "], \"boneWeights\": [" << weights << "]}";
}

// Two squares 0.4 wide facing the camera at height 1: at x -1.2 one following bone 0 alone, at
// x 0 one whose every corner blends bones 0..3 by 0.4, 0.3, 0.2 and 0.1. The bones rest at the
// mesh's origin.
void writeBlend(const std::filesystem::path& file) {
    std::string positions, indices, bones, weights;
    auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ",") + item; };
    for (int square = 0; square < 2; ++square) {
        float x = square == 0 ? -1.2f : 0;
        for (auto [dx, dy] : {std::pair{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, 0.2f}}) {
            add(positions, std::to_string(x + dx) + "," + std::to_string(1 + dy) + ",0");
            add(bones, "0,1,2,3");
            add(weights, square == 0 ? "1,0,0,0" : "0.4,0.3,0.2,0.1");
        }
        int a = square * 4;
        for (int i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) add(indices, std::to_string(a + i));
    }
    std::ofstream out(file);
    out << "{\"positions\": [" << positions << "], \"indices\": [" << indices << "],"
        << " \"bones\": [\"B0\", \"B1\", \"B2\", \"B3\"], \"bindPoses\": ["
        << "1,0,0,0, 0,1,0,0, 0,0,1,0,  1,0,0,0, 0,1,0,0, 0,0,1,0,  1,0,0,0, 0,1,0,0, 0,0,1,0,  1,0,0,0, 0,1,0,0, "
           "0,0,1,0],"
        << " \"boneIndices\": [" << bones << "], \"boneWeights\": [" << weights << "]}";
}

class SkinnedLegTest : public SceneWindowTest {
protected:
    void SetUp() override {
        SceneWindowTest::SetUp();
        if (IsSkipped()) return;
        saved_ = Paths::content();
        std::filesystem::create_directories(dir_ / "meshes");
        writeLeg(dir_ / "meshes" / "Leg.json");
        writeBlend(dir_ / "meshes" / "Blend.json");
        Paths::setContent(dir_);
    }
    void TearDown() override {
        SceneWindowTest::TearDown();
        if (!saved_.empty()) Paths::setContent(saved_);
    }

    // The point (x, y) of the plane z = 0 on screen, for the camera at (0, 1, -5) looking along +z.
    static Vec2 onScreen(float x, float y) {
        float t = std::tan(30 * kDeg2Rad);
        return {kWidth / 2.0f + x / 5 / (t * kWidth / kHeight) * (kWidth / 2.0f), kHeight / 2.0f - (y - 1) / 5 / t * (kHeight / 2.0f)};
    }

    std::filesystem::path saved_;
    tests::TempFolder dir_{"skinned_leg"};
};

TEST_F(SkinnedLegTest, TheMeshFollowsItsBonesAndBendsAtTheJointTheyShare) {
    camera({0, 1, -5});
    GameObject* leg = World::create("Leg");
    GameObject* hip = World::create("Hip");
    hip->setParent(leg);
    hip->setLocalPosition({0, 2, 0});
    GameObject* knee = World::create("Knee");
    knee->setParent(hip);
    knee->setLocalPosition({0, -1, 0});
    GameObject* body = World::create("Skin");
    body->setParent(leg);
    auto* skin = body->addComponent<SkinnedMeshRenderer>();
    skin->mesh = "Leg";
    auto red = std::make_shared<Material>("Red", Material::Shader::Unlit);
    red->setColor(kRed);
    skin->setSharedMaterial(red);
    skin->bones = {Ref<GameObject>(hip), Ref<GameObject>(knee)};

    // At rest the column stands straight.
    Bitmap img = window_->capture();
    EXPECT_TRUE(near(at(img, onScreen(0, 0.25f)), kRed));
    EXPECT_TRUE(near(at(img, onScreen(0, 1.75f)), kRed));
    EXPECT_TRUE(near(at(img, onScreen(0.8f, 0.5f)), kBackground));

    // The knee turned a quarter about z: the shin swings out to the side, the thigh stays, and
    // the joint between them is drawn half way.
    knee->setLocalEulerAngles({0, 0, 90});
    img = window_->capture();
    EXPECT_TRUE(near(at(img, onScreen(0, 1.75f)), kRed)) << "the thigh stays";
    EXPECT_TRUE(near(at(img, onScreen(0, 0.25f)), kBackground)) << "the shin has left";
    EXPECT_TRUE(near(at(img, onScreen(0.75f, 1.0f)), kRed)) << "the shin lies along x";
    EXPECT_TRUE(near(at(img, onScreen(0.75f, 0.25f)), kBackground));

    // The whole model moved: the bones and the mesh go with it.
    leg->setPosition({-1.2f, 0, 0});
    img = window_->capture();
    EXPECT_TRUE(near(at(img, onScreen(-1.2f, 1.75f)), kRed));
    EXPECT_TRUE(near(at(img, onScreen(-0.45f, 1.0f)), kRed));
    EXPECT_TRUE(near(at(img, onScreen(0, 1.75f)), kBackground));

    // Without bones the mesh is drawn as it was made, at its object's pose.
    skin->bones.clear();
    img = window_->capture();
    EXPECT_TRUE(near(at(img, onScreen(-1.2f, 0.25f)), kRed));
    EXPECT_TRUE(near(at(img, onScreen(-0.45f, 1.0f)), kBackground));
    skin->bones = {Ref<GameObject>(hip), Ref<GameObject>(knee)};

    // A bone that is gone leaves its part of the mesh at rest.
    World::destroy(knee);
    window_->step(1.0 / 60);
    img = window_->capture();
    EXPECT_TRUE(near(at(img, onScreen(-1.2f, 0.25f)), kRed));
}

TEST_F(SkinnedLegTest, AVertexBlendsFourBonesByItsWeightsBesideOneThatFollowsOne) {
    camera({0, 1, -5});
    GameObject* model = World::create("Model");
    std::vector<Ref<GameObject>> bones;
    for (int k = 0; k < 4; ++k) {
        GameObject* bone = World::create("B" + std::to_string(k));
        bone->setParent(model);
        bones.push_back(Ref<GameObject>(bone));
    }
    auto* skin = model->addComponent<SkinnedMeshRenderer>();
    skin->mesh = "Blend";
    auto red = std::make_shared<Material>("Red", Material::Shader::Unlit);
    red->setColor(kRed);
    skin->setSharedMaterial(red);
    skin->bones = bones;

    // Bones 2 and 3 move 2 and 4 along x: the blended square goes 0.2 x 2 + 0.1 x 4 = 0.8,
    // the other stays with bone 0.
    bones[2]->setLocalPosition({2, 0, 0});
    bones[3]->setLocalPosition({4, 0, 0});
    Bitmap img = window_->capture();
    EXPECT_TRUE(near(at(img, onScreen(0.8f, 1)), kRed)) << "moved by every weight";
    EXPECT_TRUE(near(at(img, onScreen(0, 1)), kBackground));
    EXPECT_TRUE(near(at(img, onScreen(0.4f, 1)), kBackground)) << "not by three of the weights";
    EXPECT_TRUE(near(at(img, onScreen(-1.2f, 1)), kRed)) << "the square on bone 0";

    // Bone 0 lifts: the square on it goes all the way, the blended one 0.4 of it.
    bones[0]->setLocalPosition({0, 1, 0});
    img = window_->capture();
    EXPECT_TRUE(near(at(img, onScreen(-1.2f, 2)), kRed));
    EXPECT_TRUE(near(at(img, onScreen(-1.2f, 1)), kBackground));
    EXPECT_TRUE(near(at(img, onScreen(0.8f, 1.4f)), kRed));
    EXPECT_TRUE(near(at(img, onScreen(0.8f, 1)), kBackground));
}

// The creature of the demonstration, seen from its side, walking on the spot.
class CreatureWalkTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { startGame(kWidth, kHeight, "creature_walk"); }
    static void TearDownTestSuite() { stopGame(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) window_->step(1.0 / 60);
    }
    // Pixels of a band of rows that differ between two frames.
    static int changed(const Bitmap& a, const Bitmap& b, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < a.width; ++x) {
                const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
                n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
            }
        return n;
    }
};

TEST_F(CreatureWalkTest, TwoFramesOfTheWalkDifferWhereTheLegsAre) {
    ASSERT_TRUE(Scenes::load("CreatureDemo"));
    GameObject* camera = World::findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    camera->getComponent<SplineFollower>()->setEnabled(false);
    GameObject* creature = World::find("Tyrannosaurus");
    ASSERT_NE(creature, nullptr);
    // Side on, the legs in the lower half of the view and the back in the upper.
    Vec3 at = creature->position();
    camera->setPosition(at + Vec3{6.2f, 2.8f, 0.5f});
    camera->getComponent<render::Camera>()->fieldOfView = 90;
    camera->setEulerAngles({0, -90, 0});
    auto* animator = creature->getComponent<Animator>();
    animator->applyRootMotion = false;
    animator->setBool("isMotion", true);
    frames(30);
    Bitmap first = window_->capture();
    frames(18);  // a quarter of a stride later
    Bitmap second = window_->capture();
    EXPECT_EQ(creature->position(), at) << "walking on the spot";
    int legs = changed(first, second, kHeight * 6 / 10, kHeight), sky = changed(first, second, 0, kHeight / 10);
    EXPECT_GT(legs, 400) << "the legs moved";
    EXPECT_LT(sky, 50) << "above the creature nothing changed";
}

}  // namespace
}  // namespace mb::windowtest
