/*
 * Checks the way of a text to the screen: UTF-8 bytes become characters, a font turns them into
 * placed quads and a measured size, and a canvas fit maps canvas units to window pixels. The font
 * tests share one Font, loaded once before the first of them and deleted after the last, and they
 * are skipped when the system has no such font. Expected positions are worked out from the sizes
 * that the font itself reports, so they do not depend on exact glyph widths.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/canvas_fit.h"
#include "platform/render/font.h"

namespace mb {
namespace {

TEST(Utf8, DecodesMultiByteCharactersAndReplacesBrokenOnes) {
    EXPECT_EQ(decodeUtf8("Level 11"), U"Level 11");
    EXPECT_EQ(decodeUtf8("Loading\xE2\x80\xA6"), U"Loading\u2026");
    EXPECT_EQ(decodeUtf8("caf\xC3\xA9"), U"caf\u00E9");
    // The literal is split because a hex escape takes every hex digit after it, and b is one.
    EXPECT_EQ(decodeUtf8("a\xFF" "b"), U"a\uFFFDb");
    // Each of the two stranded bytes gives a replacement character of its own.
    EXPECT_EQ(decodeUtf8("cut\xE2\x80"), U"cut\uFFFD\uFFFD") << "a sequence cut short at the end";
}

class FontTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Returning early leaves font_ null, which is what SetUp looks at to skip each test.
        if (!std::filesystem::exists(Font::kRegularPath)) return;
        font_ = new Font;
        std::string error;
        ASSERT_TRUE(font_->load(Font::kRegularPath, error)) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        if (!font_) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }

    struct Box {
        // The box starts inside out, so the first quad replaces all four sides. Without quads it
        // stays that way, and comparisons on it mean nothing.
        float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    };
    static Box bounds(const std::vector<GlyphQuad>& quads) {
        Box b;
        for (const GlyphQuad& q : quads) {
            b.left = std::min(b.left, q.x0), b.right = std::max(b.right, q.x1);
            b.bottom = std::min(b.bottom, q.y0), b.top = std::max(b.top, q.y1);
        }
        return b;
    }

    static Font* font_;
};

Font* FontTest::font_ = nullptr;

TEST_F(FontTest, HasTheGlyphsTheTextsUse) {
    for (char32_t c : {U'A', U'z', U'0', U'?', U'\u00E9', U'\u2026', U'\u2013', U'\u201C'})
        EXPECT_TRUE(font_->hasGlyph(c)) << "U+" << std::hex << uint32_t(c);
    EXPECT_FALSE(font_->hasGlyph(U'\u4E00')) << "no CJK in the atlas";
    const auto& atlas = font_->atlas();
    ASSERT_EQ(atlas.size(), size_t(font_->atlasWidth()) * font_->atlasHeight());
    // The white point is given as fractions of the atlas, so multiplying by its size and cutting
    // off the rest gives the texel.
    int wx = int(font_->whiteU() * font_->atlasWidth()), wy = int(font_->whiteV() * font_->atlasHeight());
    EXPECT_EQ(atlas[size_t(wy) * font_->atlasWidth() + wx], 255) << "the white block for rectangles";
}

// Each alignment puts a short text against the matching sides of its rect.
TEST_F(FontTest, AlignsWithinTheRect) {
    const Rect rect{100, 200, 600, 300};
    struct Case {
        TextAlign align;
        int column, row;  // 0 left/upper, 1 centre, 2 right/lower
    };
    for (Case c : {Case{TextAlign::UpperLeft, 0, 0}, Case{TextAlign::MiddleCenter, 1, 1},
                   Case{TextAlign::LowerRight, 2, 2}, Case{TextAlign::UpperCenter, 1, 0}}) {
        std::vector<GlyphQuad> quads;
        Vec2 size = font_->layout(rect, "Level 11", 40, c.align, true, quads);
        ASSERT_EQ(quads.size(), 7u) << "one quad per visible glyph, none for the blank";
        Box b = bounds(quads);
        EXPECT_GE(b.left, rect.x);
        EXPECT_LE(b.right, rect.x + rect.width);
        EXPECT_GE(b.bottom, rect.y - 40 * 0.3f) << "descenders may dip below a lower-aligned line";
        EXPECT_LE(b.top, rect.y + rect.height);
        // What the text leaves free of the rect's width: a text 160 wide leaves 440 of 600, for
        // left gaps of 0, 220 and 440. The tolerance covers the small space between a glyph's
        // origin and its ink.
        float slack = rect.width - size.x;
        const float expectedLeftGap[3] = {0, slack / 2, slack};
        EXPECT_NEAR(b.left - rect.x, expectedLeftGap[c.column], 6);
        // The glyphs' middle sits where the middle of the line box is.
        const float expectedMiddle[3] = {rect.y + rect.height - size.y / 2, rect.centre().y, rect.y + size.y / 2};
        // y grows upwards, so the upper row has the larger value: a line box 46 high in this rect
        // has its middle at 477, 350 or 223.
        EXPECT_NEAR((b.bottom + b.top) / 2, expectedMiddle[c.row], 6);
    }
}

TEST_F(FontTest, WrapsWordsAtTheRectWidthAndBreaksAtNewlines) {
    const char* text = "Roads are blocked with stones. Remove stones from road by shooting it.";
    float lineHeight = font_->lineHeight(30);
    Vec2 oneLine = font_->measure(text, 30);
    EXPECT_NEAR(oneLine.y, lineHeight, 1e-3f);

    std::vector<GlyphQuad> quads;
    Rect narrow{0, 0, 300, 500};
    Vec2 wrapped = font_->layout(narrow, text, 30, TextAlign::UpperLeft, true, quads);
    // More than two and a half lines means at least three, with room for rounding.
    EXPECT_GT(wrapped.y, 2.5f * lineHeight);
    EXPECT_LE(wrapped.x, narrow.width);
    EXPECT_LE(bounds(quads).right, narrow.width + 1);
    // Measuring with a width has to break lines just as layout does, hence the exact comparison.
    EXPECT_EQ(font_->measure(text, 30, 300).y, wrapped.y);

    quads.clear();
    Vec2 unwrapped = font_->layout(narrow, text, 30, TextAlign::UpperLeft, false, quads);
    EXPECT_NEAR(unwrapped.y, lineHeight, 1e-3f);

    EXPECT_NEAR(font_->measure("one\ntwo\n\nfour", 30).y, 4 * lineHeight, 1e-3f) << "empty lines count";
    // A word longer than the line keeps a line of its own instead of vanishing.
    EXPECT_NEAR(font_->measure("a Supercalifragilistic b", 30, 100).y, 3 * lineHeight, 1e-3f);
}

TEST_F(FontTest, SizeScalesTheLayout) {
    Vec2 small = font_->measure("Level 11\u2026", 20);
    Vec2 big = font_->measure("Level 11\u2026", 60);
    EXPECT_NEAR(big.x, small.x * 3, 1e-2f);
    EXPECT_NEAR(big.y, small.y * 3, 1e-2f);
    EXPECT_GT(font_->measure("\u2026", 20).x, font_->measure(".", 20).x) << "the ellipsis is its own glyph";
}

TEST(CanvasScale, FollowsTheReferenceScreen) {
    struct Case {
        int w, h;
        float match, scale, width, height;
    };
    // The reference is 1920x1080; match 0 follows the width, 1 the height. Halfway the two ratios
    // blend as a geometric mean: 3840x540 has 2 and 0.5, which give 1, where a plain average would
    // give 1.25. The canvas size is the window's divided by the scale, as in 1080 / 0.5625 = 1920.
    for (Case c : {Case{1920, 1080, 0.5f, 1, 1920, 1080}, Case{1280, 720, 0.5f, 2.0f / 3, 1920, 1080},
                   Case{3840, 2160, 0.0f, 2, 1920, 1080}, Case{1080, 1080, 0.0f, 0.5625f, 1920, 1920},
                   Case{1080, 1080, 1.0f, 1, 1080, 1080}, Case{3840, 540, 0.5f, 1, 3840, 540}}) {
        CanvasFit canvas = CanvasFit::fit(c.w, c.h, c.match);
        EXPECT_NEAR(canvas.scale, c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_NEAR(canvas.size.x, c.width, 0.1f);
        EXPECT_NEAR(canvas.size.y, c.height, 0.1f);
    }
}

TEST(CanvasScale, MapsReferenceCornersToWindowCorners) {
    CanvasFit canvas = CanvasFit::fit(1280, 720);
    EXPECT_EQ(canvas.toPixels({0, 0}), Vec2(0, 720)) << "the canvas's origin is the bottom-left corner";
    EXPECT_EQ(canvas.toPixels({1920, 1080}), Vec2(1280, 0));
    // Both ratios are 2/3 here, so 540 becomes 360 up from the bottom, and 720 - 360 = 360 down
    // from the top.
    EXPECT_EQ(canvas.toPixels({960, 540}), Vec2(640, 360));
    EXPECT_EQ(canvas.fromPixels({1280, 0}), Vec2(1920, 1080));
    EXPECT_EQ(canvas.fromPixels(canvas.toPixels({123, 456})), Vec2(123, 456));
}

}  // namespace
}  // namespace mb
