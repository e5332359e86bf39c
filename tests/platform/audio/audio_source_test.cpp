// Audio sources on the mixer: what plays and for how long, settings written as fields, one-shots,
// and the record of started clips the console checks.
#include <gtest/gtest.h>

#include "platform/anim/anim_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_journal.h"
#include "platform/core/world.h"
#include "platform/scene/scene_file.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

using namespace animtest;

constexpr double kStep = 0.25;

// A silent clip lasting `seconds` (100 frames a second, so lengths are exact).
std::shared_ptr<AudioClip> clipOf(const char* name, double seconds) {
    // The added half rounds to the nearest frame. Without it 0.29 seconds could come out as
    // 28.999... and be cut to 28 frames. The samples start as zeros, which is silence.
    auto frames = static_cast<std::size_t>(seconds * 100 + 0.5);
    return std::make_shared<AudioClip>(name, 100, 1, std::vector<std::int16_t>(frames));
}

class AudioSourceTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Comes after the base set-up, so that the record holds only the sounds this test starts.
        EventJournal::reset();
    }
    AudioSource* source(std::shared_ptr<AudioClip> clip = nullptr) {
        auto* s = World::create("speaker")->addComponent<AudioSource>();
        // Off, so that each test decides when a sound starts. The test of playing on awake turns
        // it back on.
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }
    static std::vector<std::string> started() { return EventJournal::soundsStarted(); }
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthAndRecordsEachStart) {
    AudioSource* s = source(clipOf("footstep", 1.0));
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    run(3, kStep);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    // The fourth quarter reaches the clip's full second, and the source stops by itself.
    run(1, kStep);
    EXPECT_FALSE(s->isPlaying());

    s->loop = true;
    s->play();
    run(10, kStep);
    EXPECT_TRUE(s->isPlaying()) << "looping";
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    // One entry for each call of play. The looping playback went round more than twice in 2.5
    // seconds and still counts once.
    EXPECT_EQ(started(), (std::vector<std::string>{"footstep", "footstep"}));

    // Time scale 0 does not hold sound.
    s->loop = false;
    s->play();
    Time::setTimeScale(0);
    // Four frames cover the one-second clip, which ends although game time stands still.
    run(4, kStep);
    EXPECT_FALSE(s->isPlaying());
    Time::setTimeScale(1);
}

TEST_F(AudioSourceTest, FieldsWrittenAfterPlayApplyToThatPlayback) {
    AudioSource* s = source(clipOf("footstep", 1.0));
    s->loop = true;
    s->play();
    s->volume = 0.1f;  // after playback has started, as the footstep loop does it
    run(1, kStep);
    // Read from the mixer's voice and not from the field, to show that the frame's update carried
    // the new value over.
    EXPECT_FLOAT_EQ(Mixer::main().volume(s->voice()), 0.1f);
    EXPECT_TRUE(Mixer::main().loop(s->voice()));

    // Taking the clip away stops it; so does writing another one.
    s->clip = nullptr;
    // Holds at once, with no frame in between, whereas the swap to another clip below is checked
    // after an update.
    EXPECT_FALSE(s->isPlaying());
    s->clip = clipOf("engine", 1.0);
    s->play();
    s->clip = clipOf("other", 1.0);
    run(1, kStep);
    EXPECT_FALSE(s->isPlaying());

    // Every change reaches the voice, a return to an earlier value too, and so does the place.
    s->play();
    // Going back to 0.4 catches an update that compares with an old value and skips the write. The
    // source still loops, so its one-second clip lasts through all the frames that follow.
    for (float v : {0.4f, 0.1f, 0.4f}) {
        s->volume = v;
        run(1, kStep);
        EXPECT_FLOAT_EQ(Mixer::main().volume(s->voice()), v);
    }
    s->mute = true;
    run(1, kStep);
    EXPECT_FLOAT_EQ(Mixer::main().volume(s->voice()), 0.0f);
    for (Vec3 at : {Vec3{1, 2, 3}, Vec3{0, 0, 0}, Vec3{1, 2, 3}}) {
        s->gameObject()->setPosition(at);
        run(1, kStep);
        EXPECT_EQ(Mixer::main().position(s->voice()), at);
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndPlayWithoutAClip) {
    AudioSource* s = source();
    auto click = clipOf("click", 0.5);
    s->play();
    EXPECT_FALSE(s->isPlaying()) << "nothing to play";
    EXPECT_TRUE(started().empty());
    s->playOneShot(click);
    run(1, kStep);
    s->playOneShot(click, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    // The first click started at 0 and ends at 0.5, the second started at 0.25 and ends at 0.75.
    // So the source still plays after this frame and is silent after the next.
    run(1, kStep);
    EXPECT_TRUE(s->isPlaying()) << "the second click still sounds";
    run(1, kStep);
    EXPECT_FALSE(s->isPlaying());
    // A null clip is ignored: nothing starts and the record stays at two.
    s->playOneShot(nullptr);
    EXPECT_EQ(started(), (std::vector<std::string>{"click", "click"}));

    AudioSource::playClipAtPoint(clipOf("explosion", 2.0), {5, 0, 5});
    EXPECT_EQ(started().back(), "explosion");
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
    AudioSource* music = source(clipOf("level_music", 60));
    music->loop = true;
    music->playOnAwake = true;
    // The clip was given after the component was added, so the object is switched off and on again
    // to make the source start by itself.
    music->gameObject()->setActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->gameObject()->setActive(true);
    EXPECT_TRUE(music->isPlaying());
    music->setEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(started(), (std::vector<std::string>{"level_music"}));
}

TEST_F(AudioSourceTest, AClickOutlivesItsSourceAndThenItsVoiceGoes) {
    // A button that closes its panel, or leaves the scene, still sounds its click to the end;
    // the source's own clip stops with it.
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "deactivated");
        AudioSource* s = source(clipOf("menu_music", 60));
        s->play();
        s->playOneShot(clipOf("click", 0.5));
        // Kept now, because the source cannot be asked for its voice once it is destroyed.
        VoiceId voice = s->voice();
        // Counted while this source's voice exists, so one fewer is expected after it goes.
        size_t voices = Mixer::main().voiceCount();
        if (destroyed)
            World::destroy(s->gameObject());
        else
            s->gameObject()->setActive(false);
        run(1, kStep);
        EXPECT_TRUE(Mixer::main().isPlaying(voice)) << "the click still sounds";
        // Three quarters of a second in all, past the half-second click. The music would last 60
        // seconds, so a voice still playing here would mean that it had not stopped with its
        // source.
        run(2, kStep);
        EXPECT_FALSE(Mixer::main().isPlaying(voice));
        if (destroyed) {
            EXPECT_EQ(Mixer::main().voiceCount(), voices - 1) << "and then its voice is gone";
        }
    }
}

TEST_F(AudioSourceTest, SceneFilesNameTheClip) {
    LoadedScene scene;
    std::string error;
    // A clip that cannot be found fails the whole load, and the message gives both the place in
    // the scene and the clip's name.
    EXPECT_FALSE(SceneFiles::loadText("content/scenes/T.json",
                                      R"({"objects": [{"name": "UI", "components": [{"type": "AudioSource", "clip": "nope"}]}]})",
                                      scene, error));
    EXPECT_NE(error.find("/objects/0/components/0/clip: "), std::string::npos) << error;
    EXPECT_NE(error.find("nope"), std::string::npos) << error;

    // The second half needs a clip that really exists, so it reads the shipped "click".
    Paths::setContent(repoContent());
    Assets::clearAll();
    ASSERT_TRUE(SceneFiles::loadText("content/scenes/T.json", R"({"objects": [{"name": "UI", "components": [
        {"type": "AudioSource", "clip": "click", "volume": 0.5, "playOnAwake": false}]}]})", scene, error))
        << error;
    auto* s = scene.roots[0]->getComponent<AudioSource>();
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->name(), "click");
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
}

}  // namespace
}  // namespace mb
