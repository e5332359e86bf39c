// The build list and loading scenes, synchronously and in the background.
#include <gtest/gtest.h>

#include "platform/core/delayed_calls.h"
#include "platform/core/exception_place.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_fixture.h"
#include "platform/scene/scene_loader.h"
#include "platform/time/sequences.h"

namespace mb::scenetest {
namespace {

using coretest::journalCount;
using coretest::journalIndex;
using coretest::logContains;

class SceneLoading : public SceneTest {};

TEST_F(SceneLoading, TheGamesBuildListHasTheScenesWhereTheCodeExpectsThem) {
    // Overrides the test folder that SetUp chose; TearDown still restores the path saved before
    // that.
    Paths::setContent("../content");
    std::string error;
    ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
    const auto& list = Scenes::buildList();
    // Fatal on purpose: list[6] below would read past the end of a shorter list.
    ASSERT_GE(list.size(), 7u);
    EXPECT_EQ(list[1], "Wix03MainMenu");
    EXPECT_EQ(list[2], "Wix03PlayerSelection");
    EXPECT_EQ(list[3], "Wix03LevelSelection");
    EXPECT_EQ(list[6], "Wix03GamePlay");
    EXPECT_EQ(Scenes::indexOf("Wix03GamePlay"), 6);
}

TEST_F(SceneLoading, ByNameEverythingIsCreatedEnabledAndStartedBeforeTheFirstFrame) {
    ASSERT_TRUE(Scenes::load("SceneA"));
    EXPECT_EQ(Scenes::activeName(), "SceneA");
    EXPECT_EQ(Scenes::activeIndex(), 1);
    for (const char* id : {"a1", "a2", "a3"}) {
        std::string s(id);
        EXPECT_EQ(journalCount(s + ".start"), 1) << id;
        EXPECT_LT(journalIndex(s + ".awake"), journalIndex(s + ".enable"));
        // Compares each probe's enable with each probe's start, nine pairs in all, so one object
        // starting before another is enabled fails even if its own order is right.
        for (const char* other : {"a1", "a2", "a3"})
            EXPECT_LT(journalIndex(std::string(other) + ".enable"), journalIndex(s + ".start")) << other << " " << id;
    }
    EXPECT_EQ(journalCount("a4.awake"), 0) << "an inactive object waits";
    EXPECT_EQ(journalCount("a1.update"), 0);
    EXPECT_NE(World::findWithTag("controls"), nullptr);
    EXPECT_NE(World::find("Main Camera"), nullptr);
    EXPECT_NE(World::findByPath("sleeping"), nullptr);
    frames(1);
    EXPECT_EQ(journalCount("a1.update"), 1);
    EXPECT_EQ(journalCount("a1.start"), 1);
}

TEST_F(SceneLoading, ByPositionAndReplacingTheOldScene) {
    ASSERT_TRUE(Scenes::load(1));
    EXPECT_EQ(Scenes::activeName(), "SceneA");
    // A Ref turns false once its object is destroyed, so it can still be tested after the load,
    // where a raw pointer would dangle.
    Ref<GameObject> old(World::find("controls"));
    frames(2);
    ASSERT_TRUE(Scenes::load(2));
    EXPECT_EQ(Scenes::activeName(), "SceneB");
    EXPECT_EQ(Scenes::activeIndex(), 2);
    EXPECT_EQ(Scenes::skybox(), "Night");
    EXPECT_FALSE(old) << "the old scene's objects are destroyed";
    for (const char* id : {"a1", "a2", "a3"}) EXPECT_EQ(journalCount(std::string(id) + ".destroy"), 1) << id;
    // SceneB brings a single root, so any root left over from SceneA would raise the count.
    EXPECT_EQ(World::roots().size(), 1u);
    EXPECT_EQ(journalCount("b1.start"), 1);
    EXPECT_LT(journalIndex("a1.destroy"), journalIndex("b1.awake"));
}

TEST_F(SceneLoading, ALoadDuringAFrameHappensAtItsEnd) {
    ASSERT_TRUE(Scenes::load("SceneA"));
    frames(1);
    // Drops the entries of the load and the first frame; otherwise an a3.late from that earlier
    // frame could satisfy the order check below.
    journal().clear();
    // Only sets the request; the switcher acts on it in its own update, which puts the load in the
    // middle of the next frame.
    World::find("controls")->getComponent<SceneSwitcher>()->next = "SceneB";
    frames(1);
    EXPECT_EQ(Scenes::activeName(), "SceneB");
    // The old scene finished its frame, then the new one started before its own first frame.
    EXPECT_LT(journalIndex("a3.late"), journalIndex("a3.destroy"));
    EXPECT_LT(journalIndex("a3.destroy"), journalIndex("b1.awake"));
    EXPECT_EQ(journalCount("b1.start"), 1);
    // The new scene has started but not updated: the frame that asked for it gives it no update of
    // its own.
    EXPECT_EQ(journalCount("b1.update"), 0);
    frames(1);
    EXPECT_EQ(journalCount("b1.update"), 1);

    // By position too.
    World::find("b")->addComponent<SceneSwitcher>()->nextIndex = 1;
    frames(1);
    EXPECT_EQ(Scenes::activeName(), "SceneA");
}

TEST_F(SceneLoading, AMissingOrBrokenSceneLogsAnErrorAndChangesNothing) {
    ASSERT_TRUE(Scenes::load("SceneA"));
    // Loading SceneA afresh would leave the active name the same but destroy this object, so the
    // handle catches a reload that the name alone would miss.
    Ref<GameObject> controls(World::find("controls"));
    frames(1);
    struct Case {
        std::function<bool()> load;
        const char* logged;
    };
    const Case cases[] = {
        {[] { return Scenes::load("Nowhere"); }, "Nowhere"},
        {[] { return Scenes::load(42); }, "42"},
        {[] { return Scenes::load(-1); }, "-1"},
        {[] { return Scenes::load("Missing"); }, "Missing.json"},
        {[] { return Scenes::load("Broken"); }, "content/scenes/Broken.json: /objects/0/components/0/type: "},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message from an earlier one can't satisfy this one's check.
        Log::clearRecorded();
        EXPECT_FALSE(c.load()) << c.logged;
        EXPECT_TRUE(logContains(c.logged)) << c.logged;
        EXPECT_EQ(Scenes::activeName(), "SceneA");
        EXPECT_TRUE(controls);
    }
    // Asked for during a frame, a missing scene still changes nothing.
    World::find("controls")->getComponent<SceneSwitcher>()->next = "Nowhere";
    frames(1);
    EXPECT_TRUE(controls);
    auto* broken = World::find("controls")->getComponent<SceneSwitcher>();
    broken->next = "Missing";
    Log::clearRecorded();
    frames(1);
    EXPECT_TRUE(controls);
    EXPECT_EQ(Scenes::activeName(), "SceneA");
    EXPECT_TRUE(logContains("Missing"));
    // The journal hasn't been cleared since the load, so this covers every failed attempt above,
    // both direct and from a frame.
    EXPECT_EQ(journalCount("a1.destroy"), 0);
}

TEST_F(SceneLoading, AnExceptionOutOfASceneStartReachesTheCallerAndTheNextLoadIsNotHeldBack) {
    try {
        Scenes::load("Throwing");
        // Reached only if load returns normally; without it the test would pass when nothing is
        // thrown.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "probe t1");
        // The place is looked up inside the catch block because std::current_exception is null
        // once the handler has ended.
        EXPECT_EQ(ExceptionPlace::of(std::current_exception()), "SceneProbe.Start on 't'");
    }
    // At once, not kept for later as though the scene were still starting.
    ASSERT_TRUE(Scenes::load("SceneA"));
    EXPECT_EQ(Scenes::activeName(), "SceneA");
}

TEST_F(SceneLoading, InTheBackgroundProgressRisesToNineTenthsAndWaitsForActivation) {
    ASSERT_TRUE(Scenes::load("SceneA"));
    Ref<GameObject> controls(World::find("controls"));
    auto load = Scenes::loadAsync("SceneB");
    ASSERT_TRUE(load);
    // Set before any frame runs, so the load has no chance to activate first.
    load->allowSceneActivation = false;
    EXPECT_FALSE(load->isDone);
    float last = load->progress;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        EXPECT_GE(load->progress, last);
        last = load->progress;
        // The small margin allows for float rounding around 0.9.
        EXPECT_LE(load->progress, 0.9f + 1e-6f);
        EXPECT_FALSE(load->isDone);
    }
    // The bounds in the loop would also accept progress stuck at 0; this one demands that ten
    // frames bring it up to 0.9.
    EXPECT_NEAR(load->progress, 0.9f, 1e-6f);
    EXPECT_EQ(Scenes::activeName(), "SceneA");
    EXPECT_TRUE(controls) << "the old scene plays on meanwhile";
    EXPECT_EQ(journalCount("b1.awake"), 0);

    load->allowSceneActivation = true;
    // The limit of five frames keeps a load that never finishes from hanging the test; the isDone
    // check after it reports the failure.
    for (int i = 0; i < 5 && !load->isDone; ++i) frames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_FLOAT_EQ(load->progress, 1);
    EXPECT_EQ(Scenes::activeName(), "SceneB");
    EXPECT_FALSE(controls);
    EXPECT_EQ(journalCount("b1.start"), 1);
}

TEST_F(SceneLoading, InTheBackgroundWithActivationAllowedOrFailing) {
    auto ok = Scenes::loadAsync(2);
    for (int i = 0; i < 10 && !ok->isDone; ++i) frames(1);
    EXPECT_TRUE(ok->isDone);
    EXPECT_EQ(Scenes::activeName(), "SceneB");

    // Both loads are requested before the loop body first runs, so the second may already advance
    // during the frames spent on the first. Even an unknown name or position must give a handle,
    // which then ends as done and failed.
    for (auto bad : {Scenes::loadAsync("Nowhere"), Scenes::loadAsync(99)}) {
        for (int i = 0; i < 10 && !bad->isDone; ++i) frames(1);
        EXPECT_TRUE(bad->isDone);
        EXPECT_TRUE(bad->failed);
    }
    auto broken = Scenes::loadAsync("Broken");
    for (int i = 0; i < 10 && !broken->isDone; ++i) frames(1);
    EXPECT_TRUE(broken->failed);
    EXPECT_TRUE(logContains("Broken.json: /objects/0/components/0/type"));
    auto missing = Scenes::loadAsync("Missing");
    for (int i = 0; i < 10 && !missing->isDone; ++i) frames(1);
    EXPECT_TRUE(missing->failed);
    EXPECT_TRUE(logContains("Missing.json"));
    // Checked after all four failures: SceneB, loaded at the top, must have survived each of them.
    EXPECT_EQ(Scenes::activeName(), "SceneB");
    EXPECT_NE(World::find("b"), nullptr);
}

TEST_F(SceneLoading, ClassWideFieldsKeepTheirValuesAcrossLoads) {
    // Starts from other tests in the same process add to this counter too, so the totals below
    // need a known base.
    SceneProbe::carried = 0;
    ASSERT_TRUE(Scenes::load("SceneA"));
    EXPECT_EQ(SceneProbe::carried, 3);
    ASSERT_TRUE(Scenes::load("SceneB"));
    // SceneA's three active probes made 3 and b1 adds one; a reset by the second load would give
    // 1.
    EXPECT_EQ(SceneProbe::carried, 4);
    const FieldInfo* f = Registry::find("SceneProbe")->staticField("carried");
    ASSERT_NE(f, nullptr);
    // A static field belongs to no object, so it is read with a null instance.
    EXPECT_EQ(f->get(nullptr), Value(4));
}

TEST_F(SceneLoading, TheOldScenesSequencesAndDelayedCallsEndWithIt) {
    ASSERT_TRUE(Scenes::load("SceneA"));  // a1 leaves a sequence and a delayed call running
    EXPECT_EQ(Sequences::pendingCount(), 1u);
    ASSERT_TRUE(Scenes::load("SceneB"));
    EXPECT_EQ(Sequences::pendingCount(), 0u);
    // 120 frames of 0.02 s make 2.4 s, well past the 0.5 s wait and the 1 s delay, so silence
    // means the calls were dropped and not merely still due.
    frames(120, 0.02);
    EXPECT_EQ(journalCount("a1.linger"), 0);
    EXPECT_EQ(journalCount("a1.Late"), 0);
    EXPECT_EQ(DelayedCalls::pendingCount(), 0u);

    // They do run when the scene stays.
    ASSERT_TRUE(Scenes::load("SceneA"));
    frames(120, 0.02);
    EXPECT_EQ(journalCount("a1.linger"), 1);
    EXPECT_EQ(journalCount("a1.Late"), 1);
}

TEST_F(SceneLoading, ASceneWithTemplateInstances) {
    ASSERT_TRUE(Scenes::load("Templated"));
    GameObject* r1 = World::find("R1");
    // Fatal, as r1 is dereferenced below.
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(journalCount("rocket.start"), 1) << "the instance lives; the template does not";
    auto* launcher = World::find("launcher")->getComponent<ScenePiece>();
    // The launcher's target must be the Flame inside this very instance, not the one in the
    // template it was made from.
    EXPECT_EQ(launcher->target.get(), r1->find("Flame"));
    // The template a field names can be copied into the scene.
    GameObject* copy = World::instantiate(launcher->self.get());
    ASSERT_NE(copy, nullptr);
    // The instance and the new copy make two; the template itself must not be found by tag.
    EXPECT_EQ(World::findAllWithTag("Rocket").size(), 2u);
    frames(1);
    // One start from the load and one from the copy, which has had a frame to run it; a repeated
    // start of the first instance would give 3.
    EXPECT_EQ(journalCount("rocket.start"), 2);
}

}  // namespace
}  // namespace mb::scenetest
