#pragma once
// The game's sound: voices (what a scene's audio source plays through) and one-shots in the
// world, mixed by OpenAL when a device is open. Whether something is playing is decided by
// the mixer's own clock, advanced by update() with the frame's unscaled time, never by the
// device: a headless run and a run with sound keep exactly the same state, frame by frame.
// Without a device every call works and nothing is heard.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/math/vec.h"

namespace mb {

// A voice's handle; 0 is no voice. Handles are not reused, so a stale one stays harmless:
// calls on it do nothing and queries answer as for a silent, empty voice.
using VoiceId = std::uint32_t;
constexpr VoiceId kNoVoice = 0;

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default sound device when `wantDevice` (false: headless, state only). When
    // none opens the mixer logs one line and carries on silently. Returns whether sound is heard.
    // The sound libraries' own messages (ALSA's and OpenAL's, a dozen lines on a machine without
    // a sound card) are kept off standard error unless `libraryMessages`.
    bool openDevice(bool wantDevice, bool libraryMessages = false);
    // Voices keep playing in state; the device's sources and buffers are let go.
    void closeDevice();
    bool hasDevice() const { return device_ != nullptr; }

    VoiceId create();
    void destroy(VoiceId id);
    // Lets the voice go without cutting its one-shots short: its clip stops, and the voice is
    // destroyed once its one-shots have ended (at once when none plays).
    void letGo(VoiceId id);
    bool exists(VoiceId id) const { return voices_.count(id) != 0; }
    std::size_t voiceCount() const { return voices_.size(); }

    // A different clip stops the voice's clip (its one-shots go on); null leaves it empty.
    void setClip(VoiceId id, std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> clip(VoiceId id) const;
    // Plays the voice's clip from its start, restarting it when it already plays.
    void play(VoiceId id);
    // Plays `clip` once on top of whatever the voice plays (plays may overlap), at the voice's
    // position and volume times `volumeScale`. The voice's clip is left as it is.
    void playOneShot(VoiceId id, std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    // Stops the voice's clip and its one-shots.
    void stop(VoiceId id);
    // Stops the voice's clip only; its one-shots play out.
    void stopClip(VoiceId id);
    // True while the voice's clip or one of its one-shots plays. A paused mixer still counts
    // them as playing.
    bool isPlaying(VoiceId id) const;
    // Seconds into the voice's clip (0 when it is not playing).
    double time(VoiceId id) const;

    // Fire and forget: `clip` once at a world position, fully 3D, on a temporary voice that
    // is destroyed when the clip ends. The handle is returned for stop() and queries.
    VoiceId playAt(std::shared_ptr<const AudioClip> clip, Vec3 position, float volume = 1);

    void setLoop(VoiceId id, bool loop);
    bool loop(VoiceId id) const;
    // Linear gain, 0 (silent) to 1.
    void setVolume(VoiceId id, float volume);
    float volume(VoiceId id) const;
    // Playback rate: 2 is an octave up and ends the clip in half the time.
    void setPitch(VoiceId id, float pitch);
    float pitch(VoiceId id) const;
    void setPosition(VoiceId id, Vec3 position);
    Vec3 position(VoiceId id) const;
    // 0: heard the same wherever it is (music, clicks); 1: placed at its position in the world.
    void setSpatialBlend(VoiceId id, float blend);
    float spatialBlend(VoiceId id) const;
    // Where the listener hears the voice, in the listener's own frame (x right, y up, z ahead),
    // as of the last update: pulled onto the listener as the spatial blend goes to 0.
    Vec3 heardAt(VoiceId id) const;

    // Every voice holds its place (the game does this when its window loses focus); sounds
    // started meanwhile wait too.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    // Gain over everything, 0 to 1.
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    // Once a frame with the frame's unscaled seconds (sound goes on when the game's time
    // scale is 0) and where the listener (the camera) is.
    void update(double dtSeconds, Vec3 listenerPosition, Quat listenerRotation);

    // The mixer the game plays through. Never destroyed; the app closes its device at exit.
    static Mixer& main();

private:
    struct Device;  // the OpenAL side, absent without a device
    // One clip sounding on a voice: its own clip, or one of its one-shots.
    struct Sound {
        std::shared_ptr<const AudioClip> clip;
        double time = 0;
        float volumeScale = 1;
        std::uint32_t source = 0;  // the device's source, 0 without one
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volume = 1;
        float pitch = 1;
        float spatialBlend = 0;
        Vec3 position;
        bool playing = false;
        bool temporary = false;
        Sound main;
        std::vector<Sound> oneShots;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    // Moves the voice's sounds on by `step` seconds of clip time; ended ones stop.
    void advance(Voice& voice, double step);
    // Starts `sound` from its beginning, on the device too when there is one.
    void start(const Voice& voice, Sound& sound, bool loop);
    // Gives `sound` a device source playing from its current time (no-op without a device).
    void attach(const Voice& voice, Sound& sound, bool loop);
    void release(Sound& sound);
    // Pushes the voice's volume, pitch, loop and place relative to the listener to the device.
    void refresh(const Voice& voice);
    void applyTo(const Voice& voice, const Sound& sound, bool loop) const;
    Vec3 heardAt(const Voice& voice) const;

    std::map<VoiceId, Voice> voices_;  // ordered: updates run in creation order
    // Places of finished temporary voices, kept for the next ones (a reserve, not a limit).
    static constexpr size_t kSpareVoices = 64;
    std::vector<std::map<VoiceId, Voice>::node_type> spare_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
    float masterVolume_ = 1;
    Vec3 listenerPosition_;
    Quat listenerRotation_;
    std::unique_ptr<Device> device_;
};

}  // namespace mb
