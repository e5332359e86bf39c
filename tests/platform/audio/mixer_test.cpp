/*
 * Tests the mixer first as pure bookkeeping and then with OpenAL's null device. The MixerState
 * tests open no device: run() moves time forward by calling update with fixed steps, so clip
 * positions and endings come out exactly. The MixerDevice tests check that a device leaves that
 * state unchanged, playing one script on two mixers, and that sources start, pause and come back
 * as voices do. The last test needs a process in which OpenAL has not yet been used.
 */
#include "platform/audio/mixer.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/base/log.h"

namespace mb {
namespace {

// A silent clip lasting `seconds` (at 100 frames a second, so the lengths are exact).
std::shared_ptr<const AudioClip> clipOf(double seconds, int channels = 1, const char* name = "tone") {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one. The vector holds frames times channels: 4 seconds of stereo are 400 frames and 800
    // samples.
    auto frames = static_cast<std::size_t>(seconds * 100 + 0.5);
    return std::make_shared<AudioClip>(name, 100, channels, std::vector<std::int16_t>(frames * channels));
}

void run(Mixer& mixer, double seconds, double step = 0.25) {
    // The small tolerance keeps rounding in t from adding one more step. A time that is not a
    // multiple of the step is rounded up: 0.75 s takes three updates of 0.25, but 0.3 s takes two
    // and advances 0.5 s.
    for (double t = 0; t < seconds - 1e-9; t += step) mixer.update(step, {}, {});
}

TEST(MixerState, PlaysForTheClipsLength) {
    Mixer mixer;
    VoiceId v = mixer.create();
    mixer.setClip(v, clipOf(1.0));
    EXPECT_FALSE(mixer.isPlaying(v));
    mixer.play(v);
    EXPECT_TRUE(mixer.isPlaying(v));
    run(mixer, 0.75);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_DOUBLE_EQ(mixer.time(v), 0.75);
    run(mixer, 0.25);
    EXPECT_FALSE(mixer.isPlaying(v));
    // At its end a clip goes back to time 0 instead of staying at its length.
    EXPECT_EQ(mixer.time(v), 0);

    // Playing again starts over; so does playing while it plays.
    mixer.play(v);
    run(mixer, 0.5);
    mixer.play(v);
    // Without the restart the clip would have reached 1.25 s, past its end, and would no longer be
    // playing.
    run(mixer, 0.75);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_DOUBLE_EQ(mixer.time(v), 0.75);
}

TEST(MixerState, LoopKeepsPlayingUntilLoopIsTurnedOff) {
    Mixer mixer;
    VoiceId v = mixer.create();
    mixer.setClip(v, clipOf(1.0));
    mixer.setLoop(v, true);
    mixer.play(v);
    // Ten full passes and half of the eleventh. Steps of 0.25 are exact in binary, so the time
    // left after wrapping is exactly 0.5.
    run(mixer, 10.5);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_DOUBLE_EQ(mixer.time(v), 0.5);
    // Without loop the pass under way is the last.
    mixer.setLoop(v, false);
    // The pass goes on from 0.5 to 0.75 here, and the next step reaches 1.0 and ends it.
    run(mixer, 0.25);
    EXPECT_TRUE(mixer.isPlaying(v));
    run(mixer, 0.25);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST(MixerState, PitchScalesHowLongAClipPlays) {
    Mixer mixer;
    VoiceId v = mixer.create();
    mixer.setClip(v, clipOf(1.0));
    mixer.setPitch(v, 2);
    mixer.play(v);
    run(mixer, 0.25);
    // time() counts in the clip's seconds, not the listener's: 0.25 s at pitch 2 is 0.5 s of clip.
    EXPECT_DOUBLE_EQ(mixer.time(v), 0.5);
    run(mixer, 0.25);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST(MixerState, StopAndClipChangesEndPlayback) {
    Mixer mixer;
    VoiceId v = mixer.create();
    auto clip = clipOf(1.0);
    mixer.setClip(v, clip);
    mixer.play(v);
    // The one-shot would outlast the 0.5 s run below, so the voice is silent there only if stop
    // ends one-shots as well as the clip.
    mixer.playOneShot(v, clipOf(2.0));
    mixer.stop(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    run(mixer, 0.5);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.clip(v), clip);

    // Giving the same clip again changes nothing; another clip stops the old one.
    mixer.play(v);
    mixer.setClip(v, clip);
    EXPECT_TRUE(mixer.isPlaying(v));
    mixer.setClip(v, clipOf(3.0));
    EXPECT_FALSE(mixer.isPlaying(v));
    mixer.setClip(v, nullptr);
    // With no clip, or with one of no frames as below, play has nothing to start: the voice must
    // not count as playing even before the next update.
    mixer.play(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    mixer.setClip(v, clipOf(0));
    mixer.play(v);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST(MixerState, OneShotsOverlapAndLeaveTheVoicesClipAlone) {
    Mixer mixer;
    VoiceId v = mixer.create();
    auto shot = clipOf(0.5);
    mixer.playOneShot(v, shot);
    run(mixer, 0.25);
    mixer.playOneShot(v, shot);
    EXPECT_TRUE(mixer.isPlaying(v));
    // A one-shot is kept apart from the voice's own clip, so neither clip() nor time() shows it,
    // although isPlaying() does.
    EXPECT_EQ(mixer.clip(v), nullptr);
    EXPECT_EQ(mixer.time(v), 0);
    run(mixer, 0.25);
    EXPECT_TRUE(mixer.isPlaying(v)) << "the first shot has ended, the second has 0.25 s left";
    run(mixer, 0.25);
    EXPECT_FALSE(mixer.isPlaying(v));

    // A one-shot does not cut the voice's own clip short, nor the other way round.
    mixer.setClip(v, clipOf(1.0));
    mixer.play(v);
    mixer.playOneShot(v, clipOf(2.0), 0.5f);
    // The 1 s clip ends here while the 2 s one-shot has a second left, so the voice still counts
    // as playing.
    run(mixer, 1.0);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.time(v), 0) << "the clip itself has ended";
    run(mixer, 1.0);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST(MixerState, PlayAtFreesItsVoiceWhenDone) {
    Mixer mixer;
    VoiceId keep = mixer.create();
    // playAt makes the voice itself, fully spatial, and the mixer frees it once its sound is over.
    // Voices from create(), like keep, stay until they are destroyed.
    VoiceId shot = mixer.playAt(clipOf(0.5), {3, 0, 4}, 0.8f);
    ASSERT_NE(shot, kNoVoice);
    EXPECT_EQ(mixer.voiceCount(), 2u);
    EXPECT_TRUE(mixer.isPlaying(shot));
    EXPECT_EQ(mixer.spatialBlend(shot), 1.0f);
    EXPECT_EQ(mixer.position(shot), Vec3(3, 0, 4));
    run(mixer, 0.25);
    EXPECT_TRUE(mixer.exists(shot));
    run(mixer, 0.25);
    EXPECT_FALSE(mixer.exists(shot));
    EXPECT_TRUE(mixer.exists(keep));
    EXPECT_EQ(mixer.voiceCount(), 1u);

    // Stopped early, it is freed at the next update.
    shot = mixer.playAt(clipOf(5.0), {}, 1);
    mixer.stop(shot);
    // An update of no duration is enough, since the voice is freed for having stopped and not for
    // time passing.
    mixer.update(0, {}, {});
    EXPECT_FALSE(mixer.exists(shot));
    EXPECT_EQ(mixer.playAt(nullptr, {}), kNoVoice);
    EXPECT_EQ(mixer.voiceCount(), 1u);
}

TEST(MixerState, PauseHoldsEveryVoice) {
    Mixer mixer;
    VoiceId v = mixer.create();
    mixer.setClip(v, clipOf(1.0));
    mixer.play(v);
    VoiceId shot = mixer.playAt(clipOf(0.5), {});
    run(mixer, 0.25);
    mixer.pauseAll();
    VoiceId late = mixer.create();
    mixer.setClip(late, clipOf(0.5));
    // A voice started during the pause counts as playing but stays at time 0 until resumeAll.
    mixer.play(late);
    run(mixer, 30);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_TRUE(mixer.isPlaying(shot));
    EXPECT_DOUBLE_EQ(mixer.time(v), 0.25);
    EXPECT_DOUBLE_EQ(mixer.time(late), 0.0);
    mixer.resumeAll();
    // The shot had 0.25 s of its 0.5 s left when the pause began, so this step ends and frees it,
    // while the late voice is only now at 0.25.
    run(mixer, 0.25);
    EXPECT_DOUBLE_EQ(mixer.time(v), 0.5);
    EXPECT_FALSE(mixer.exists(shot));
    EXPECT_DOUBLE_EQ(mixer.time(late), 0.25);
}

TEST(MixerState, StaleHandlesAreHarmless) {
    Mixer mixer;
    VoiceId v = mixer.create();
    mixer.setClip(v, clipOf(1.0));
    mixer.play(v);
    mixer.destroy(v);
    EXPECT_FALSE(mixer.exists(v));
    // Calls through a destroyed handle do nothing and create nothing. As ids are not reused, an
    // old handle cannot reach a voice made later.
    mixer.play(v);
    mixer.setVolume(v, 0.5f);
    mixer.playOneShot(v, clipOf(1.0));
    mixer.destroy(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.voiceCount(), 0u);
    EXPECT_NE(mixer.create(), v) << "handles are not reused";
}

TEST(MixerState, SettingsAreClampedToTheirRanges) {
    Mixer mixer;
    VoiceId v = mixer.create();
    mixer.setVolume(v, 3);
    EXPECT_EQ(mixer.volume(v), 1.0f);
    mixer.setVolume(v, -1);
    EXPECT_EQ(mixer.volume(v), 0.0f);
    mixer.setSpatialBlend(v, 7);
    EXPECT_EQ(mixer.spatialBlend(v), 1.0f);
    mixer.setPitch(v, 0);
    EXPECT_GT(mixer.pitch(v), 0.0f) << "a pitch of 0 would hold the clip forever";
    mixer.setMasterVolume(2);
    EXPECT_EQ(mixer.masterVolume(), 1.0f);
}

TEST(MixerState, VoicesAreHeardInTheListenersFrame) {
    Mixer mixer;
    VoiceId v = mixer.create();
    mixer.setSpatialBlend(v, 1);
    mixer.setPosition(v, {15, 2, 0});
    // Listener at x = 10 looking along +x: the voice is 5 ahead and 2 up.
    mixer.update(0, {10, 0, 0}, Quat::lookRotation(Vec3::right()));
    EXPECT_EQ(mixer.heardAt(v), Vec3(0, 2, 5)) << toString(mixer.heardAt(v));
    // Turned to look along +z, the same voice is 5 to the right.
    mixer.update(0, {10, 0, 0}, Quat::identity());
    EXPECT_EQ(mixer.heardAt(v), Vec3(5, 2, 0)) << toString(mixer.heardAt(v));
    // The blend scales the offset from the listener: half of (5, 2, 0) is (2.5, 1, 0), and at 0
    // the sound sits at the listener. heardAt shows a new blend without another update.
    mixer.setSpatialBlend(v, 0.5f);
    EXPECT_EQ(mixer.heardAt(v), Vec3(2.5f, 1, 0));
    mixer.setSpatialBlend(v, 0);
    EXPECT_EQ(mixer.heardAt(v), Vec3::zero());
}

// The same script on a headless mixer and on one with a device must leave the same state.
struct Scene {
    VoiceId music, engine, button;
};

// Runs 120 frames of 1/60 s, two seconds in all, with updates held in frames 50 to 59. The 0.6 s
// boom needs 36 frames and so spans the pause: 20 before it and 16 after. At frame 60 the click
// starts while the mixer is still paused, because resumeAll comes later in the same frame.
Scene script(Mixer& mixer) {
    Scene s{mixer.create(), mixer.create(), mixer.create()};
    mixer.setClip(s.music, clipOf(4.0, 2, "music"));
    mixer.setLoop(s.music, true);
    mixer.setVolume(s.music, 0.4f);
    mixer.play(s.music);
    mixer.setClip(s.engine, clipOf(1.0, 1, "engine"));
    mixer.setLoop(s.engine, true);
    mixer.setSpatialBlend(s.engine, 1);
    mixer.play(s.engine);
    for (int frame = 0; frame < 120; ++frame) {
        double t = frame / 60.0;
        mixer.setPosition(s.engine, {static_cast<float>(t * 10), 0, 5});
        mixer.setPitch(s.engine, 1.0f + static_cast<float>(t) * 0.5f);
        if (frame % 20 == 0) mixer.playOneShot(s.button, clipOf(0.1, 1, "click"));
        // The handle can be dropped, as the voice frees itself when the sound ends.
        if (frame == 30) mixer.playAt(clipOf(0.6, 1, "boom"), {0, 0, 30});
        if (frame == 50) mixer.pauseAll();
        if (frame == 60) mixer.resumeAll();
        if (frame == 70) mixer.setMasterVolume(0.5f);
        mixer.update(1.0 / 60, {0, 1, 0}, Quat::euler(0, static_cast<float>(frame), 0));
    }
    return s;
}

// The driver variable has to be set before the first OpenAL call in the process. The 0 tells
// setenv to leave a value that is already there. SetUp empties the log record because tests below
// check which lines a mixer logs.
class MixerDevice : public testing::Test {
protected:
    // CTest asks for OpenAL's silent null device; so does a run by hand.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }
    void SetUp() override {
        Log::setEcho(false);
        Log::clearRecorded();
    }
    void TearDown() override { Log::setEcho(true); }
};

TEST_F(MixerDevice, PlaysThroughTheNullDeviceKeepingHeadlessState) {
    Mixer heard, headless;
    ASSERT_TRUE(heard.openDevice(true));
    EXPECT_TRUE(heard.hasDevice());
    EXPECT_FALSE(headless.openDevice(false));
    Scene a = script(heard), b = script(headless);
    // OpenAL keeps an error until it is read, so one check here covers the calls made during the
    // script.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // The two mixers hand out their own ids, so voices are paired by their role in the script.
    for (auto [x, y] : {std::pair{a.music, b.music}, {a.engine, b.engine}, {a.button, b.button}}) {
        EXPECT_EQ(heard.isPlaying(x), headless.isPlaying(y));
        EXPECT_DOUBLE_EQ(heard.time(x), headless.time(y));
    }
    EXPECT_EQ(heard.voiceCount(), headless.voiceCount());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty record.
    EXPECT_TRUE(Log::recorded().empty()) << Log::recorded().front();

    // Closing the device mid-play keeps the state; reopening picks the sounds up again.
    heard.closeDevice();
    EXPECT_TRUE(heard.isPlaying(a.music));
    // Time goes on without a device, so the reopened one has to join sounds that are already
    // partway through.
    heard.update(0.5, {}, {});
    ASSERT_TRUE(heard.openDevice(true));
    heard.update(0.5, {}, {});
    heard.destroy(a.music);
    heard.update(0.5, {}, {});
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(MixerDevice, MoreVoicesThanTheDeviceHasSourcesStillKeepState) {
    Mixer mixer;
    ASSERT_TRUE(mixer.openDevice(true));
    auto clip = clipOf(1.0);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 600; ++i) {
        voices.push_back(mixer.create());
        mixer.setClip(voices.back(), clip);
        mixer.play(voices.back());
    }
    // Whether a voice plays is decided by the mixer's clock and not by its having a source, so all
    // 600 must agree, heard or not.
    run(mixer, 0.5);
    for (VoiceId v : voices) EXPECT_TRUE(mixer.isPlaying(v));
    run(mixer, 0.5);
    for (VoiceId v : voices) EXPECT_FALSE(mixer.isPlaying(v));
    // Sources are handed back when sounds end, so new sounds find some again.
    for (VoiceId v : voices) mixer.play(v);
    run(mixer, 1.0);
    alGetError();
}

// Sources the device is playing right now (OpenAL Soft numbers its sources from 1).
int playingSources() {
    int playing = 0;
    // alIsSource skips numbers not in use, so gaps left by deleted sources do no harm. The count
    // covers the current context and ids up to 1023.
    for (ALuint s = 1; s < 1024; ++s) {
        if (!alIsSource(s)) continue;
        ALint state = AL_INITIAL;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        playing += state == AL_PLAYING;
    }
    return playing;
}

TEST_F(MixerDevice, PauseReachesTheDevice) {
    Mixer mixer;
    ASSERT_TRUE(mixer.openDevice(true));
    VoiceId v = mixer.create();
    mixer.setClip(v, clipOf(0.5));
    mixer.play(v);
    EXPECT_EQ(playingSources(), 1);
    // Hardly any real time has passed, so the source stops because the mixer's own clock reached
    // the clip's end, not because the device played it through.
    mixer.update(0.5, {}, {});
    EXPECT_EQ(playingSources(), 0);
    // A sound started while paused waits, on a recycled source, and is heard on resuming.
    mixer.pauseAll();
    mixer.setClip(v, clipOf(5.0));
    mixer.play(v);
    EXPECT_EQ(playingSources(), 0);
    mixer.resumeAll();
    EXPECT_EQ(playingSources(), 1);
    mixer.pauseAll();
    EXPECT_EQ(playingSources(), 0);
    mixer.resumeAll();
    mixer.stop(v);
    EXPECT_EQ(playingSources(), 0);
}

// OpenAL reads its driver list once per process, so this runs in a fresh one.
TEST_F(MixerDevice, WithoutADeviceLogsOnceAndPlaysSilently) {
    // The threadsafe style starts the test program anew for the child, so OpenAL has not read its
    // drivers yet. There setenv is called with overwrite 1, as the suite's setup has already set
    // the variable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed EXPECT checks in the child would not reach the parent, so the child judges the result
    // itself and reports it through its exit code and standard error, which is matched against the
    // pattern.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "bogus", 1);
            Log::setEcho(false);
            Log::clearRecorded();
            Mixer mixer;
            bool opened = mixer.openDevice(true);
            VoiceId v = mixer.create();
            mixer.setClip(v, clipOf(0.5));
            mixer.play(v);
            bool playing = mixer.isPlaying(v);
            run(mixer, 0.5);
            const auto& lines = Log::recorded();
            bool logged = lines.size() == 1 && lines[0].rfind("audio: no sound device", 0) == 0;
            if (opened || mixer.hasDevice() || !playing || mixer.isPlaying(v) || !logged) {
                std::fprintf(stderr, "opened %d playing %d lines %zu: %s\n", opened, playing, lines.size(),
                             lines.empty() ? "" : lines[0].c_str());
                std::exit(1);
            }
            std::fprintf(stderr, "silent: %s\n", lines[0].c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "silent: audio: no sound device opened, the game plays silently \\(--verbose says why\\)");
}

}  // namespace
}  // namespace mb
