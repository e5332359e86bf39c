#pragma once
// Sound clips: whole sounds decoded to 16-bit samples in memory (our clips are short, so
// nothing streams), and the library that loads them by name from content/sounds/.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/reflect/asset.h"

namespace mb {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetType = "AudioClip";
    // `samples` are interleaved when there are two channels.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Samples per channel.
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    // Seconds the clip plays at normal pitch.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

// Reads a 16-bit PCM WAV (mono or stereo) or an Ogg Vorbis file, by its extension; the clip
// is named after the file without its extension. On failure returns null and puts in
// `error` the file and what was wrong with it.
std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file, std::string& error);
// The WAV reader on bytes already in memory; `file` only names them in errors.
std::shared_ptr<AudioClip> parseWav(std::span<const std::uint8_t> bytes, std::string name, const std::string& file,
                                    std::string& error);

// Clips by name (file name without extension): `<folder>/<name>.wav`, else `<name>.ogg`.
// Each is read on its first request and kept; a failure is kept too, so a broken sound that
// is asked for every frame reads its file once and gives the same error each time.
class ClipLibrary {
public:
    // No folder: <content folder>/sounds, looked up at each first load.
    explicit ClipLibrary(std::filesystem::path folder = {});

    std::shared_ptr<AudioClip> load(const std::string& name, std::string& error);
    // Forgets every clip, so changed files are read again. Voices keep the clips they hold.
    void clear();

    // The game's sounds in content/sounds/.
    static ClipLibrary& content();

private:
    struct Entry {
        std::shared_ptr<AudioClip> clip;
        std::string error;
    };
    std::filesystem::path folder_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace mb
