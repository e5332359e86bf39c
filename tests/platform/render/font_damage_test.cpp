// A damaged font file is an error that says what is wrong, never a crash: copies of the
// system's font with one kind of damage each, then with random damage, all loaded under the
// sanitizers in the sanitizer build.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/render/font.h"

namespace mb {
namespace {

using Bytes = std::vector<unsigned char>;

// Folds n bytes together with the first as the highest, the big-endian order of TrueType files:
// the bytes 01 02 give 258. The caller keeps at + n within d and n at most 4.
uint32_t get(const Bytes& d, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | d[at + size_t(i)];
    return v;
}
// The reverse of get, filled from the last byte back: 0x1234 over two bytes writes 0x34, then 0x12
// before it. Bits beyond n bytes are dropped.
void put(Bytes& d, size_t at, int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i, v >>= 8) d[at + size_t(i)] = uint8_t(v);
}

// The directory record of a table (0 when the font has none).
size_t record(const Bytes& d, const char* tag) {
    // The 16-byte records follow a 12-byte header, so the third lies at 12 + 16 * 2 = 44 and 0 is
    // never a real record. Tags have no terminator, hence memcmp.
    for (size_t i = 0, n = get(d, 4, 2); i < n; ++i)
        if (std::memcmp(&d[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    return 0;
}
// A record holds tag, checksum, offset and length, four bytes each. The table has to exist: a 0
// from record would make this read the file's header instead.
size_t tableAt(const Bytes& d, const char* tag) { return get(d, record(d, tag) + 8, 4); }

// Calls `f(glyphStart)` for every glyph with an outline.
void forEachGlyph(Bytes& d, const std::function<void(size_t)>& f) {
    size_t loca = tableAt(d, "loca"), glyf = tableAt(d, "glyf");
    bool wide = get(d, tableAt(d, "head") + 50, 2) == 1;
    size_t glyphs = get(d, tableAt(d, "maxp") + 4, 2);
    for (size_t g = 0; g < glyphs; ++g) {
        // The short form stores half the offset in two bytes, so a stored 50 means byte 100; the
        // long form stores it whole in four. A glyph ends where the next begins, and equal offsets
        // mean it has no outline.
        size_t from = wide ? get(d, loca + 4 * g, 4) : 2 * get(d, loca + 2 * g, 2);
        size_t to = wide ? get(d, loca + 4 * g + 4, 4) : 2 * get(d, loca + 2 * g + 2, 2);
        if (to > from) f(glyf + from);
    }
}

class DamagedFont : public testing::Test {
protected:
    // A skip here keeps the test body from running, so the tests can count on good_ holding the
    // font. They damage copies and leave good_ as it is.
    void SetUp() override {
        std::ifstream in(Font::kRegularPath, std::ios::binary);
        if (!in) GTEST_SKIP() << Font::kRegularPath << " is missing (the package fonts-dejavu-core)";
        good_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Small glyphs: the damage is in the tables, and a small bake keeps the sanitizer build quick.
    static bool load(const Bytes& data, std::string& error) {
        Font font;
        return font.load(data, "damaged.ttf", error, 12);
    }
    Bytes good_;
};

TEST_F(DamagedFont, EachKindOfDamageIsNamed) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [](Bytes& d) { d.clear(); }, "too short for a font"},
        {"cut in the header", [](Bytes& d) { d.resize(10); }, "too short for a font"},
        {"cut in the table directory", [](Bytes& d) { d.resize(12 + 16 * 3); },
         "the table directory lies past the end"},
        {"cut in half", [](Bytes& d) { d.resize(d.size() / 2); }, "lies past the end of the file"},
        {"a table beyond the end", [](Bytes& d) { put(d, record(d, "glyf") + 8, 4, uint32_t(d.size() + 100)); },
         "the 'glyf' table lies past the end of the file"},
        {"a table longer than the file", [](Bytes& d) { put(d, record(d, "loca") + 12, 4, 0x7FFFFFFF); },
         "the 'loca' table lies past the end of the file"},
        {"no glyph outlines", [](Bytes& d) { std::memcpy(&d[record(d, "glyf")], "gly_", 4); }, "no glyph outlines"},
        {"CFF outlines", [](Bytes& d) { std::memcpy(&d[0], "OTTO", 4); }, "CFF outlines are not supported"},
        {"not a font at all", [](Bytes& d) { std::memcpy(&d[0], "PK\x03\x04", 4); }, "not a TrueType font"},
        {"zero units per em", [](Bytes& d) { put(d, tableAt(d, "head") + 18, 2, 0); }, "units per em of 0"},
        {"no horizontal metrics", [](Bytes& d) { put(d, tableAt(d, "hhea") + 34, 2, 0); }, "no horizontal metrics"},
        {"fewer glyphs than the characters use", [](Bytes& d) { put(d, tableAt(d, "maxp") + 4, 2, 10); },
         "maps to glyph"},
        {"a character map beyond the end",
         [](Bytes& d) {
             size_t cmap = tableAt(d, "cmap");
             // Every subtable's offset is moved, so it does not matter which subtable the loader
             // picks.
             for (size_t i = 0, n = get(d, cmap + 2, 2); i < n; ++i) put(d, cmap + 4 + 8 * i + 4, 4, 0x7FFFFFF0);
         },
         "the character map lies past the end of the file"},
        {"a character map of too many entries",
         [](Bytes& d) {
             size_t cmap = tableAt(d, "cmap");
             for (size_t i = 0, n = get(d, cmap + 2, 2); i < n; ++i) {
                 size_t sub = cmap + get(d, cmap + 4 + 8 * i + 4, 4);
                 // This field holds twice the number of segments, so 0xFFFE claims 32767 of them.
                 if (get(d, sub, 2) == 4) put(d, sub + 6, 2, 0xFFFE);                      // segments
                 // Ten more groups of 12 bytes each claim 120 bytes too many.
                 if (get(d, sub, 2) == 12) put(d, sub + 12, 4, get(d, sub + 12, 4) + 10);  // groups
             }
         },
         "the character map's entries run past its end"},
        {"glyph indexes beyond the glyph table",
         [](Bytes& d) {
             size_t loca = tableAt(d, "loca");
             bool wide = get(d, tableAt(d, "head") + 50, 2) == 1;
             // Within this range the entries still rise, so their place is wrong rather than their
             // order. In the short form glyph 30 gets 0xFE1E, which stands for byte 130108.
             for (size_t g = 30; g < 300; ++g)
                 put(d, loca + (wide ? 4 : 2) * g, wide ? 4 : 2, uint32_t(wide ? 0x7FFF0000 + 4 * g : 0xFE00 + g));
         },
         "lies outside the glyph table"},
        {"points beyond their glyph",
         [](Bytes& d) {
             forEachGlyph(d, [&](size_t g) {
                 int contours = int16_t(get(d, g, 2));
                 // The length follows the 10-byte header and a two-byte end point per contour, so
                 // at byte 16 for three contours. Claiming 65535 bytes pushes the points behind it
                 // out of the glyph. Composite glyphs have a negative count and are left alone.
                 if (contours > 0) put(d, g + 10 + 2 * size_t(contours), 2, 0xFFFF);  // instructions' length
             });
         },
         "points run past its end"},
        {"contours out of order",
         [](Bytes& d) {
             forEachGlyph(d, [&](size_t g) {
                 // The first contour now ends at point 65535, after the second. A glyph with one
                 // contour has no order to break.
                 if (int16_t(get(d, g, 2)) > 1) put(d, g + 10, 2, 0xFFFF);
             });
         },
         "has contours out of order"},
        {"composite glyphs containing themselves",
         [](Bytes& d) {
             size_t loca = tableAt(d, "loca"), glyf = tableAt(d, "glyf");
             bool wide = get(d, tableAt(d, "head") + 50, 2) == 1;
             for (size_t g = 0, n = get(d, tableAt(d, "maxp") + 4, 2); g < n; ++g) {
                 size_t from = glyf + (wide ? get(d, loca + 4 * g, 4) : 2 * get(d, loca + 2 * g, 2));
                 // A negative count marks a composite glyph. Its first part starts at byte 10 with
                 // two bytes of flags, which puts the part's glyph number at 12.
                 if (int16_t(get(d, from, 2)) < 0) put(d, from + 12, 2, uint32_t(g));  // the first part's glyph
             }
         },
         "contains itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good_;
        c.damage(bad);
        std::string error;
        EXPECT_FALSE(load(bad, error));
        EXPECT_EQ(error.rfind("damaged.ttf: a damaged or unusable font: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The undamaged bytes must load the same way, or the refusals above would prove nothing.
    std::string error;
    EXPECT_TRUE(load(good_, error)) << error;
}

// Damage anywhere: a load works or says what is wrong.
TEST_F(DamagedFont, RandomDamageLoadsOrIsRefused) {
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(13);
    int refused = 0;
    const int copies = 60;
    for (int copy = 0; copy < copies; ++copy) {
        Bytes bad = good_;
        // Most of the damage near the front, where the tables and the first glyphs are.
        for (int hit = 0; hit < 6; ++hit) {
            size_t at = random() % 2 ? random() % 4096 : random() % bad.size();
            bad[at] = uint8_t(random());
        }
        std::string error;
        if (!load(bad, error)) {
            ++refused;
            EXPECT_EQ(error.rfind("damaged.ttf: ", 0), 0u) << error;
        }
    }
    // Without this a loader that accepted everything would pass.
    EXPECT_GT(refused, 0);
}

TEST_F(DamagedFont, AMissingFileIsNamed) {
    Font font;
    std::string error;
    EXPECT_FALSE(font.load("/nonexistent/font.ttf", error));
    EXPECT_EQ(error, "/nonexistent/font.ttf: cannot open the font file");
}

}  // namespace
}  // namespace mb
