// The animator: controller and clip files, the state machine, parameters, and clips moving parts.
#include <gtest/gtest.h>

#include "platform/anim/anim_fixture.h"
#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

using namespace animtest;

// --- files ---

struct BadFile {
    // The whole file as JSON text. It goes straight to the parser, so a case never has to be
    // written to disk.
    const char* text;
    const char* error;  // a part of the message
};

// gtest finds this by the type's namespace when it prints a parameter. Without it a failing case
// would show up as raw bytes of two pointers instead of the message it expected.
void PrintTo(const BadFile& c, std::ostream* os) { *os << "expects \"" << c.error << '"'; }

// The scene fixture matters even for a parser test: its scratch content folder starts without
// clips, so the case that names clip "Nope" is sure to find no file.
class ControllerFiles : public SceneTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ControllerFiles, NameTheFileThePlaceAndTheFault) {
    std::shared_ptr<AnimatorController> out;
    std::string error;
    EXPECT_FALSE(parseAnimatorController("content/animators/T.json", GetParam().text, "T", out, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: the file name must come first, not just somewhere in the message.
    EXPECT_EQ(error.rfind("content/animators/T.json: ", 0), 0u) << error;
    EXPECT_EQ(out, nullptr);
}

// After the file name most messages give a place in the JSON, with indexes from zero:
// /states/1/name is the name of the second state. The test looks for a part of the message, so a
// case may leave the place out, as the one for a bool parameter does.
INSTANTIATE_TEST_SUITE_P(
    Bad, ControllerFiles,
    ::testing::Values(
        BadFile{R"({"states": [)", "line 1, column"},
        BadFile{R"({"states": []})", "/states: expected a list of states, at least one"},
        BadFile{R"({"states": [{"name": "A"}], "anyState": [{"to": "B", "conditions": ["x"]}]})",
                "/anyState/0/to: no state named 'B'"},
        BadFile{R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["speed > 1"]}]}]})",
                "/states/0/transitions/0/conditions/0: no parameter named 'speed'"},
        BadFile{R"({"parameters": [{"name": "on", "type": "bool"}],
                    "states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["on > 1"]}]}]})",
                "'on' is a bool: test it as \"on\" or \"!on\""},
        BadFile{R"({"parameters": [{"name": "speed", "type": "float"}],
                    "states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["speed == 1"]}]}]})",
                "'speed' is a float: compare it with > or <, not =="},
        BadFile{R"({"parameters": [{"name": "fire", "type": "trigger"}],
                    "states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["!fire"]}]}]})",
                "'fire' is a trigger"},
        BadFile{R"({"parameters": [{"name": "n", "type": "int"}],
                    "states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["n >"]}]}]})",
                "cannot read the condition \"n >\""},
        BadFile{R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
                "/states/0/transitions/0: a transition needs \"conditions\", an \"exitTime\" or both"},
        BadFile{R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name: a second state named 'A'"},
        BadFile{R"({"states": [{"name": "A", "loop": true}]})", "/states/0/loop: unknown key 'loop' of a state"},
        BadFile{R"({"parameters": [{"name": "go", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
                "/parameters/0/default: a trigger has no default"},
        BadFile{R"({"parameters": [{"name": "go", "type": "flag"}], "states": [{"name": "A"}]})",
                "/parameters/0/type: unknown parameter type 'flag'"},
        BadFile{R"({"states": [{"name": "A", "clip": "Nope"}]})",
                "/states/0/clip: content/animations/Nope.json: no such file"},
        BadFile{R"({"parameters": [{"name": "go", "type": "trigger"}], "states": [{"name": "A"}],
                    "anyState": [{"to": "A", "conditions": ["go"], "exitTime": 1}]})",
                "/anyState/0/exitTime: a transition from any state cannot wait for an exit time"},
        BadFile{R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState: no state named 'B'"}));

// A suite of its own, because gtest runs each value of a suite through each of its TEST_P bodies.
// Sharing ControllerFiles would feed clip texts to the controller parser and the other way round.
class ClipFiles : public SceneTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ClipFiles, NameTheFileThePlaceAndTheFault) {
    std::shared_ptr<AnimationClip> out;
    std::string error;
    EXPECT_FALSE(parseAnimationClip("content/animations/C.json", GetParam().text, "C", out, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_EQ(error.rfind("content/animations/C.json: ", 0), 0u) << error;
}

// Two keys at 0.5 are refused, so times must strictly increase. An empty path is accepted where a
// missing one is not: the case with "path": "" gets as far as its two-number value. With no curves
// there is no last key to take a length from, so the length must be given.
INSTANTIATE_TEST_SUITE_P(
    Bad, ClipFiles,
    ::testing::Values(
        BadFile{R"({"curves": [{"path": "A", "property": "localPosition",
                    "keys": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}]}]})",
                "/curves/0/keys/1/time: keys must be in increasing time"},
        BadFile{R"({"curves": [{"path": "A", "property": "position", "keys": [{"time": 1, "value": [0, 0, 0]}]}]})",
                "/curves/0/property: unknown property 'position'"},
        BadFile{R"({"curves": [{"property": "localScale", "keys": [{"time": 1, "value": [0, 0, 0]}]}]})",
                "/curves/0: a curve needs a \"path\""},
        BadFile{R"({"curves": [{"path": "", "property": "localScale", "keys": [{"time": 1, "value": [0, 0]}]}]})",
                "/curves/0/keys/0/value: expected a vector [x, y, z]"},
        BadFile{R"({"length": 0.5, "curves": [{"path": "", "property": "localScale", "keys": [{"time": 1, "value": [1, 1, 1]}]}]})",
                "/length: the clip is shorter than its last key"},
        BadFile{R"({"length": 1, "events": [{"time": 2, "op": "Done"}]})",
                "/events/0/time: an event's time must be within the clip"},
        BadFile{R"({"curves": []})", "a clip needs a \"length\""}));

TEST(ClipSampling, HoldsTheEndKeysAndInterpolatesAsAsked) {
    AnimationClip::Curve c;
    // The first key is at 1 and the last at 3, so time 0 lies before the curve and 9 after it, and
    // both get the nearest end key. Time 2 is halfway: 0 + 4 * 0.5 = 2.
    c.keys = {{1, {0, 0, 0}}, {3, {4, 0, 0}}};
    EXPECT_EQ(AnimationClip::sample(c, 0), (Vec3{0, 0, 0}));
    EXPECT_EQ(AnimationClip::sample(c, 2), (Vec3{2, 0, 0}));
    EXPECT_EQ(AnimationClip::sample(c, 9), (Vec3{4, 0, 0}));
    c.interpolation = AnimationClip::Interpolation::Step;
    // Step holds the earlier key right up to the next one, so at 2.9 the value is still that of
    // the key at 1.
    EXPECT_EQ(AnimationClip::sample(c, 2.9f), (Vec3{0, 0, 0}));
    c.interpolation = AnimationClip::Interpolation::Smooth;
    EXPECT_EQ(AnimationClip::sample(c, 2), (Vec3{2, 0, 0})) << "symmetric easing passes the middle at the middle";
    // Time 1.5 is a quarter of the way from 1 to 3, where linear gives exactly 1.0. An eased start
    // must be below that.
    EXPECT_LT(AnimationClip::sample(c, 1.5f).x, 1.0f) << "and starts slower than linear";
}

// The kept key index is only a starting point: whatever it holds, forwards, backwards, past
// either end or far off, the value is the one a search from scratch finds.
TEST(ClipSampling, AKeptKeyGivesTheValueASearchGives) {
    AnimationClip::Curve c;
    // Nine keys at k * k / 16 seconds: 0, 0.0625, 0.25 and so on up to 4. The gaps grow, so an
    // index cannot be worked out from the time by a plain division, and neighbouring keys differ
    // in value, so a wrong key shows.
    for (int k = 0; k < 9; ++k) c.keys.push_back({0.5f * float(k * k) / 8, {float(k % 3), float(k), -float(k)}});
    for (auto how : {AnimationClip::Interpolation::Linear, AnimationClip::Interpolation::Smooth,
                     AnimationClip::Interpolation::Step}) {
        c.interpolation = how;
        // Carried through all the passes below without a reset, as a playing clip would keep it,
        // while the hint in the inner loop begins afresh for each sample.
        uint32_t kept = 0;
        // Key 7 starts the last interval, key 8 is the last key with nothing after it, and 40 is
        // far outside the list, so a stale index must not be used to read the keys.
        for (uint32_t start : {0u, 3u, 7u, 8u, 40u}) {
            // Steps of 1/16 are exact in a float and the keys lie on multiples of 1/16, so this
            // pass meets each key time exactly as well as the times between. It begins before the
            // first key and ends after the last.
            for (float t = -0.5f; t < 5.5f; t += 0.0625f) {
                // A copy, so that each sample really starts from the index under test even if the
                // call moves it on.
                uint32_t hint = start;
                EXPECT_EQ(AnimationClip::sample(c, t, hint), AnimationClip::sample(c, t)) << t << " from key " << start;
                EXPECT_EQ(AnimationClip::sample(c, t, kept), AnimationClip::sample(c, t)) << t << " going on";
            }
            for (float t = 5.5f; t > -0.5f; t -= 0.1f)
                EXPECT_EQ(AnimationClip::sample(c, t, kept), AnimationClip::sample(c, t)) << t << " going back";
            // Playback wrapping round a loop, a key time met exactly.
            for (float t : {4.0f, 0.0f, 0.5f * 9 / 8, 0.5f * 9 / 8, 4.0f, 0.1f})
                EXPECT_EQ(AnimationClip::sample(c, t, kept), AnimationClip::sample(c, t)) << t << " exactly";
        }
    }
}

// --- the state machine ---

class AnimatorTest : public SceneTest {
protected:
    // Writes the controller into the scratch folder and loads it by name, the way the engine does.
    // Clips it names must be written first, because a controller with a missing clip fails to
    // load. Without `on` the animator goes on a new object called "model", a name that the log and
    // path checks rely on.
    Animator* animatorWith(const std::string& controller, const std::string& text, GameObject* on = nullptr) {
        write("animators/" + controller + ".json", text);
        std::string error;
        auto c = loadAnimatorController(controller, error);
        EXPECT_TRUE(c) << error;
        GameObject* o = on ? on : World::create("model");
        auto* a = o->addComponent<Animator>();
        a->setController(c);
        return a;
    }
};

constexpr double kStep = 0.25;  // frames of a quarter second keep the arithmetic exact

TEST_F(AnimatorTest, ExitTimesAndConditionsWalkTheStates) {
    // No curves, only a length: all this clip does is give Activate one second to last.
    write("animations/Wake.json", R"({"length": 1})");
    Animator* a = animatorWith("Droid", R"({
        "parameters": [{"name": "active", "type": "bool"}],
        "defaultState": "Inactive",
        "states": [
          {"name": "Active", "transitions": [{"to": "Inactive", "conditions": ["!active"]}]},
          {"name": "Inactive", "transitions": [{"to": "Activate", "conditions": ["active"]}]},
          {"name": "Activate", "clip": "Wake",
           "transitions": [{"to": "Active", "exitTime": 1}, {"to": "Inactive", "conditions": ["!active"]}]}]})");
    EXPECT_EQ(a->statePath(), "Base Layer.Inactive") << "the default state, before any frame";
    run(3, kStep);
    EXPECT_EQ(a->statePath(), "Base Layer.Inactive");

    // The transition is taken at the end of the frame's update, so Activate is entered at time 0.
    // Three more frames bring it to 0.75 and the fourth to 1, where the exit time lets it go on to
    // Active.
    a->setBool("active", true);
    run(1, kStep);
    EXPECT_EQ(a->statePath(), "Base Layer.Activate");
    run(3, kStep);
    EXPECT_EQ(a->statePath(), "Base Layer.Activate") << "three quarters of the wake-up";
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.75f);
    run(1, kStep);
    EXPECT_EQ(a->statePath(), "Base Layer.Active");
    // A state answers to its short name and to the name with its layer in front.
    EXPECT_TRUE(a->isInState("Active"));
    EXPECT_TRUE(a->isInState("Base Layer.Active"));

    a->setBool("active", false);
    run(1, kStep);
    EXPECT_EQ(a->statePath(), "Base Layer.Inactive");

    // Paused, a condition still switches the state, but the wake-up does not play on.
    Time::setTimeScale(0);
    a->setBool("active", true);
    // Ten frames would be 2.5 seconds of play, well past the one-second exit, if the time scale
    // did not hold them back.
    run(10, kStep);
    EXPECT_EQ(a->statePath(), "Base Layer.Activate");
    Time::setTimeScale(1);
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionUsesItUp) {
    Animator* a = animatorWith("Gun", R"({
        "parameters": [{"name": "fire", "type": "trigger"}],
        "states": [{"name": "Idle", "transitions": [{"to": "Shoot", "conditions": ["fire"]}]},
                   {"name": "Shoot", "transitions": [{"to": "Idle", "exitTime": 1}]}]})");
    a->setTrigger("fire");
    // A trigger reads as a bool, both here and through getBool below.
    EXPECT_EQ(a->param("fire").value, Value(true));
    run(1, kStep);
    EXPECT_EQ(a->stateName(), "Shoot");
    EXPECT_EQ(a->param("fire").value, Value(false)) << "used up by the transition";

    // Fired again mid-shot: nothing in Shoot tests it, so it waits for Idle.
    a->setTrigger("fire");
    // Shoot was entered at time 0, so four quarters reach its exit time of 1 and lead back to
    // Idle. That frame takes just the one transition: the waiting trigger is still set after it
    // and sends Idle to Shoot in the next frame.
    run(4, kStep);
    EXPECT_EQ(a->stateName(), "Idle") << "a state without a clip lasts a second";
    EXPECT_TRUE(a->getBool("fire"));
    run(1, kStep);
    EXPECT_EQ(a->stateName(), "Shoot");

    // Lets the second shot run out first, so that the animator is in Idle, where "fire" is tested.
    // The trigger is then set and cleared with no frame between, and Idle must never see it.
    run(4, kStep);
    a->setTrigger("fire");
    a->resetTrigger("fire");
    run(3, kStep);
    EXPECT_EQ(a->stateName(), "Idle");
}

TEST_F(AnimatorTest, PlayEntersAStateAtTheNextUpdateWithoutRestartingTheOnePlaying) {
    write("animations/Run.json", R"({"length": 2, "loop": true})");
    Animator* a = animatorWith("Leopard", R"({"states": [{"name": "idle"}, {"name": "run", "clip": "Run"}]})");
    a->play("run");
    EXPECT_EQ(a->stateName(), "idle") << "asked for, not yet entered";
    run(1, kStep);
    EXPECT_EQ(a->stateName(), "run");
    // A state entered by play also advances in that same frame, unlike one entered by a
    // transition, which starts at 0. So three frames have counted: 0.75 of 2 seconds is 0.375.
    run(2, kStep);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.375f);

    a->play("run");
    run(1, kStep);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f) << "asking for the state that plays changes nothing";

    // A pause and a resume in one frame (a follower's idle then walk): the last request wins.
    a->play("idle");
    a->play("run");
    // Had idle been entered on the way, run would have started over and stood at 0.125. Instead it
    // goes on from 0.5 by another eighth.
    run(1, kStep);
    EXPECT_EQ(a->stateName(), "run");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.625f);

    a->play("Base Layer.idle");
    run(1, kStep);
    EXPECT_EQ(a->stateName(), "idle");

    // The whole record is compared below, so anything logged earlier has to go first.
    Log::clearRecorded();
    // An unknown state leaves the current one playing, and asking twice gives one line in the log,
    // so code that asks each frame does not flood it.
    a->play("fly");
    a->play("fly");
    run(1, kStep);
    EXPECT_EQ(a->stateName(), "idle");
    EXPECT_EQ(Log::recorded(), (std::vector<std::string>{"Animator on 'model': no state named 'fly'"}));
}

TEST_F(AnimatorTest, ParametersKeepTheirTypesAndMistakesAreLoggedOnce) {
    Animator* a = animatorWith("Params", R"({
        "parameters": [{"name": "Forward", "type": "float", "default": 0.25}, {"name": "level", "type": "int", "default": 3},
                       {"name": "flymode", "type": "bool"}, {"name": "go", "type": "trigger"}],
        "states": [{"name": "A"}]})");
    EXPECT_EQ(a->param("Forward").value, Value(0.25));
    // The type is checked apart from the number: an int parameter must stay an int and not come
    // back as a float of the same size.
    EXPECT_TRUE(a->param("level").value.isInt());
    EXPECT_EQ(a->param("level").value, Value(3));
    EXPECT_EQ(a->param("flymode").value, Value(false));
    // Reading a parameter that does not exist gives an empty value and is no failure.
    EXPECT_TRUE(a->param("nothing").value.isNone());

    a->setBool("flymode", true);
    a->setInteger("level", 7);
    EXPECT_TRUE(a->getBool("flymode"));
    EXPECT_EQ(a->getInteger("level"), 7);
    // Code can turn a name into its hash once and use that in place of the name. Both ways must
    // reach the same parameter, so it is set by hash and read by name and by hash.
    int forward = Animator::stringToHash("Forward");
    a->setFloat(forward, 0.5f);
    EXPECT_FLOAT_EQ(a->getFloat("Forward"), 0.5f);
    EXPECT_FLOAT_EQ(a->getFloat(forward), 0.5f);

    Log::clearRecorded();
    // Three rounds of two mistakes, a wrong type and an unknown name, must leave two lines and not
    // six. They come in the order they were first made.
    for (int i = 0; i < 3; ++i) {
        a->setFloat("flymode", 1.0f);
        a->setBool("speed", true);
    }
    EXPECT_TRUE(a->getBool("flymode")) << "a wrong type changes nothing";
    EXPECT_EQ(Log::recorded(), (std::vector<std::string>{"Animator on 'model': parameter 'flymode' is a bool, not a float",
                                                         "Animator on 'model': parameter 'speed' does not exist"}));

    // Damped: a critically damped approach that never overshoots.
    a->setFloat("Forward", 0.0f);
    float last = 0;
    for (int i = 0; i < 200; ++i) {
        // No frame runs in this loop, so the call itself moves the value a step nearer to 0.5. The
        // form without the two extra arguments, used just above to go back to 0, sets the value at
        // once.
        a->setFloat("Forward", 0.5f, 0.2f, 0.02f);
        float now = a->getFloat("Forward");
        // Together the two checks hold each step between the last value and the target, so neither
        // a swing back nor an overshoot gets through.
        EXPECT_GE(now, last);
        EXPECT_LE(now, 0.5f);
        last = now;
    }
    EXPECT_NEAR(last, 0.5f, 1e-3f);
}

// --- clips on the model ---

GameObject* part(GameObject* parent, const std::string& name, Vec3 position = {}) {
    GameObject* o = World::create(name);
    o->setParent(parent, false);
    // Set after the parent, so that the position is measured from it.
    o->setLocalPosition(position);
    return o;
}

TEST_F(AnimatorTest, AdditiveCurvesTurnAPartFromItsScenePose) {
    // Additive keys are added to the pose the part had in the scene instead of replacing it, so
    // the 90 degrees about z set below must survive the spin about x.
    write("animations/Spin.json", R"({"length": 1, "loop": true, "additive": true, "curves": [
        {"path": "Axle", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [360, 0, 0]}]}]})");
    GameObject* wheel = World::create("wheel");
    GameObject* axle = part(wheel, "Axle");
    axle->setLocalEulerAngles({0, 0, 90});
    animatorWith("Wheel", R"({"parameters": [{"name": "speed", "type": "float", "default": 1}],
        "states": [{"name": "Spin", "clip": "Spin", "speedParameter": "speed"}]})", wheel);
    // A quarter of a second into a one-second turn of 360 degrees is 90 degrees about x.
    run(1, kStep);
    EXPECT_EQ(axle->localRotation(), Quat::euler(90, 0, 90));
    // Five frames make 1.25 seconds, one whole turn and a quarter, which is why the expected angle
    // is written as 90 + 360.
    run(4, kStep);
    EXPECT_EQ(axle->localRotation(), Quat::euler(90 + 360, 0, 90)) << "it loops";
    EXPECT_EQ(wheel->localRotation(), Quat::identity());

    wheel->getComponent<Animator>()->setFloat("speed", -2);
    // At speed -2 one frame goes back half a second, from 1.25 to 0.75. The curve gives 270
    // degrees there, which is the same turn as -90.
    run(1, kStep);
    EXPECT_EQ(axle->localRotation(), Quat::euler(-90, 0, 90)) << "the speed parameter scales and reverses it";
}

TEST_F(AnimatorTest, CrossFadesBlendAndPartsNoStateAnimatesGoBackToRest) {
    // A curve with one key holds its value at any time, so the positions checked below depend on
    // the blend alone and not on where playback stands.
    write("animations/Left.json", R"({"length": 1, "curves": [
        {"path": "Part", "property": "localPosition", "keys": [{"time": 0, "value": [1, 0, 0]}]}]})");
    write("animations/Right.json", R"({"length": 1, "curves": [
        {"path": "Part", "property": "localPosition", "keys": [{"time": 0, "value": [3, 0, 0]}]}]})");
    GameObject* model = World::create("model");
    GameObject* p = part(model, "Part", {0, 5, 0});
    Animator* a = animatorWith("Fade", R"({
        "parameters": [{"name": "go", "type": "trigger"}, {"name": "rest", "type": "trigger"}],
        "states": [{"name": "Left", "clip": "Left", "transitions": [{"to": "Right", "conditions": ["go"], "duration": 1}]},
                   {"name": "Right", "clip": "Right", "transitions": [{"to": "Still", "conditions": ["rest"]}]},
                   {"name": "Still", "transitions": [{"to": "Left", "conditions": ["go"]}]}]})", model);
    run(1, kStep);
    EXPECT_EQ(p->localPosition(), (Vec3{1, 0, 0}));

    a->setTrigger("go");
    run(1, kStep);
    EXPECT_TRUE(a->isInTransition());
    // The frame that took the trigger started the fade at nothing, so two more frames make half of
    // its one second: halfway between x = 1 and x = 3 is 2. These clips are not additive, so the
    // part's own y of 5 plays no part in the blend.
    run(2, kStep);
    EXPECT_EQ(p->localPosition(), (Vec3{2, 0, 0})) << "halfway through the fade";
    EXPECT_EQ(a->stateName(), "Left") << "the state being left is the current one until the fade ends";
    run(2, kStep);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_EQ(a->stateName(), "Right");
    EXPECT_EQ(p->localPosition(), (Vec3{3, 0, 0}));

    a->setTrigger("rest");
    // This transition has no duration, so a single frame is enough to leave Right. Still has no
    // clip, so nothing animates the part any more.
    run(1, kStep);
    EXPECT_EQ(p->localPosition(), (Vec3{0, 5, 0})) << "the pose it had before the animator first moved it";
    // Going back to rest happens once, on leaving. If the animator wrote the rest pose each frame,
    // this position would be lost again by the next check.
    p->setLocalPosition({7, 7, 7});
    run(3, kStep);
    EXPECT_EQ(p->localPosition(), (Vec3{7, 7, 7})) << "a part no state animates is the code's again";
}

TEST_F(AnimatorTest, AStateThatMovesFewerPartsSendsTheRestBackAndANewControllerIsAskedAfresh) {
    write("animations/Both.json", R"({"length": 1, "curves": [
        {"path": "A", "property": "localPosition", "keys": [{"time": 0, "value": [1, 0, 0]}]},
        {"path": "B", "property": "localPosition", "keys": [{"time": 0, "value": [2, 0, 0]}]}]})");
    write("animations/OnlyB.json", R"({"length": 1, "curves": [
        {"path": "B", "property": "localPosition", "keys": [{"time": 0, "value": [5, 0, 0]}]}]})");
    GameObject* model = World::create("model");
    GameObject* a = part(model, "A", {0, 1, 0});
    GameObject* b = part(model, "B", {0, 2, 0});
    // The states have no transitions, so only play moves between them and each check knows which
    // clip is applied.
    Animator* anim = animatorWith(
        "Parts", R"({"states": [{"name": "Both", "clip": "Both"}, {"name": "OnlyB", "clip": "OnlyB"}]})", model);
    run(1, kStep);
    EXPECT_EQ(a->localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(b->localPosition(), (Vec3{2, 0, 0}));
    anim->play("OnlyB");
    run(1, kStep);
    EXPECT_EQ(a->localPosition(), (Vec3{0, 1, 0})) << "the part the state leaves alone is back at rest";
    EXPECT_EQ(b->localPosition(), (Vec3{5, 0, 0}));
    anim->play("Both");
    run(1, kStep);
    EXPECT_EQ(a->localPosition(), (Vec3{1, 0, 0}));

    // The same names in another order: a name asked for before finds the new controller's state.
    write("animators/Swapped.json",
          R"({"states": [{"name": "OnlyB", "clip": "OnlyB"}, {"name": "Both", "clip": "Both"}]})");
    std::string error;
    // Loaded here and not through animatorWith, which would add a second animator. The point is to
    // hand a new controller to one that has already looked up "Both".
    auto swapped = loadAnimatorController("Swapped", error);
    ASSERT_TRUE(swapped) << error;
    anim->setController(swapped);
    anim->play("Both");
    // "Both" was state 0 and is now state 1. An index remembered from the old controller would
    // enter OnlyB and put B at 5 instead of 2.
    run(1, kStep);
    EXPECT_EQ(anim->stateName(), "Both");
    EXPECT_EQ(b->localPosition(), (Vec3{2, 0, 0}));
}

TEST_F(AnimatorTest, AnAvatarSendsTheClipToAnotherModel) {
    write("animations/Nod.json", R"({"length": 1, "additive": true, "curves": [
        {"path": "Head", "property": "localPosition", "keys": [{"time": 0, "value": [0, -1, 0]}]}]})");
    write("animations/avatars/Model0.json", R"({"root": "Model0"})");
    // The clip only says "Head". The first avatar has no bone table, so the path is looked up
    // below its root, as Model0/Head. This one sends Head to a deeper place, with the path given
    // from the animator's own object.
    write("animations/avatars/Model1.json", R"({"root": "Model1", "bones": {"Head": "Model1/Neck/Head"}})");
    GameObject* robot = World::create("robot");
    GameObject* head0 = part(part(robot, "Model0"), "Head", {0, 2, 0});
    GameObject* head1 = part(part(part(robot, "Model1"), "Neck"), "Head", {0, 3, 0});
    Animator* a = animatorWith("Nodder", R"({"states": [{"name": "Nod", "clip": "Nod"}]})", robot);
    std::string error;
    a->setAvatar(loadAvatar("Model0", error));
    // The additive key lowers the head by 1, so 2 becomes 1 on the first model, while the other
    // head stays at 3 until its avatar is set.
    run(1, kStep);
    EXPECT_EQ(head0->localPosition(), (Vec3{0, 1, 0}));
    EXPECT_EQ(head1->localPosition(), (Vec3{0, 3, 0}));

    a->setAvatar(loadAvatar("Model1", error));
    run(1, kStep);
    EXPECT_EQ(head1->localPosition(), (Vec3{0, 2, 0}));
    // Changing the avatar differs from leaving a state: parts of the old model are not sent back
    // to rest.
    EXPECT_EQ(head0->localPosition(), (Vec3{0, 1, 0})) << "the old model keeps its last pose";
}

// Counts the animation events it is sent.
struct TickProbe : Component {
    MB_CLASS(TickProbe, Component)
public:
    // Kept as a list and not a count, so that the order of the events can be checked too.
    std::vector<int> ticks;
    void OnTick(int n) { ticks.push_back(n); }
};
// The name given here is the one a clip's "op" uses, so the two must match for the event to
// arrive.
MB_REGISTER(TickProbe) { c.op("OnTick", &TickProbe::OnTick); }

TEST_F(AnimatorTest, EventsCallTheObjectEachTimePlaybackPassesThem) {
    write("animations/Tick.json", R"({"length": 1, "loop": true,
        "events": [{"time": 0, "op": "OnTick", "arg": 0}, {"time": 0.5, "op": "OnTick", "arg": 5}]})");
    GameObject* o = World::create("clock");
    auto* probe = o->addComponent<TickProbe>();
    animatorWith("Clock", R"({"states": [{"name": "Tick", "clip": "Tick"}]})", o);
    // Eight frames make two seconds, or two loops. The event at 0.5 falls exactly on the border of
    // two frames and must still come once per loop. The last 0 comes from reaching 2 seconds,
    // where the third loop begins.
    run(8, kStep);
    EXPECT_EQ(probe->ticks, (std::vector<int>{0, 5, 0, 5, 0})) << "at 0, 0.5, 1, 1.5 and 2 seconds";
}

TEST_F(AnimatorTest, DeactivatingResetsParametersStateAndPose) {
    write("animations/Open.json", R"({"length": 1, "curves": [
        {"path": "Panel", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 90, 0]}]}]})");
    GameObject* door = World::create("door");
    GameObject* panel = part(door, "Panel");
    Animator* a = animatorWith("Door", R"({"parameters": [{"name": "open", "type": "bool"}],
        "states": [{"name": "Closed", "transitions": [{"to": "Open", "conditions": ["open"]}]},
                   {"name": "Open", "clip": "Open", "transitions": [{"to": "Closed", "conditions": ["!open"]}]}]})", door);
    a->setBool("open", true);
    run(1, kStep);
    EXPECT_EQ(panel->localRotation(), Quat::euler(0, 90, 0));

    // The reset happens inside this call: no frame runs before the checks, and the parameter, the
    // state and the pose are all back already.
    door->setActive(false);
    EXPECT_EQ(a->stateName(), "Closed");
    EXPECT_FALSE(a->getBool("open"));
    EXPECT_EQ(panel->localRotation(), Quat::identity());
    door->setActive(true);
    // Two frames give the door time to open again if "open" had survived being switched off.
    run(2, kStep);
    EXPECT_EQ(a->stateName(), "Closed");
}

TEST_F(AnimatorTest, PathsReadParametersAndTheStateByName) {
    Animator* a = animatorWith("Droid", R"({"parameters": [{"name": "active", "type": "bool"}, {"name": "horizontal", "type": "float"}],
        "defaultState": "Inactive", "states": [{"name": "Active"}, {"name": "Inactive"}]})");
    a->setFloat("horizontal", 0.5f);
    // No frame has run, so the console can read the default state and the parameters as soon as
    // the controller is set.
    EXPECT_EQ(readAt(":Animator.state"), Value("Base Layer.Inactive"));
    EXPECT_EQ(readAt(":Animator.params.active"), Value(false));
    EXPECT_EQ(readAt(":Animator.params.horizontal"), Value(0.5));
    EXPECT_EQ(readAt("#model:Animator.controller"), Value("Droid"));
}

// --- what we ship ---

TEST_F(AnimatorTest, EveryShippedControllerClipAndAvatarLoads) {
    Paths::setContent(repoContent());
    // Cleared after the switch of folder, so that whatever is loaded from here on comes from the
    // repository's content.
    Assets::clearAll();
    int files = 0;
    // The folder walk does not go into subfolders. That keeps avatars from being loaded as clips,
    // and is why they need an entry of their own.
    for (auto [folder, type] : {std::pair{"animators", "AnimatorController"}, std::pair{"animations", "AnimationClip"},
                                std::pair{"animations/avatars", "Avatar"}}) {
        if (!fs::is_directory(repoContent() / folder)) continue;
        for (auto& entry : fs::directory_iterator(repoContent() / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::string error;
            EXPECT_TRUE(Assets::load(type, entry.path().stem().string(), error)) << error;
            ++files;
        }
    }
    // A missing folder is skipped above, so without this floor a wrong content path would pass
    // with nothing checked.
    EXPECT_GE(files, 10);
}

TEST_F(AnimatorTest, TheShippedRobotWalksFliesAndFires) {
    Paths::setContent(repoContent());
    Assets::clearAll();
    std::string error;
    GameObject* robot = World::create("robot");
    for (const char* name : {"ThighL", "ThighR", "UpperArmL", "Torso", "RocketPodL"}) part(robot, name, {0, 2, 0});
    auto* a = robot->addComponent<Animator>();
    a->setController(loadAnimatorController("Robot", error));
    ASSERT_TRUE(a->controller()) << error;
    run(2, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Idle");
    a->setFloat("vertical", 0.6f);
    // Thirty frames are 0.6 seconds. The wait leaves room for a fade, since the state being left
    // is the one reported until the fade ends.
    run(30, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Walk");
    a->setFloat("vertical", 0.0f);
    run(30, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Idle");
    a->setTrigger("fireplay");
    run(2, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Fire");
    // No parameter is touched here: Fire has to find its own way back to Idle within 1.2 seconds.
    run(60, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Idle");
    a->setBool("flymode", true);
    run(30, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Fly");
    a->setBool("flymode", false);
    run(30, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Idle");
}

TEST_F(AnimatorTest, TheShippedDroidWakesUpAndSwitchesOff) {
    Paths::setContent(repoContent());
    Assets::clearAll();
    std::string error;
    GameObject* droid = World::create("droid");
    part(droid, "Body");
    part(droid, "Head");
    auto* a = droid->addComponent<Animator>();
    a->setController(loadAnimatorController("Droid", error));
    ASSERT_TRUE(a->controller()) << error;
    a->setBool("active", true);
    // Set before the droid is awake, to show that an early shot does not upset the wake-up.
    a->setTrigger("fire");
    // After 0.6 seconds the droid must still be waking, and after 1.2 it must be ready, so the
    // length of the shipped wake-up has to fall between the two.
    run(30, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Activate");
    run(30, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Active");
    a->setTrigger("damage");
    run(30, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Active") << "weapon and damage triggers leave the droid ready";
    a->setBool("active", false);
    run(60, 0.02);
    EXPECT_EQ(a->statePath(), "Base Layer.Inactive");
}

}  // namespace
}  // namespace mb
