#include "platform/audio/mixer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/base/log.h"

namespace mb {

namespace {

// Distances in world units (metres). The gain halves each time the distance doubles beyond
// kReferenceDistance and stops falling at kMaxDistance, so a far explosion stays faintly heard.
constexpr float kReferenceDistance = 1.0f;
constexpr float kMaxDistance = 500.0f;
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.0f;

std::string alcErrorName(ALCenum code) {
    switch (code) {
        case ALC_INVALID_DEVICE: return "ALC_INVALID_DEVICE";
        case ALC_INVALID_CONTEXT: return "ALC_INVALID_CONTEXT";
        case ALC_INVALID_ENUM: return "ALC_INVALID_ENUM";
        case ALC_INVALID_VALUE: return "ALC_INVALID_VALUE";
        case ALC_OUT_OF_MEMORY: return "ALC_OUT_OF_MEMORY";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "ALC error 0x%x", static_cast<unsigned>(code));
            return text;
        }
    }
}

// Standard error goes to nowhere while it lives: ALSA prints its errors there itself, with no
// switch the game can reach through OpenAL.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved_ = null >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
        if (saved_ >= 0 && dup2(null, STDERR_FILENO) < 0) {
            close(saved_);
            saved_ = -1;
        }
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

struct Mixer::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> sources;  // every source made, to delete them at close
    std::vector<ALuint> freeSources;
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    // One buffer per clip in use; dropped once the last holder of the clip lets it go.
    std::unordered_map<const AudioClip*, Buffer> buffers;

    ~Device() {
        if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    // 0 when the device has no more sources: that sound then plays in state only.
    ALuint takeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        sources.push_back(s);
        // The mixer places every source relative to the listener itself (see applyTo).
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(s, AL_MAX_DISTANCE, kMaxDistance);
        return s;
    }

    void giveBack(ALuint s) {
        alSourceStop(s);
        // Detached, so that the clip's buffer can go when the clip does.
        alSourcei(s, AL_BUFFER, 0);
        freeSources.push_back(s);
    }

    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            if (it->second.clip.lock() == clip) return it->second.id;
            // A new clip at the address of one that is gone.
            alDeleteBuffers(1, &it->second.id);
            buffers.erase(it);
        }
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        const auto& samples = clip->samples();
        alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(samples[0])), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers.emplace(clip.get(), Buffer{clip, id});
        return id;
    }

    void dropUnusedBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Mixer::Mixer() = default;

Mixer::~Mixer() { closeDevice(); }

Mixer& Mixer::main() {
    // Leaked on purpose: OpenAL's own teardown at exit may run before a static mixer's would.
    static Mixer* mixer = new Mixer;
    return *mixer;
}

bool Mixer::openDevice(bool wantDevice, bool libraryMessages) {
    if (!wantDevice) {
        closeDevice();
        return false;
    }
    if (device_) return true;
    // OpenAL Soft reads its log level once, at its first call; the user's own setting stands.
    if (!libraryMessages) setenv("ALSOFT_LOGLEVEL", "0", 0);
    auto device = std::make_unique<Device>();
    {
        std::optional<QuietStderr> quiet;
        if (!libraryMessages) quiet.emplace();
        device->device = alcOpenDevice(nullptr);
        if (device->device) device->context = alcCreateContext(device->device, nullptr);
    }
    // The error code of a failed open says little (OpenAL Soft 1.19 reports "out of memory").
    if (!device->device) {
        log(libraryMessages ? "audio: no sound device opened, the game plays silently"
                            : "audio: no sound device opened, the game plays silently (--verbose says why)");
        return false;
    }
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        log("audio: the sound device gave no context (" + alcErrorName(alcGetError(device->device)) +
            "), the game plays silently");
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Sources carry no velocities, so there is nothing for the Doppler effect to use.
    alDopplerFactor(0);
    alListenerf(AL_GAIN, masterVolume_);
    device_ = std::move(device);
    // What already plays in state is heard from where it has got to.
    for (auto& [id, voice] : voices_) {
        if (voice.playing) attach(voice, voice.main, voice.loop);
        for (Sound& shot : voice.oneShots) attach(voice, shot, false);
    }
    return true;
}

void Mixer::closeDevice() {
    if (!device_) return;
    for (auto& [id, voice] : voices_) {
        voice.main.source = 0;
        for (Sound& shot : voice.oneShots) shot.source = 0;
    }
    device_.reset();
}

Mixer::Voice* Mixer::find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId Mixer::create() {
    VoiceId id = nextId_++;
    if (spare_.empty()) {
        voices_.emplace(id, Voice{});
        return id;
    }
    // A finished one-shot's place, so that sounds played at a point (every hit) make nothing new.
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = id;
    voices_.insert(std::move(node));
    return id;
}

void Mixer::destroy(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    release(v->main);
    for (Sound& shot : v->oneShots) release(shot);
    voices_.erase(id);
}

void Mixer::letGo(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    stopClip(id);
    if (v->oneShots.empty())
        voices_.erase(id);
    else
        v->temporary = true;
}

void Mixer::setClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    Voice* v = find(id);
    if (!v || v->clip == clip) return;
    v->playing = false;
    v->main.time = 0;
    release(v->main);
    v->main.clip = nullptr;
    v->clip = std::move(clip);
}

std::shared_ptr<const AudioClip> Mixer::clip(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->clip : nullptr;
}

void Mixer::play(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    if (!v->clip || v->clip->frames() == 0) {
        v->playing = false;
        release(v->main);
        return;
    }
    v->playing = true;
    v->main.clip = v->clip;
    v->main.volumeScale = 1;
    start(*v, v->main, v->loop);
}

void Mixer::playOneShot(VoiceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Voice* v = find(id);
    if (!v || !clip || clip->frames() == 0) return;
    Sound& shot = v->oneShots.emplace_back();
    shot.clip = std::move(clip);
    shot.volumeScale = std::max(volumeScale, 0.0f);
    start(*v, shot, false);
}

void Mixer::stop(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    v->playing = false;
    v->main.time = 0;
    release(v->main);
    for (Sound& shot : v->oneShots) release(shot);
    v->oneShots.clear();
}

void Mixer::stopClip(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    v->playing = false;
    v->main.time = 0;
    release(v->main);
}

bool Mixer::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && (v->playing || !v->oneShots.empty());
}

double Mixer::time(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->playing ? v->main.time : 0.0;
}

VoiceId Mixer::playAt(std::shared_ptr<const AudioClip> clip, Vec3 position, float volume) {
    if (!clip || clip->frames() == 0) return kNoVoice;
    VoiceId id = create();
    Voice& v = voices_.at(id);
    v.temporary = true;
    v.clip = std::move(clip);
    v.position = position;
    v.spatialBlend = 1;
    v.volume = clamp01(volume);
    play(id);
    return id;
}

void Mixer::setLoop(VoiceId id, bool loop) {
    if (Voice* v = find(id)) {
        v->loop = loop;
        refresh(*v);
    }
}

bool Mixer::loop(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->loop;
}

void Mixer::setVolume(VoiceId id, float volume) {
    if (Voice* v = find(id)) {
        v->volume = clamp01(volume);
        refresh(*v);
    }
}

float Mixer::volume(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->volume : 0.0f;
}

void Mixer::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id)) {
        v->pitch = clamp(pitch, kMinPitch, kMaxPitch);
        refresh(*v);
    }
}

float Mixer::pitch(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->pitch : 1.0f;
}

void Mixer::setPosition(VoiceId id, Vec3 position) {
    if (Voice* v = find(id)) {
        v->position = position;
        refresh(*v);
    }
}

Vec3 Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->position : Vec3{};
}

void Mixer::setSpatialBlend(VoiceId id, float blend) {
    if (Voice* v = find(id)) {
        v->spatialBlend = clamp01(blend);
        refresh(*v);
    }
}

float Mixer::spatialBlend(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->spatialBlend : 0.0f;
}

void Mixer::pauseAll() {
    if (paused_) return;
    paused_ = true;
    if (!device_) return;
    for (auto& [id, voice] : voices_) {
        if (voice.main.source) alSourcePause(voice.main.source);
        for (Sound& shot : voice.oneShots)
            if (shot.source) alSourcePause(shot.source);
    }
}

void Mixer::resumeAll() {
    if (!paused_) return;
    paused_ = false;
    if (!device_) return;
    auto resume = [](ALuint source) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // A stopped source has run out on the device already; playing it again would restart it.
        if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(source);
    };
    for (auto& [id, voice] : voices_) {
        if (voice.main.source) resume(voice.main.source);
        for (Sound& shot : voice.oneShots)
            if (shot.source) resume(shot.source);
    }
}

void Mixer::setMasterVolume(float volume) {
    masterVolume_ = clamp01(volume);
    if (device_) alListenerf(AL_GAIN, masterVolume_);
}

void Mixer::update(double dtSeconds, Vec3 listenerPosition, Quat listenerRotation) {
    listenerPosition_ = listenerPosition;
    listenerRotation_ = listenerRotation;
    bool running = !paused_ && dtSeconds > 0;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (running) advance(v, dtSeconds * v.pitch);
        if (v.temporary && !v.playing && v.oneShots.empty()) {
            auto next = std::next(it);
            if (spare_.size() < kSpareVoices) {
                auto node = voices_.extract(it);
                node.mapped() = Voice{};  // lets go of its clip now
                spare_.push_back(std::move(node));
            } else {
                voices_.erase(it);
            }
            it = next;
        } else {
            ++it;
        }
    }
    if (device_) {
        // The listener moved, so every placed sound moves relative to it.
        for (auto& [id, voice] : voices_) refresh(voice);
        device_->dropUnusedBuffers();
    }
}

void Mixer::advance(Voice& v, double step) {
    if (v.playing) {
        double length = v.main.clip->length();
        v.main.time += step;
        if (v.main.time >= length) {
            if (v.loop) {
                v.main.time = std::fmod(v.main.time, length);
            } else {
                v.playing = false;
                v.main.time = 0;
                release(v.main);
            }
        }
    }
    for (auto shot = v.oneShots.begin(); shot != v.oneShots.end();) {
        shot->time += step;
        if (shot->time >= shot->clip->length()) {
            release(*shot);
            shot = v.oneShots.erase(shot);
        } else {
            ++shot;
        }
    }
}

void Mixer::start(const Voice& voice, Sound& sound, bool loop) {
    sound.time = 0;
    attach(voice, sound, loop);
}

void Mixer::attach(const Voice& voice, Sound& sound, bool loop) {
    if (!device_ || !sound.clip) return;
    ALuint buffer = device_->bufferFor(sound.clip);
    if (!buffer) return;
    if (!sound.source) sound.source = device_->takeSource();
    if (!sound.source) return;
    // Rewound rather than stopped: a recycled source would otherwise stay "stopped", and
    // resumeAll only starts sources that are paused or not yet started.
    alSourceRewind(sound.source);
    alSourcei(sound.source, AL_BUFFER, static_cast<ALint>(buffer));
    applyTo(voice, sound, loop);
    alSourcef(sound.source, AL_SEC_OFFSET, static_cast<ALfloat>(sound.time));
    // A paused mixer leaves new sounds waiting until resumeAll.
    if (!paused_) alSourcePlay(sound.source);
}

void Mixer::release(Sound& sound) {
    if (device_ && sound.source) device_->giveBack(sound.source);
    sound.source = 0;
}

void Mixer::refresh(const Voice& voice) {
    if (!device_) return;
    if (voice.main.source) applyTo(voice, voice.main, voice.loop);
    for (const Sound& shot : voice.oneShots)
        if (shot.source) applyTo(voice, shot, false);
}

void Mixer::applyTo(const Voice& voice, const Sound& sound, bool loop) const {
    ALuint s = sound.source;
    alSourcef(s, AL_GAIN, voice.volume * sound.volumeScale);
    alSourcef(s, AL_PITCH, voice.pitch);
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // OpenAL's listener stays at its origin facing its -z; our z is ahead.
    Vec3 local = heardAt(voice);
    alSource3f(s, AL_POSITION, local.x, local.y, -local.z);
}

Vec3 Mixer::heardAt(VoiceId id) const {
    const Voice* v = find(id);
    return v ? heardAt(*v) : Vec3{};
}

Vec3 Mixer::heardAt(const Voice& voice) const {
    // Blending by pulling the place in keeps one code path: a 2D voice sits on the listener,
    // unattenuated and centred, and a half-blended one is nearer and louder than its place.
    return listenerRotation_.inverse() * (voice.position - listenerPosition_) * voice.spatialBlend;
}

}  // namespace mb
