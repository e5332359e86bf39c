/*
 * Builds small WAV files byte by byte, writes them into a temporary folder and checks what the
 * loader, the clip library and the asset registry make of them. A WavLayout describes the file,
 * wav() turns it into bytes, and the ClipFiles fixture puts those on disk for loadAudioClip or
 * ClipLibrary to read. Refused files must give no clip and a message that names the path or the
 * bad sound name. The GameSounds tests use the repository's own content folder instead, so they
 * depend on where this source file lies.
 */
#include "platform/audio/clip.h"

#include "platform/core/paths.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace mb {
namespace {

namespace fs = std::filesystem;

// WAV numbers are little-endian, so the low byte goes first: 258 (0x0102) is written as 02 01.
// put32 builds on this by writing its low half first.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
// Reads exactly four characters, so a shorter chunk name has to be padded by the caller, as in
// "fmt " with its space.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The defaults describe a valid mono file, so a test changes only the field it is about. Among the
// samples are both 16-bit extremes, and 258, whose two bytes differ and would come back as 513 if
// they were swapped.
struct WavLayout {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768, 258};
    bool oddChunkFirst = false;  // a LIST chunk of odd length (padded) before fmt
    bool dataFirst = false;
    bool withData = true;
    // Bytes dropped after the sizes have been written, so the headers still promise the full
    // length.
    std::size_t cutFromEnd = 0;
};

std::vector<std::uint8_t> wav(const WavLayout& form) {
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 0);  // patched below
    putTag(out, "WAVE");
    if (form.oddChunkFirst) {
        putTag(out, "LIST");
        // The chunk size leaves out the pad byte: 3 is declared but four bytes follow. A reader
        // that skips only 3 would look for the next tag one byte too early.
        put32(out, 3);
        for (char c : {'a', 'b', 'c', '\0'}) out.push_back(static_cast<std::uint8_t>(c));
    }
    // Samples are written as two bytes each whatever form.bits says, so the 8-bit and float cases
    // differ from a good file in their header alone.
    auto data = [&] {
        putTag(out, "data");
        put32(out, static_cast<std::uint32_t>(form.samples.size() * 2));
        for (std::int16_t s : form.samples) put16(out, static_cast<std::uint16_t>(s));
    };
    if (form.dataFirst) data();
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, form.format);
    put16(out, form.channels);
    put32(out, form.rate);
    put32(out, form.rate * form.channels * form.bits / 8);
    put16(out, static_cast<std::uint16_t>(form.channels * form.bits / 8));
    put16(out, form.bits);
    if (form.withData && !form.dataFirst) data();
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together. The default
    // layout is 12 + 24 + 20 = 56 bytes long, so 48 is stored. This has to come before the cut
    // below, or a truncated file would declare its shortened length.
    std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    out.resize(out.size() - form.cutFromEnd);
    return out;
}

class ClipFiles : public testing::Test {
protected:
    fs::path write(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        fs::path path = dir_ / file;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the path reaches the loader. Opening also empties an existing file, which lets a
        // test reuse a name.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    tests::TempFolder dir_{"clip"};
};

TEST_F(ClipFiles, ReadsMonoSamplesPastPaddedChunks) {
    WavLayout form;
    form.oddChunkFirst = true;
    std::string error;
    auto clip = loadAudioClip(write("beep.wav", wav(form)), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->samples(), form.samples);
    EXPECT_DOUBLE_EQ(clip->length(), 6.0 / 22050);
}

TEST_F(ClipFiles, StereoLengthCountsFramesNotSamples) {
    WavLayout form;
    form.channels = 2;
    form.rate = 4;
    // Eight samples in two channels make 4 frames, which last 1 second at a rate of 4. Dividing
    // the sample count by the rate would give 2.
    form.samples = {1, -1, 2, -2, 3, -3, 4, -4};
    std::string error;
    auto clip = loadAudioClip(write("two.wav", wav(form)), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 4);
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
}

TEST_F(ClipFiles, BadFilesSayWhatIsWrong) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Each case starts from a fresh valid layout, so one case's change cannot leak into the next.
    auto with = [](auto change) {
        WavLayout form;
        change(form);
        return wav(form);
    };
    // The numbers in the messages follow from the layouts. Cutting 3 of the 12 data bytes leaves
    // 9; five samples are 10 bytes, which 4-byte stereo frames do not divide. The three-channel
    // case has nine samples, three whole frames, so the channel count is its only fault.
    const std::vector<Case> cases = {
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a RIFF/WAVE file"},
        {"short", {'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
        {"truncated", with([](WavLayout& s) { s.cutFromEnd = 3; }),
         "truncated: the data chunk holds 12 bytes, the file only 9"},
        {"8-bit", with([](WavLayout& s) { s.bits = 8; }), "8-bit samples (expected 16-bit PCM)"},
        {"float", with([](WavLayout& s) { s.format = 3; s.bits = 32; }), "format 3 is not PCM"},
        {"3 channels", with([](WavLayout& s) { s.channels = 3; s.samples.resize(9); }),
         "3 channels (expected mono or stereo)"},
        {"no data", with([](WavLayout& s) { s.withData = false; }), "no data chunk"},
        {"data first", with([](WavLayout& s) { s.dataFirst = true; }), "data chunk before the fmt chunk"},
        {"half frame", with([](WavLayout& s) { s.channels = 2; s.samples.resize(5); }),
         "data chunk of 10 bytes is not a whole number of frames"},
    };
    for (const Case& c : cases) {
        fs::path file = write("bad.wav", c.bytes);
        std::string error;
        EXPECT_FALSE(loadAudioClip(file, error)) << c.what;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file's path.
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(ClipFiles, MissingAndForeignFiles) {
    std::string error;
    EXPECT_FALSE(loadAudioClip(dir_ / "gone.wav", error));
    EXPECT_EQ(error, (dir_ / "gone.wav").string() + ": no such file");
    // The bytes are a valid WAV; the .ogg extension alone makes the loader expect Vorbis.
    EXPECT_FALSE(loadAudioClip(write("fake.ogg", wav({})), error));
    EXPECT_EQ(error, (dir_ / "fake.ogg").string() + ": not an Ogg Vorbis file");
    EXPECT_FALSE(loadAudioClip(write("song.mp3", wav({})), error));
    EXPECT_NE(error.find("not a sound file"), std::string::npos) << error;
}

TEST_F(ClipFiles, LibraryLoadsByNameOnceAndRemembersFailures) {
    ClipLibrary library(dir_);
    write("beep.wav", wav({}));
    std::string error;
    auto beep = library.load("beep", error);
    ASSERT_TRUE(beep) << error;
    EXPECT_EQ(beep->name(), "beep");
    EXPECT_TRUE(error.empty());
    // The second load must return the very same clip, not an equal copy.
    EXPECT_EQ(library.load("beep", error), beep);

    EXPECT_FALSE(library.load("missing", error));
    EXPECT_EQ(error, (dir_ / "missing.wav").string() + ": no such sound (nor missing.ogg)");

    // A broken file is read once: mending it shows only after clear().
    write("broken.wav", {'n', 'o', 'p', 'e'});
    EXPECT_FALSE(library.load("broken", error));
    EXPECT_NE(error.find("not a RIFF/WAVE file"), std::string::npos) << error;
    write("broken.wav", wav({}));
    // Emptied so that the message checked next must come from the second load: a remembered
    // failure repeats its reason.
    error.clear();
    EXPECT_FALSE(library.load("broken", error));
    EXPECT_NE(error.find("not a RIFF/WAVE file"), std::string::npos) << error;
    library.clear();
    EXPECT_TRUE(library.load("broken", error)) << error;

    // A name must stay inside the library's folder, so an empty name, a parent step and a
    // subfolder are all refused, even though beep.wav exists by now.
    for (const char* name : {"", "..", "../beep", "sub/beep"}) {
        EXPECT_FALSE(library.load(name, error)) << name;
        EXPECT_NE(error.find("is not a sound name"), std::string::npos) << error;
    }
}

// This file is tests/platform/audio/clip_test.cpp.
fs::path repoContent() {
    // The four steps up go from the file to audio, platform, tests and then the repository root.
    // Moving this file to another depth means changing their number.
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

TEST(GameSounds, SceneFieldsFindThemByName) {
    fs::path saved = Paths::content();
    Paths::setContent(repoContent());
    // Drops assets cached under the previous content folder, so that the loads below look in the
    // repository's sounds.
    Assets::clearAll();
    std::string error;
    auto click = Assets::load("AudioClip", "click", error);
    ASSERT_TRUE(click) << error;
    EXPECT_EQ(click->name(), "click");
    EXPECT_NE(dynamic_cast<AudioClip*>(click.get()), nullptr);
    EXPECT_FALSE(Assets::load("AudioClip", "no_such_sound", error));
    EXPECT_EQ(error, (repoContent() / "sounds" / "no_such_sound.wav").string() +
                         ": no such sound (nor no_such_sound.ogg)");
    Assets::clearAll();
    Paths::setContent(saved);
}

// The generated sounds in content/sounds/: all there, in the format the generator promises,
// and the loops join up without a click.
TEST(GameSounds, AllLoadAndLoopsJoinUp) {
    ClipLibrary library(repoContent() / "sounds");
    struct Sound {
        const char* name;
        bool loop;
        double minLength, maxLength;
    };
    const Sound sounds[] = {
        {"click", false, 0.02, 0.2},         {"transform", false, 1.5, 3.0},
        {"rocket_launch", false, 0.5, 3.0},  {"explosion", false, 1.0, 4.0},
        {"gun_shot", false, 0.05, 0.5},      {"laser", false, 0.1, 1.0},
        {"melee_hit", false, 0.1, 1.0},      {"footstep", true, 0.3, 2.0},
        {"engine_loop", true, 0.5, 4.0},     {"heli_loop", true, 0.5, 4.0},
        {"jet_loop", true, 0.5, 4.0},        {"level_music", true, 10.0, 25.0},
        {"menu_music", true, 10.0, 25.0},    {"success", false, 0.5, 3.0},
        {"failure", false, 0.5, 3.0},        {"countdown_tick", false, 0.03, 0.3},
        {"pickup", false, 0.1, 1.0},
    };
    for (const Sound& s : sounds) {
        std::string error;
        auto clip = library.load(s.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate(), 22050) << s.name;
        EXPECT_EQ(clip->channels(), 1) << s.name;
        EXPECT_GE(clip->length(), s.minLength) << s.name;
        EXPECT_LE(clip->length(), s.maxLength) << s.name;
        if (!s.loop) continue;
        const auto& x = clip->samples();
        // Compares the jump from the last sample back to the first with the average step between
        // neighbours: with a mean step of 200, a jump of up to 600 passes. The differences are
        // computed as int, so even 32767 - (-32768) does not overflow.
        double meanStep = 0;
        for (std::size_t i = 1; i < x.size(); ++i) meanStep += std::abs(x[i] - x[i - 1]);
        meanStep /= static_cast<double>(x.size() - 1);
        EXPECT_LE(std::abs(x.front() - x.back()), 3 * meanStep) << s.name << " clicks where it loops";
    }
}

}  // namespace
}  // namespace mb
