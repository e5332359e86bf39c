/*
 * Connects a component's public settings to one mixer voice and describes the component for
 * reflection. The voice is made on the first play() or playOneShot(); from then on push() compares
 * the fields with pushed_, the record of what the voice was last given, and forwards the
 * differences. Starting, stopping and asking isPlaying() push first, so the mixer acts on current
 * settings, and lateUpdate() pushes as well. The second half describes by hand the field and
 * operations that take a clip, and the registration block at the end adds them to the plain
 * members.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/class_builder.h"
#include "platform/core/event_journal.h"

namespace mb {

// letGo() stops the main clip at once, but a voice with one-shots still sounding becomes temporary
// and is removed by the mixer's update() after the last one ends.
AudioSource::~AudioSource() {
    // A click on a button that leaves the scene is still heard to its end.
    if (voice_ != kNoVoice) Mixer::main().letGo(voice_);
}

VoiceId AudioSource::ensureVoice() {
    if (voice_ == kNoVoice) {
        voice_ = Mixer::main().create();
        // The new voice has been given nothing yet, so the record is void and the next push()
        // sends every setting.
        pushed_.valid = false;
    }
    return voice_;
}

// Const so that isPlaying() can call it, which is why pushed_ is mutable.
void AudioSource::push() const {
    if (voice_ == kNoVoice) return;
    Mixer& m = Mixer::main();
    // Only what changed since the last push is handed over: the voice is this source's alone and
    // keeps what it was given (each setter looks the voice up and, with a device, re-sends every
    // setting of each of its sounds). The voice's clip is kept alive by the mixer, so the pointer
    // compared cannot be another clip's.
    const float volumeNow = mute ? 0.0f : clamp01(volume);
    // Clamping before the comparison keeps changes outside the range from counting: a blend going
    // from 1.5 to 2 is 1 both times and no setter runs. Pitch is compared as written, because the
    // mixer clamps it to its own limits.
    const float blendNow = clamp01(spatialBlend);
    Pushed& p = pushed_;
    // setClip stops the voice's clip only when the clip changes.
    if (!p.valid || p.clip != clip.get()) {
        if (m.clip(voice_) != clip) m.setClip(voice_, clip);
        p.clip = clip.get();
    }
    if (!p.valid || p.loop != loop) m.setLoop(voice_, loop);
    if (!p.valid || !same(p.volume, volumeNow)) m.setVolume(voice_, volumeNow);
    if (!p.valid || !same(p.pitch, pitch)) m.setPitch(voice_, pitch);
    if (!p.valid || !same(p.spatialBlend, blendNow)) m.setSpatialBlend(voice_, blendNow);
    p.loop = loop;
    p.volume = volumeNow;
    p.pitch = pitch;
    p.spatialBlend = blendNow;
    // Without an object, placed keeps its value, so the first push that finds one sends the
    // position even if it equals the record's initial value.
    if (gameObject()) {
        const Vec3 at = gameObject()->position();
        if (!p.valid || !p.placed || !same(p.position.x, at.x) || !same(p.position.y, at.y) ||
            !same(p.position.z, at.z))
            m.setPosition(voice_, at);
        p.position = at;
        p.placed = true;
    }
    // Set last, because the tests above read it: on a first push it must still be false for each
    // of them to send.
    p.valid = true;
}

// The order matters: push() does nothing without a voice, and the mixer plays whatever clip the
// voice holds, so the clip must be handed over before play. A null clip returns before the push; a
// previous clip still playing is then stopped by the next push.
void AudioSource::play() {
    if (!clip) return;
    ensureVoice();
    push();
    Mixer::main().play(voice_);
    EventJournal::soundStarted(clip->name());
}

void AudioSource::stop() {
    if (voice_ == kNoVoice) return;
    push();
    // Ends the one-shots along with the clip, unlike stopClip() in onDisable(). The voice itself
    // is kept for the next play.
    Mixer::main().stop(voice_);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    ensureVoice();
    push();
    // The mixer raises a negative scale to 0 but sets no upper limit: volume 0.5 with scale 3
    // gives this sound a gain of 1.5. Later volume changes still affect it, since the gain is
    // recomputed from the voice.
    Mixer::main().playOneShot(voice_, oneShot, volumeScale);
    EventJournal::soundStarted(oneShot->name());
}

bool AudioSource::isPlaying() const {
    if (voice_ == kNoVoice) return false;
    // The push can change the answer: if the clip field was just replaced, it stops the old clip
    // before the question is asked.
    push();
    return Mixer::main().isPlaying(voice_);
}

// Does not push, so after the clip field is replaced it reports the old clip's time until the next
// push.
float AudioSource::time() const { return voice_ == kNoVoice ? 0.0f : float(Mixer::main().time(voice_)); }

void AudioSource::playClipAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume) {
    if (!clip) return;
    // The mixer makes a temporary voice and removes it when the clip ends, so the returned id need
    // not be kept.
    Mixer::main().playAt(clip, position, clamp01(volume));
    EventJournal::soundStarted(clip->name());
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    if (voice_ == kNoVoice) return;
    push();
    Mixer::main().stopClip(voice_);
}

void AudioSource::lateUpdate() { push(); }

namespace {

// AudioClip declares no kAssetType, so the generic field traits cannot name it: clip fields and
// arguments are described here by hand, written as the clip's name like any other asset.
constexpr const char* kClipType = "AudioClip";

// Accepts none, an asset or a name. None succeeds with a null clip, so a script can clear the
// field, and an operation given none succeeds without playing anything.
bool toClip(const Value& v, std::shared_ptr<AudioClip>& out, std::string& error) {
    if (v.isNone()) return out = nullptr, true;
    std::shared_ptr<Asset> asset;
    if (v.isAsset())
        asset = v.asAsset();
    else if (v.isString())
        asset = Assets::load(kClipType, v.asString(), error);
    else
        error = std::string("expected ") + kClipType + " (its name), got " + v.kindName();
    if (!asset) return false;
    out = std::dynamic_pointer_cast<AudioClip>(asset);
    if (!out) error = "'" + asset->name() + "' is not " + kClipType;
    return out != nullptr;
}

// The reverse of toClip(): a null clip reads as none, so a value that was read can be written
// back.
Value fromClip(const std::shared_ptr<AudioClip>& clip) { return clip ? Value(std::shared_ptr<Asset>(clip)) : Value(); }

void describeClipMembers(ClassInfo& info) {
    TypeDesc clipType{TypeDesc::Kind::Asset, kClipType};
    FieldInfo f;
    f.name = "clip";
    f.type = clipType;
    f.get = [](const void* self) { return fromClip(static_cast<const AudioSource*>(self)->clip); };
    f.set = [](void* self, const Value& v, std::string& error) {
        return toClip(v, static_cast<AudioSource*>(self)->clip, error);
    };
    // Inserted at the front, so clip comes ahead of the fields info already holds.
    info.fields.insert(info.fields.begin(), std::move(f));

    // Called twice to give two operations of one name, one per argument count, because a member
    // pointer carries no default arguments. The flag is captured by value since invoke outlives
    // this function.
    auto oneShot = [clipType](bool scaled) {
        OpInfo o;
        o.name = "playOneShot";
        o.args = {clipType};
        if (scaled) o.args.push_back(TypeDesc{TypeDesc::Kind::Float});
        o.result = TypeDesc{TypeDesc::Kind::Void};
        o.invoke = [scaled](void* self, std::span<const Value> args, Value& result, std::string& error) {
            size_t want = scaled ? 2 : 1;
            if (args.size() != want) {
                error = "takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s") + ", got " +
                        std::to_string(args.size());
                return false;
            }
            std::shared_ptr<AudioClip> clip;
            // toClip() has filled error by now; the prefix tells the caller which argument it
            // concerns.
            if (!toClip(args[0], clip, error)) return error = "argument 1: " + error, false;
            float scale = 1;
            if (scaled) {
                if (!args[1].isNumber()) return error = "argument 2: expected a number, got " + args[1].kindName(), false;
                scale = float(args[1].asNumber());
            }
            static_cast<AudioSource*>(self)->playOneShot(clip, scale);
            result = Value();
            return true;
        };
        return o;
    };
    info.ops.push_back(oneShot(false));
    info.ops.push_back(oneShot(true));

    // Same scheme as oneShot, with a count of 2 or 3. The operation is static, so invoke ignores
    // its object pointer.
    auto atPoint = [clipType](bool withVolume) {
        OpInfo o;
        o.name = "playClipAtPoint";
        o.isStatic = true;
        o.args = {clipType, TypeDesc{TypeDesc::Kind::Vec3}};
        if (withVolume) o.args.push_back(TypeDesc{TypeDesc::Kind::Float});
        o.result = TypeDesc{TypeDesc::Kind::Void};
        o.invoke = [withVolume](void*, std::span<const Value> args, Value& result, std::string& error) {
            size_t want = withVolume ? 3 : 2;
            if (args.size() != want) {
                error = "takes " + std::to_string(want) + " arguments, got " + std::to_string(args.size());
                return false;
            }
            std::shared_ptr<AudioClip> clip;
            if (!toClip(args[0], clip, error)) return error = "argument 1: " + error, false;
            if (!args[1].isVec3()) return error = "argument 2: expected a vector (x,y,z), got " + args[1].kindName(), false;
            float volume = 1;
            if (withVolume) {
                if (!args[2].isNumber()) return error = "argument 3: expected a number, got " + args[2].kindName(), false;
                volume = float(args[2].asNumber());
            }
            AudioSource::playClipAtPoint(clip, args[1].asVec3(), volume);
            result = Value();
            return true;
        };
        return o;
    };
    info.ops.push_back(atPoint(false));
    info.ops.push_back(atPoint(true));
}

}  // namespace

MB_REGISTER(AudioSource) {
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.field("loop", &AudioSource::loop);
    c.field("volume", &AudioSource::volume);
    c.field("pitch", &AudioSource::pitch);
    c.field("mute", &AudioSource::mute);
    c.field("spatialBlend", &AudioSource::spatialBlend);
    c.property("isPlaying", &AudioSource::isPlaying);
    c.property("time", &AudioSource::time);
    c.op("play", &AudioSource::play);
    c.op("stop", &AudioSource::stop);
    describeClipMembers(classInfoOf<AudioSource>());
}

}  // namespace mb
