// Transforms and the hierarchy: y up, z forward, x right; world values derived through parents.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

namespace mb {
namespace {

using namespace coretest;

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    if ((a - b).magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") is not (" << b.x << ","
                                         << b.y << "," << b.z << ")";
}

class Transform : public WorldTest {};

TEST_F(Transform, AxesOfAYawAndAPitch) {
    GameObject* o = World::create();
    EXPECT_TRUE(near(o->forward(), {0, 0, 1}));
    EXPECT_TRUE(near(o->right(), {1, 0, 0}));
    EXPECT_TRUE(near(o->up(), {0, 1, 0}));

    o->setEulerAngles({0, 90, 0});  // turning right
    EXPECT_TRUE(near(o->forward(), {1, 0, 0}));
    EXPECT_TRUE(near(o->right(), {0, 0, -1}));
    EXPECT_TRUE(near(o->up(), {0, 1, 0}));

    o->setEulerAngles({90, 0, 0});  // a positive pitch looks down
    EXPECT_TRUE(near(o->forward(), {0, -1, 0}));
    EXPECT_TRUE(near(o->up(), {0, 0, 1}));

    o->setEulerAngles({0, 0, 90});  // a positive roll turns right into up
    EXPECT_TRUE(near(o->right(), {0, 1, 0}));
}

TEST_F(Transform, EulerAnglesReadBackInDegrees) {
    GameObject* o = World::create();
    o->setLocalEulerAngles({10, 20, 30});
    EXPECT_TRUE(near(o->localEulerAngles(), {10, 20, 30}, 1e-3f));
    EXPECT_TRUE(near(o->eulerAngles(), {10, 20, 30}, 1e-3f));
    o->setEulerAngles({0, -90, 0});
    EXPECT_TRUE(near(o->eulerAngles(), {0, 270, 0}, 1e-3f)) << "angles read in 0..360";
}

TEST_F(Transform, WorldPoseComposesDownTheHierarchy) {
    GameObject* parent = World::create("parent");
    parent->setLocalPosition({1, 2, 3});
    parent->setLocalEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});
    GameObject* child = World::create("child");
    child->setParent(parent, false);
    child->setLocalPosition({1, 0, 0});
    child->setLocalEulerAngles({0, 90, 0});

    EXPECT_TRUE(near(child->position(), {1, 2, 1}));
    EXPECT_TRUE(near(child->eulerAngles(), {0, 180, 0}, 1e-3f));
    EXPECT_TRUE(near(child->forward(), {0, 0, -1}));
    EXPECT_TRUE(near(child->lossyScale(), {2, 2, 2}));

    // World writes land in local values that read back the same.
    child->setPosition({4, 5, 6});
    EXPECT_TRUE(near(child->position(), {4, 5, 6}));
    EXPECT_TRUE(near(child->localPosition(), parent->inverseTransformPoint({4, 5, 6})));
    child->setRotation(Quat::euler(0, 45, 0));
    EXPECT_TRUE(near(child->eulerAngles(), {0, 45, 0}, 1e-3f));
    EXPECT_TRUE(near(child->localEulerAngles(), {0, 315, 0}, 1e-3f));

    // Moving the parent carries the child.
    parent->setPosition({0, 0, 0});
    EXPECT_TRUE(near(child->position(), Vec3{4, 5, 6} - Vec3{1, 2, 3}));
}

TEST_F(Transform, LocalAndWorldConversions) {
    GameObject* parent = World::create();
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale({1, 2, 3});
    GameObject* o = World::create();
    o->setParent(parent, false);
    o->setLocalPosition({0, 1, 0});
    o->setLocalEulerAngles({0, 0, 0});

    EXPECT_TRUE(near(o->transformPoint({0, 0, 1}), Vec3{10, 2, 0} + Vec3{3, 0, 0}));
    for (Vec3 p : {Vec3{1, 2, 3}, Vec3{-4, 0.5f, 7}}) {
        EXPECT_TRUE(near(o->inverseTransformPoint(o->transformPoint(p)), p));
        EXPECT_TRUE(near(o->transformPoint(o->inverseTransformPoint(p)), p));
    }
    // Directions turn but neither move nor stretch.
    EXPECT_TRUE(near(o->transformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(near(o->inverseTransformDirection({1, 0, 0}), {0, 0, 1}));
}

TEST_F(Transform, SettingAParentWithAndWithoutKeepingTheWorldPose) {
    GameObject* parent = World::create("parent");
    parent->setPosition({1, 1, 1});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});

    GameObject* kept = World::create("kept");
    kept->setPosition({5, 0, 0});
    kept->setEulerAngles({0, 30, 0});
    kept->setParent(parent);  // keeps the world pose by default
    EXPECT_EQ(kept->parent(), parent);
    EXPECT_TRUE(near(kept->position(), {5, 0, 0}));
    EXPECT_TRUE(near(kept->eulerAngles(), {0, 30, 0}, 1e-3f));
    EXPECT_TRUE(near(kept->lossyScale(), {1, 1, 1}));
    EXPECT_FALSE(near(kept->localPosition(), {5, 0, 0}));

    GameObject* moved = World::create("moved");
    moved->setPosition({5, 0, 0});
    moved->setEulerAngles({0, 30, 0});
    moved->setParent(parent, false);  // keeps its local values
    EXPECT_TRUE(near(moved->localPosition(), {5, 0, 0}));
    EXPECT_TRUE(near(moved->localEulerAngles(), {0, 30, 0}, 1e-3f));
    EXPECT_TRUE(near(moved->position(), parent->transformPoint({5, 0, 0})));
    EXPECT_TRUE(near(moved->eulerAngles(), {0, 120, 0}, 1e-3f));

    // Back to the top, keeping the world pose.
    kept->setParent(nullptr);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_TRUE(near(kept->position(), {5, 0, 0}));
    EXPECT_TRUE(near(kept->localPosition(), {5, 0, 0}));
}

TEST_F(Transform, LookingAtAPointAndMoving) {
    GameObject* parent = World::create();
    parent->setEulerAngles({0, 135, 0});
    GameObject* o = World::create();
    o->setParent(parent, false);
    o->setPosition({1, 0, 1});
    o->lookAt({4, 0, 5});
    EXPECT_TRUE(near(o->forward(), Vec3{3, 0, 4} / 5));
    EXPECT_TRUE(near(o->up(), {0, 1, 0}));

    o->setForward({0, 0, -1});
    EXPECT_TRUE(near(o->forward(), {0, 0, -1}));

    o->setRotation(Quat::euler(0, 90, 0));
    o->setPosition({0, 0, 0});
    o->translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(near(o->position(), {2, 0, 0}));
    o->translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(near(o->position(), {2, 0, 2}));

    o->rotate({0, 90, 0});
    EXPECT_TRUE(near(o->forward(), {0, 0, -1}));
    o->rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(near(o->position(), {2, 0, -2}));
    EXPECT_TRUE(near(o->forward(), {-1, 0, 0}));
}

TEST_F(Transform, HierarchyKeepsChildrenInOrderAndFindsThemByPath) {
    GameObject* root = World::create("Root");
    GameObject* a = World::create("A");
    GameObject* b = World::create("B");
    GameObject* c = World::create("C");
    a->setParent(root);
    b->setParent(root);
    c->setParent(a);
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0), a);
    EXPECT_EQ(root->child(1), b);
    EXPECT_EQ(root->child(2), nullptr);
    EXPECT_EQ(b->siblingIndex(), 1);
    EXPECT_EQ(root->find("A/C"), c);
    EXPECT_EQ(root->find("A/Z"), nullptr);
    EXPECT_EQ(c->path(), "Root/A/C");
    EXPECT_EQ(c->root(), root);
    EXPECT_TRUE(c->isChildOf(root));
    EXPECT_FALSE(root->isChildOf(c));

    root->setParent(c);  // would make a loop: refused
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(c->parent(), a);

    a->setParent(b);
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(c->path(), "Root/B/A/C");
}

TEST_F(Transform, NameTagAndLayer) {
    GameObject* o = World::create("thing");
    EXPECT_EQ(o->name, "thing");
    EXPECT_EQ(o->tag, "Untagged");
    EXPECT_EQ(o->layer, 0);
    o->tag = "Player";
    EXPECT_TRUE(o->compareTag("Player"));
    EXPECT_FALSE(o->compareTag("Enemy"));
    EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(o->activeInHierarchy());
}

}  // namespace
}  // namespace mb
