/*
 * Walks a character through small physics worlds and checks where it ends up against walls, steps,
 * slopes, triggers, bodies and a changing floor. The walking loops pair a moveCharacter call,
 * which takes a displacement and returns collision flags, with a world step of 0.02. Their moves
 * carry a small downward part, because the character counts as grounded only after a move that
 * presses it down. The slope and standing cases build a fresh world for each case, so nothing
 * carries over between them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/physics_world.h"

namespace mb {
namespace {

ColliderDesc box(Vec3 size) {
    ColliderDesc d;
    d.size = size;
    return d;
}

struct CharacterYard : ::testing::Test {
    PhysicsWorld w;
    ColliderId hero = 0;
    void SetUp() override {
        w.addCollider(box({40, 1, 40}), {0, -0.5f, 0}, Quat::identity());  // floor, top at 0
        w.addCollider(box({1, 4, 10}), {3.5f, 2, 0}, Quat::identity());    // wall, face at x = 3
        hero = w.addCharacter(CharacterDesc{}, {0, 0, 0});
    }
    // Walks with a little gravity each step, as a controller script would.
    std::uint32_t walk(Vec3 perStep, int steps) {
        std::uint32_t flags = 0;
        for (int i = 0; i < steps; ++i) {
            // Overwritten on each pass, so the caller gets the flags of the last move only: the
            // contacts at the end of the walk.
            flags = w.moveCharacter(hero, perStep + Vec3{0, -0.1f, 0});
            w.step(0.02f);
        }
        return flags;
    }
};

TEST_F(CharacterYard, StopsAtAWallAndSlidesAlongIt) {
    // Sixty moves of 0.1 would reach x = 6 on open ground, so the wall has to cut the walk short.
    std::uint32_t flags = walk({0.1f, 0, 0}, 60);
    Vec3 p = w.characterPosition(hero);
    // The wall face at 3, less the capsule's radius of 0.5 and the gap of 0.01 it keeps, gives
    // 2.49.
    EXPECT_NEAR(p.x, 3 - 0.5f - 0.01f, 0.02f);
    EXPECT_NEAR(p.y, 0, 0.02f);
    EXPECT_TRUE(w.characterGrounded(hero));
    EXPECT_EQ(flags, kCollidedSides | kCollidedBelow);

    // Pushing diagonally into the wall loses the x part but keeps the whole z part: 20 moves of
    // 0.1 make 2.
    walk({0.1f, 0, 0.1f}, 20);
    Vec3 q = w.characterPosition(hero);
    EXPECT_NEAR(q.x, p.x, 0.02f);
    EXPECT_NEAR(q.z, p.z + 2, 0.05f);
}

TEST_F(CharacterYard, ClimbsStepsBelowItsStepOffsetOnly) {
    w.addCollider(box({1, 0.2f, 6}), {-3.5f, 0.1f, 0}, Quat::identity());   // kerb, 0.2 high
    w.addCollider(box({6, 0.6f, 1}), {0, 0.3f, -3.5f}, Quat::identity());  // ledge, 0.6 high
    // The kerb spans x -4 to -3 and forty moves of 0.1 end near -4, so the character is still on
    // top of it.
    walk({-0.1f, 0, 0}, 40);
    EXPECT_NEAR(w.characterPosition(hero).y, 0.2f, 0.02f);
    EXPECT_LT(w.characterPosition(hero).x, -3.0f);

    // Back to the open floor, so the ledge is met from its foot and not from the kerb.
    w.setCharacterPosition(hero, {0, 0, 0});
    walk({0, 0, -0.1f}, 40);
    EXPECT_NEAR(w.characterPosition(hero).y, 0.0f, 0.02f);
    EXPECT_NEAR(w.characterPosition(hero).z, -3 + 0.5f + 0.01f, 0.02f);
}

TEST_F(CharacterYard, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float angle;
        bool climbs;
    } cases[] = {{25, true}, {60, false}};
    for (const Case& c : cases) {
        PhysicsWorld w2;
        w2.addCollider(box({40, 1, 40}), {0, -0.5f, 0}, Quat::identity());
        // A long plank tilted up towards -x, its low edge buried at x = -2.
        float half = 10;
        float a = c.angle * kDeg2Rad;
        // Puts the low end of the plank's centre line at (-2, -0.5) whatever the angle. At 25
        // degrees the centre is about (-11.06, 3.73), and half a length down the slope adds 9.06
        // to x and takes 4.23 off y.
        Vec3 centre{-2 - half * std::cos(a), half * std::sin(a) - 0.5f, 0};
        w2.addCollider(box({2 * half, 1, 6}), centre, Quat::euler(0, 0, -c.angle));
        ColliderId h = w2.addCharacter(CharacterDesc{}, {0, 0, 0});
        for (int i = 0; i < 60; ++i) {
            w2.moveCharacter(h, {-0.1f, -0.1f, 0});
            w2.step(0.02f);
        }
        // At 25 degrees the walk can cover up to 4 units beyond x = -2, a rise of about 1.9, so
        // 1.0 allows for some loss on the way.
        float y = w2.characterPosition(h).y;
        if (c.climbs) EXPECT_GT(y, 1.0f) << c.angle;
        else EXPECT_LT(y, 0.35f) << c.angle;
    }
}

TEST_F(CharacterYard, GroundedOnlyWhenPressedDownAndEntersTriggers) {
    // A move of zero finds no ground, even with the feet at floor height.
    w.moveCharacter(hero, {0, 0, 0});
    EXPECT_FALSE(w.characterGrounded(hero));
    w.moveCharacter(hero, {0, -0.05f, 0});
    EXPECT_TRUE(w.characterGrounded(hero));

    ColliderDesc zone = box({2, 2, 2});
    zone.isTrigger = true;
    // The zone spans z 1 to 3 and the walk covers 5, so the character goes in and out again.
    ColliderId trigger = w.addCollider(zone, {0, 1, 2}, Quat::identity());
    std::vector<ContactEvent> log;
    for (int i = 0; i < 50; ++i) {
        w.moveCharacter(hero, {0, -0.1f, 0.1f});
        w.step(0.02f);
        // Gathered after each step. Two entries in total mean that neither the floor contact nor
        // staying inside the zone adds events.
        log.insert(log.end(), w.events().begin(), w.events().end());
    }
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(log[1].kind, ContactKind::TriggerExit);
    EXPECT_EQ(log[0].a, hero);
    EXPECT_EQ(log[0].b, trigger);
}

TEST_F(CharacterYard, IsBlockedByBodiesAndStepsOutOfOnesThatLandOnIt) {
    BodyDesc heavy;
    heavy.mass = 50;
    BodyId crate = w.addBody(heavy, {0, 0.5f, 2}, Quat::identity());
    // Attached to a body, the collider takes its pose relative to that body, so {} centres it
    // there.
    w.addCollider(box({1, 1, 1}), {}, Quat::identity(), crate);
    walk({0, 0, 0.05f}, 10);
    EXPECT_LT(w.characterPosition(hero).z, 2 - 0.5f - 0.5f + 0.05f);

    // A crate teleported half into the capsule pushes it aside on the next move.
    w.setCharacterPosition(hero, {-5, 0, -5});
    BodyId intruder = w.addBody(heavy, {-5 + 0.8f, 0.5f, -5}, Quat::identity());
    w.addCollider(box({1, 1, 1}), {}, Quat::identity(), intruder);
    // No world step runs in between, so the move itself has to resolve the overlap. The crate's
    // near face is at -4.7, which puts the capsule's centre at -5.2 or less.
    w.moveCharacter(hero, {0, -0.01f, 0});
    EXPECT_LT(w.characterPosition(hero).x, -5 + 0.8f - 0.5f - 0.5f + 0.02f);
}

// A character asked for the same move while it stands is not swept again for nothing, yet it
// still meets whatever comes, moves or goes around it.
TEST(CharacterStanding, MeetsWhateverComesMovesOrGoesAroundIt) {
    // Repeats the identical displacement, since that is the case in which a new sweep may be
    // spared.
    auto stand = [](PhysicsWorld& w, ColliderId hero, int steps) {
        for (int i = 0; i < steps; ++i) {
            w.moveCharacter(hero, {0, -0.004f, 0});  // pressed down by gravity, as a controller does
            w.step(0.02f);
        }
    };
    auto crate = [](PhysicsWorld& w, Vec3 at, bool kinematic) {
        BodyDesc d;
        d.isKinematic = kinematic;
        BodyId b = w.addBody(d, at, Quat::identity());
        w.addCollider(box({1, 1, 1}), {}, Quat::identity(), b);
        return b;
    };
    // Each change runs once the character stands; the loop below then makes one more move and
    // checks for a push or a fall.
    struct Case {
        const char* what;
        std::function<void(PhysicsWorld&, ColliderId floor, ColliderId hero)> change;
        bool pushed;  // aside, else it falls
    } cases[] = {
        {"a kinematic box driven into it",
         [&](PhysicsWorld& w, ColliderId, ColliderId hero) {
             BodyId b = crate(w, {-2, 0.5f, 0}, true);
             stand(w, hero, 5);
             for (int i = 1; i <= 50; ++i) {  // slowly: most steps stay inside its broad-phase box
                 w.movePose(b, {-2 + float(i) * 0.03f, 0.5f, 0}, Quat::identity());
                 stand(w, hero, 1);
                 float face = -1.5f + float(i) * 0.03f;  // never left inside the box, step by step
                 // The capsule's side starts at -0.5, which the face passes at i = 34 (-0.48).
                 // From then on the character has to keep ahead of it.
                 if (face > -0.5f) {
                     EXPECT_GE(w.characterPosition(hero).x - 0.5f, face - 0.02f) << i;
                 }
             }
         },
         true},
        {"a sleeping crate put into it",
         [&](PhysicsWorld& w, ColliderId, ColliderId hero) {
             BodyId b = crate(w, {-3, 0.5f, 0}, false);
             // Long enough for the crate to fall asleep, which the next check confirms before it
             // is moved.
             stand(w, hero, 150);
             EXPECT_TRUE(w.isSleeping(b));
             // Its face lands at -0.4, 0.1 inside the capsule.
             w.setPose(b, {-0.9f, 0.5f, 0}, Quat::identity());
         },
         true},
        {"a sleeping crate put into it and to sleep again",
         [&](PhysicsWorld& w, ColliderId, ColliderId hero) {
             BodyId b = crate(w, {-3, 0.5f, 0}, false);
             stand(w, hero, 150);
             w.setPose(b, {-0.9f, 0.5f, 0}, Quat::identity());
             // With the crate asleep again, its being awake cannot be what gives the change away.
             w.sleep(b);
         },
         true},
        {"a static box placed into it",
         [](PhysicsWorld& w, ColliderId, ColliderId) {
             w.addCollider(box({1, 1, 1}), {-0.9f, 0.5f, 0}, Quat::identity());
         },
         true},
        {"its floor taken away", [](PhysicsWorld& w, ColliderId floor, ColliderId) { w.removeCollider(floor); }, false},
        {"its floor moved down",
         [](PhysicsWorld& w, ColliderId floor, ColliderId) {
             // The top drops from 0 to -2.5, out of reach of a single move.
             w.setColliderPose(floor, {0, -3, 0}, Quat::identity());
         },
         false},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        ColliderId floor = w.addCollider(box({40, 1, 40}), {0, -0.5f, 0}, Quat::identity());
        ColliderId hero = w.addCharacter(CharacterDesc{}, {0, 0, 0});
        // Settles the character with repeated equal moves, so the change meets one that is already
        // standing.
        stand(w, hero, 10);
        Vec3 before = w.characterPosition(hero);
        EXPECT_NEAR(before.y, 0, 0.02f) << c.what;
        c.change(w, floor, hero);
        stand(w, hero, 1);  // it meets the change at its very next move
        Vec3 after = w.characterPosition(hero);
        // An overlap of 0.1 must push it by more than 0.05. A fall is at most 0.004 in one move,
        // hence the limit of 0.003.
        if (c.pushed)
            EXPECT_GT(after.x, before.x + 0.05f) << c.what;
        else
            EXPECT_LT(after.y, before.y - 0.003f) << c.what;
    }
}

}  // namespace
}  // namespace mb
