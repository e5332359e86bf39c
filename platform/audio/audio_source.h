#pragma once
// Audio sources: the component through which an object plays sound. Its clip plays with
// play() (from the start, looping when `loop` is set) and stops with stop(); playOneShot()
// lays a clip over whatever plays, any number at once. Sound follows the object's position.
//
// The settings are plain fields: write them at any time; they reach the mixer when the source
// next plays, stops or is asked isPlaying(), and at the end of every frame (so a volume set
// right after play() applies to that playback). Writing another clip stops the one playing.
//
// Sound runs on unscaled time: pausing the game (time scale 0) does not pause it. Disabling the
// source or deactivating its object stops its clip; enabling it again plays the clip when
// `playOnAwake` is set. One-shots already started play out, even when the source is destroyed
// (a button's click as its screen closes or its scene is replaced). Every clip started (play,
// playOneShot, playClipAtPoint) is recorded by name for the console's `expect sound`.
//
// Headless, the mixer keeps exact state (what plays, for how long) without a device.
#include <cstring>
#include <memory>

#include "platform/audio/clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"

namespace mb {

class AudioSource : public Component {
    MB_CLASS(AudioSource, Component)
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;
    bool loop = false;
    float volume = 1;  // 0 to 1
    float pitch = 1;   // playback rate
    bool mute = false;
    // 0: heard the same everywhere (music, clicks); 1: placed at the object in the world.
    float spatialBlend = 0;

    AudioSource() = default;
    ~AudioSource() override;

    // Plays `clip` from its start (restarting it when it plays); nothing without a clip.
    void play();
    void stop();
    // Plays `oneShot` once on top of whatever this source plays, at `volume` × `volumeScale`.
    void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // The clip or a one-shot is sounding.
    bool isPlaying() const;
    // Seconds into the clip (0 when it is not playing).
    float time() const;

    // A one-shot at a world position, heard in 3D, that needs no source (an impact, a death).
    static void playClipAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume = 1);

    // The mixer's voice of this source (none until it first plays).
    VoiceId voice() const { return voice_; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    VoiceId ensureVoice();
    // Hands the fields and the object's position to the mixer (when there is a voice).
    void push() const;

    VoiceId voice_ = kNoVoice;
    // What push() last handed to the voice.
    struct Pushed {
        bool valid = false, placed = false;
        const AudioClip* clip = nullptr;
        bool loop = false;
        float volume = 0, pitch = 0, spatialBlend = 0;
        Vec3 position;
    };
    mutable Pushed pushed_;
    // The same bits: a NaN handed over once is not handed over again each frame, and -0 differs from 0.
    static bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

}  // namespace mb
