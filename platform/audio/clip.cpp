/*
 * Turns sound files into 16-bit samples and keeps the resulting clips by name. loadAudioClip()
 * picks a reader by extension: Ogg files go through stb_vorbis, while WAV files are read whole and
 * passed to parseWav(), which walks their chunks. ClipLibrary::load() sits above it and stores
 * each outcome, success or failure, until clear(). A static initializer at the end connects the
 * shared library to the asset system. Failures travel up as a null clip with a message in error.
 */
#include "platform/audio/clip.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/base/whole_file.h"
#include "platform/core/paths.h"

// libstb holds the decoder; the header alone would otherwise compile it in again.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace mb {

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV fields are little-endian whatever the machine.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot run into
// the sign bit of an int. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::shared_ptr<AudioClip> fail(std::string& error, const std::string& file, const std::string& what) {
    error = file + ": " + what;
    return nullptr;
}

bool readFile(const fs::path& file, std::vector<std::uint8_t>& bytes, std::string& error) {
    if (readWholeFile(file, bytes)) return true;
    std::error_code ec;
    // Existence is asked only after the read has failed, to choose the wording; the error_code
    // overload keeps the question itself from throwing.
    error = file.string() + (fs::exists(file, ec) ? ": cannot be read" : ": no such file");
    return false;
}

std::shared_ptr<AudioClip> loadVorbis(const fs::path& file, std::string& error) {
    int channels = 0, rate = 0;
    short* output = nullptr;
    int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &output);
    if (frames < 0 || !output) return fail(error, file.string(), "not an Ogg Vorbis file");
    // The decoder counts samples per channel, so 1000 stereo frames are 2000 interleaved samples.
    // It allocates output with malloc, hence the copy and the free() that follows.
    std::vector<std::int16_t> samples(output, output + static_cast<std::size_t>(frames) * channels);
    std::free(output);
    // Tested after the free, so this return leaves nothing allocated.
    if (channels != 1 && channels != 2)
        return fail(error, file.string(), std::to_string(channels) + " channels (only mono or stereo plays)");
    return std::make_shared<AudioClip>(file.stem().string(), rate, channels, std::move(samples));
}

}  // namespace

// length() divides by the rate and frames() by the channel count, so neither may be 0: a rate of 0
// or less becomes 1, and a channel count other than 2 becomes 1.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : Asset(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 1), channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> parseWav(std::span<const std::uint8_t> bytes, std::string name, const std::string& file,
                                    std::string& error) {
    const std::uint8_t* b = bytes.data();
    // The size test comes first, so the comparisons cannot read past a short input.
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail(error, file, "not a RIFF/WAVE file");

    bool haveFormat = false;
    int channels = 0, rate = 0;
    std::size_t at = 12;
    // A chunk header takes 8 bytes. This condition also keeps the subtraction for left from going
    // below zero.
    while (at + 8 <= bytes.size()) {
        std::string id(reinterpret_cast<const char*>(b + at), 4);
        std::size_t size = u32(b + at + 4);
        std::size_t body = at + 8;
        std::size_t left = bytes.size() - body;
        if (id == "fmt ") {
            // size is what the chunk claims and left is what the input really has; both must cover
            // the 16 bytes read below.
            if (size < 16 || left < 16) return fail(error, file, "truncated fmt chunk");
            std::uint16_t tag = u16(b + body);
            channels = u16(b + body + 2);
            rate = static_cast<int>(u32(b + body + 4));
            int bits = u16(b + body + 14);
            // An extensible header names the real format in the first two bytes of its sub-format.
            if (tag == kFormatExtensible && size >= 26 && left >= 26) tag = u16(b + body + 24);
            // An extensible header around PCM passes, its tag having been replaced above; one too
            // short to hold a sub-format keeps its own tag and is refused.
            if (tag != kFormatPcm)
                return fail(error, file, "format " + std::to_string(tag) + " is not PCM (expected 16-bit PCM)");
            if (bits != 16)
                return fail(error, file, std::to_string(bits) + "-bit samples (expected 16-bit PCM)");
            if (channels != 1 && channels != 2)
                return fail(error, file, std::to_string(channels) + " channels (expected mono or stereo)");
            // A stored rate of 2^31 or more turns negative in the cast to int, so this test
            // catches it as well as 0.
            if (rate <= 0) return fail(error, file, "sample rate 0");
            haveFormat = true;
        } else if (id == "data") {
            // Until a fmt chunk is read channels is 0, and the remainder by frameBytes below would
            // divide by zero.
            if (!haveFormat) return fail(error, file, "data chunk before the fmt chunk");
            if (size > left)
                return fail(error, file,
                            "truncated: the data chunk holds " + std::to_string(size) + " bytes, the file only " +
                                std::to_string(left));
            std::size_t frameBytes = 2 * static_cast<std::size_t>(channels);
            // A frame is 2 bytes in mono and 4 in stereo, so 10 bytes of stereo data, two and a
            // half frames, are refused. A size of 0 passes and gives a clip without frames, which
            // the mixer does not play.
            if (size % frameBytes != 0)
                return fail(error, file,
                            "data chunk of " + std::to_string(size) + " bytes is not a whole number of frames");
            std::vector<std::int16_t> samples(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<std::int16_t>(u16(b + body + 2 * i));
            return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(samples));
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    // Also reached when a skipped chunk claims more bytes than remain, since that moves at past
    // the end.
    return fail(error, file, haveFormat ? "no data chunk" : "no fmt chunk");
}

std::shared_ptr<AudioClip> loadAudioClip(const fs::path& file, std::string& error) {
    std::string ext = file.extension().string();
    if (ext == ".ogg") {
        std::error_code ec;
        // Checked here because loadVorbis() gives one message for every decoding failure, a
        // missing file included.
        if (!fs::exists(file, ec)) return fail(error, file.string(), "no such file");
        return loadVorbis(file, error);
    }
    // The comparison is case-sensitive, so ".WAV" is refused.
    if (ext != ".wav") return fail(error, file.string(), "not a sound file (expected .wav or .ogg)");
    std::vector<std::uint8_t> bytes;
    if (!readFile(file, bytes, error)) return nullptr;
    return parseWav(bytes, file.stem().string(), file.string(), error);
}

ClipLibrary::ClipLibrary(fs::path folder) : folder_(std::move(folder)) {}

std::shared_ptr<AudioClip> ClipLibrary::load(const std::string& name, std::string& error) {
    if (auto it = entries_.find(name); it != entries_.end()) {
        // Assigned on a hit of either kind: a stored success has an empty error, which clears what
        // the caller's string held.
        error = it->second.error;
        return it->second.clip;
    }
    fs::path folder = folder_.empty() ? Paths::content() / "sounds" : folder_;
    Entry entry;
    // Tested before a path is built from the name, so a refused name never reaches the disk. The
    // refusal is stored like other failures.
    if (!isAssetName(name)) {
        entry.error = folder.string() + ": \"" + name + "\" is not a sound name";
    } else {
        fs::path wav = folder / (name + ".wav");
        fs::path ogg = folder / (name + ".ogg");
        std::error_code ec;
        // The choice rests on existence alone: a WAV that fails to parse is reported, and the Ogg
        // beside it is not tried.
        if (fs::exists(wav, ec))
            entry.clip = loadAudioClip(wav, entry.error);
        else if (fs::exists(ogg, ec))
            entry.clip = loadAudioClip(ogg, entry.error);
        else
            entry.error = wav.string() + ": no such sound (nor " + name + ".ogg)";
    }
    // Copied out before the entry is moved into the map on the next line.
    error = entry.error;
    return entries_.emplace(name, std::move(entry)).first->second.clip;
}

void ClipLibrary::clear() { entries_.clear(); }

ClipLibrary& ClipLibrary::content() {
    // Never destroyed: clips may be asked for from other files' static destructors.
    static ClipLibrary* library = new ClipLibrary;
    return *library;
}

namespace {

// Scene fields of type AudioClip name a sound in content/sounds/.
const bool registered = [] {
    // Runs during static initialization, which is all the bool is for. The type name must match
    // the one toClip() passes to Assets::load().
    Assets::registerLoader("AudioClip", [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
        return ClipLibrary::content().load(name, error);
    });
    // Without this, clearing the assets would leave old clips and stored failures here, and later
    // loads would return them again.
    Assets::onClear([] { ClipLibrary::content().clear(); });
    return true;
}();

}  // namespace

}  // namespace mb
