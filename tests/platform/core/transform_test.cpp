// Transforms and the hierarchy: y up, z forward, x right; world values derived through parents.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

namespace mb {
namespace {

using namespace coretest;

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    // Compares by distance, with the tolerance itself still accepted. Angles go through here as
    // plain numbers, so 0 and 360 degrees count as far apart.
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

    // Setting angles replaces the earlier rotation rather than adding to it, so each block here
    // starts afresh.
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
    // The object has no parent, so local and world angles must agree. The tolerance is wider than
    // the default because these are degrees, whose rounding errors are larger than those of unit
    // vectors.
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

    // The local (1, 0, 0) is doubled to (2, 0, 0), turned by the yaw of 90 to (0, 0, -2), then
    // moved by (1, 2, 3), which gives (1, 2, 1).
    EXPECT_TRUE(near(child->position(), {1, 2, 1}));
    // The two yaws add up: 90 + 90 = 180.
    EXPECT_TRUE(near(child->eulerAngles(), {0, 180, 0}, 1e-3f));
    EXPECT_TRUE(near(child->forward(), {0, 0, -1}));
    EXPECT_TRUE(near(child->lossyScale(), {2, 2, 2}));

    // World writes land in local values that read back the same.
    child->setPosition({4, 5, 6});
    EXPECT_TRUE(near(child->position(), {4, 5, 6}));
    // Taking off the parent's position leaves (3, 3, 3); undoing its yaw gives (-3, 3, 3) and its
    // scale (-1.5, 1.5, 1.5).
    EXPECT_TRUE(near(child->localPosition(), parent->inverseTransformPoint({4, 5, 6})));
    child->setRotation(Quat::euler(0, 45, 0));
    EXPECT_TRUE(near(child->eulerAngles(), {0, 45, 0}, 1e-3f));
    // The parent is already turned by 90, so the local yaw is 45 - 90 = -45, which reads as 315.
    EXPECT_TRUE(near(child->localEulerAngles(), {0, 315, 0}, 1e-3f));

    // Moving the parent carries the child.
    parent->setPosition({0, 0, 0});
    // The parent shifted by (-1, -2, -3) with its rotation and scale unchanged, so the child
    // shifts by the same amount to (3, 3, 3).
    EXPECT_TRUE(near(child->position(), Vec3{4, 5, 6} - Vec3{1, 2, 3}));
}

TEST_F(Transform, LocalAndWorldConversions) {
    GameObject* parent = World::create();
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    // A different scale on each axis shows up any mix-up of axes, or of the order of scaling and
    // turning.
    parent->setLocalScale({1, 2, 3});
    GameObject* o = World::create();
    o->setParent(parent, false);
    o->setLocalPosition({0, 1, 0});
    o->setLocalEulerAngles({0, 0, 0});

    // o stands at (10, 2, 0), its local height of 1 doubled by the parent. The point's z of 1 is
    // stretched to 3 and then turned onto x, giving (13, 2, 0).
    EXPECT_TRUE(near(o->transformPoint({0, 0, 1}), Vec3{10, 2, 0} + Vec3{3, 0, 0}));
    for (Vec3 p : {Vec3{1, 2, 3}, Vec3{-4, 0.5f, 7}}) {
        EXPECT_TRUE(near(o->inverseTransformPoint(o->transformPoint(p)), p));
        EXPECT_TRUE(near(o->transformPoint(o->inverseTransformPoint(p)), p));
    }
    // Directions turn but neither move nor stretch.
    EXPECT_TRUE(near(o->transformDirection({0, 0, 1}), {1, 0, 0}));
    // The parent's scale of 3 along z leaves the length at 1 here, unlike in transformPoint.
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
    // The parent's scale is 2, so the local scale has to become 0.5 for the world scale to stay at
    // 1.
    EXPECT_TRUE(near(kept->lossyScale(), {1, 1, 1}));
    // Guards against a setParent that changes nothing: the local position must now be (0.5, -0.5,
    // 2).
    EXPECT_FALSE(near(kept->localPosition(), {5, 0, 0}));

    GameObject* moved = World::create("moved");
    moved->setPosition({5, 0, 0});
    moved->setEulerAngles({0, 30, 0});
    moved->setParent(parent, false);  // keeps its local values
    EXPECT_TRUE(near(moved->localPosition(), {5, 0, 0}));
    EXPECT_TRUE(near(moved->localEulerAngles(), {0, 30, 0}, 1e-3f));
    // In numbers, (5, 0, 0) is doubled, turned to (0, 0, -10) and moved to (1, 1, -9).
    EXPECT_TRUE(near(moved->position(), parent->transformPoint({5, 0, 0})));
    // The parent's 90 and the object's own 30 make 120.
    EXPECT_TRUE(near(moved->eulerAngles(), {0, 120, 0}, 1e-3f));

    // Back to the top, keeping the world pose.
    kept->setParent(nullptr);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_TRUE(near(kept->position(), {5, 0, 0}));
    EXPECT_TRUE(near(kept->localPosition(), {5, 0, 0}));
}

TEST_F(Transform, LookingAtAPointAndMoving) {
    GameObject* parent = World::create();
    // With a turned parent, a world direction mistaken for a local one gives a wrong result below.
    parent->setEulerAngles({0, 135, 0});
    GameObject* o = World::create();
    o->setParent(parent, false);
    o->setPosition({1, 0, 1});
    o->lookAt({4, 0, 5});
    // From (1, 0, 1) to (4, 0, 5) is (3, 0, 4), of length 5, so the division makes it a unit
    // vector.
    EXPECT_TRUE(near(o->forward(), Vec3{3, 0, 4} / 5));
    EXPECT_TRUE(near(o->up(), {0, 1, 0}));

    o->setForward({0, 0, -1});
    EXPECT_TRUE(near(o->forward(), {0, 0, -1}));

    o->setRotation(Quat::euler(0, 90, 0));
    o->setPosition({0, 0, 0});
    o->translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(near(o->position(), {2, 0, 0}));
    // The yaw is still 90, so moving along its own forward again would have given (4, 0, 0)
    // instead.
    o->translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(near(o->position(), {2, 0, 2}));

    // Adds to the yaw of 90 and makes it 180, so forward becomes -z.
    o->rotate({0, 90, 0});
    EXPECT_TRUE(near(o->forward(), {0, 0, -1}));
    o->rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    // A quarter turn about the vertical axis through the origin takes (2, 0, 2) to (2, 0, -2). The
    // object turns along with it, from 180 to 270, so it ends up facing -x.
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
    // An index past the last child gives null.
    EXPECT_EQ(root->child(2), nullptr);
    EXPECT_EQ(b->siblingIndex(), 1);
    // The path is relative to root and leaves its name out, unlike path(), which starts with the
    // topmost name.
    EXPECT_EQ(root->find("A/C"), c);
    EXPECT_EQ(root->find("A/Z"), nullptr);
    EXPECT_EQ(c->path(), "Root/A/C");
    EXPECT_EQ(c->root(), root);
    EXPECT_TRUE(c->isChildOf(root));
    EXPECT_FALSE(root->isChildOf(c));

    root->setParent(c);  // would make a loop: refused
    // The refused call leaves both ends of the hierarchy as they were.
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(c->parent(), a);

    a->setParent(b);
    // a moved below b and took c with it, so only b is left directly under root.
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(c->path(), "Root/B/A/C");
}

// The world pose as it is by definition: every local transform applied, walking up the parents.
struct Reference {
    // Scales, turns, then moves the point, and repeats this in the parent's space up to the top.
    // It reads only local values, so a stale world pose can't slip into the expected result.
    static Vec3 point(const GameObject& o, Vec3 local) {
        Vec3 p = o.localRotation() * scale(local, o.localScale()) + o.localPosition();
        return o.parent() ? point(*o.parent(), p) : p;
    }
    // The parent's rotation goes on the left, since the object's own rotation is applied first.
    static Quat rotation(const GameObject& o) {
        return o.parent() ? rotation(*o.parent()) * o.localRotation() : o.localRotation();
    }
    // Multiplies the scales axis by axis and takes no account of rotations between the levels.
    static Vec3 lossyScale(const GameObject& o) {
        return o.parent() ? scale(o.localScale(), lossyScale(*o.parent())) : o.localScale();
    }
};

// Writes anywhere in a tree, reads in between (so some poses are kept and others stale), and
// moves between parents: every read agrees with the pose worked out from scratch.
TEST_F(Transform, KeptWorldPosesFollowEveryChangeAboveThem) {
    std::vector<GameObject*> all;
    for (int i = 0; i < 12; ++i) {
        GameObject* o = World::create("o" + std::to_string(i));
        // For example, object 11 hangs below 5, 5 below 2 and 2 below 0. A parent has a smaller
        // index than its child, so it is already in the list.
        if (i > 0) o->setParent(all[size_t((i - 1) / 2)], false);  // a binary tree four levels deep
        all.push_back(o);
    }
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    // Gives a value from -range to range in steps of a thousandth of it: next(2001) is 0 to 2000,
    // less 1000.
    auto any = [&](float range) { return float(next(2001) - 1000) / 1000.0f * range; };
    auto check = [&](int step) {
        for (GameObject* o : all) {
            SCOPED_TRACE("step " + std::to_string(step) + ", " + o->path());
            Vec3 p = Reference::point(*o, {});
            // Float error grows with the size of the numbers, so the tolerance follows the
            // distance from the origin: 1e-4 up to 1 unit, 0.005 at 50 units.
            float tolerance = 1e-4f * std::max(1.0f, p.magnitude());
            EXPECT_TRUE(near(o->position(), p, tolerance));
            EXPECT_TRUE(near(o->transformPoint({1, 2, 3}), Reference::point(*o, {1, 2, 3}), tolerance * 4));
            EXPECT_TRUE(o->rotation() == Reference::rotation(*o));
            EXPECT_TRUE(near(o->lossyScale(), Reference::lossyScale(*o)));
        }
    };
    for (int step = 0; step < 400; ++step) {
        GameObject* o = all[size_t(next(int(all.size())))];
        switch (next(9)) {
            case 0: o->setLocalPosition({any(10), any(10), any(10)}); break;
            case 1: o->setLocalEulerAngles({any(180), any(180), any(180)}); break;
            // x lies in 1.1 to 1.9, y in 0.5 to 1.5 and z in 1 to 2. None can reach zero, so
            // setPosition can divide by the scales above an object.
            case 2: o->setLocalScale({0.5f + any(0.4f) + 1, 1 + any(0.5f), 1.5f + any(0.5f)}); break;
            // A world write depends on the poses above the object, so a stale one there would end
            // up in the stored local values.
            case 3: o->setPosition({any(20), any(20), any(20)}); break;
            case 4: o->setRotation(Quat::euler(any(180), any(180), any(180))); break;
            case 5: o->rotate({0, any(90), 0}, next(2) ? Space::Self : Space::World); break;
            case 6: {
                // One time in four the object goes to the top. Otherwise the target is drawn from
                // the whole list and may be o itself or one of its descendants.
                GameObject* to = next(4) == 0 ? nullptr : all[size_t(next(int(all.size())))];
                o->setParent(to, next(2) == 0);  // refused when it would make a loop
                break;
            }
            default: {  // a read of one object, which keeps its pose and those above it
                Vec3 p = all[size_t(next(int(all.size())))]->position();
                (void)p;
                break;
            }
        }
        // Runs after steps 49, 99 and so on up to 399. A check reads every object, so checking
        // more often would leave fewer stale poses for the writes to meet.
        if (step % 50 == 49) check(step);
    }
    // Nothing is written between the check after step 399 and this one, so the same answers must
    // also come from poses that were just read.
    check(400);
}

TEST_F(Transform, NameTagAndLayer) {
    GameObject* o = World::create("thing");
    EXPECT_EQ(o->name, "thing");
    // A new object has this tag and layer 0, and is active, without anything being set.
    EXPECT_EQ(o->tag(), "Untagged");
    EXPECT_EQ(o->layer(), 0);
    o->setTag("Player");
    EXPECT_TRUE(o->compareTag("Player"));
    EXPECT_FALSE(o->compareTag("Enemy"));
    EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(o->activeInHierarchy());
}

}  // namespace
}  // namespace mb
