#pragma once
// A TrueType font baked once into a coverage atlas, and text laid out into glyph quads.
// Positions are in canvas units (y up); the renderer turns the quads into vertices.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/rect.h"

namespace mb {

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

enum class FontStyle { Normal, Bold };

struct GlyphQuad {
    float x0, y0, x1, y1;  // bottom-left and top-right corner in canvas units
    float u0, v0, u1, v1;  // atlas coordinates of the top-left and bottom-right texel corners
};

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

class Font {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The style's font file: content/fonts/ under the name above (a build copies Debian's file
    // there, the installed game links it there, the browser build packs it there), else Debian's
    // own file (a content folder of tests or tools, which has no fonts/).
    static std::filesystem::path fileOf(FontStyle style);

    // Bakes Latin, Latin-1, Latin Extended-A, general punctuation ("…", dashes, quotes) and a
    // few symbols at `bakeSize` pixels to the em.
    // A missing, damaged or unusable font file is an error naming the file and what is wrong.
    bool load(const std::filesystem::path& file, std::string& error, float bakeSize = 48);
    // The same from the file's bytes; `name` names it in errors.
    bool load(std::vector<unsigned char> data, const std::string& name, std::string& error, float bakeSize = 48);

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    // One byte of coverage a texel, rows from the top.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // The centre of a block of full coverage, for drawing plain rectangles with the font's texture.
    float whiteU() const { return whiteU_; }
    float whiteV() const { return whiteV_; }

    bool hasGlyph(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
    // Distance between two baselines, and from the top of a line to its baseline.
    float lineHeight(float fontSize) const { return lineHeight_ * fontSize; }
    float ascent(float fontSize) const { return ascent_ * fontSize; }

    // Lays the text out in `rect`: words wrap at the rect's width when `wrap` is set, "\n"
    // breaks a line, lines that do not fit still show (text overflows rather than vanishing).
    // Returns the size the laid-out text takes.
    Vec2 layout(const Rect& rect, std::string_view utf8, float fontSize, TextAlign align, bool wrap,
                std::vector<GlyphQuad>& quads) const;
    // The size the text would take; a wrapWidth of 0 or less never wraps.
    Vec2 measure(std::string_view utf8, float fontSize, float wrapWidth = 0) const;

private:
    struct Glyph {
        float advance;                 // per em
        float left, top, right, bottom;  // box around the baseline origin, per em, y down
        float u0, v0, u1, v1;
    };
    struct Line {
        size_t begin, end;
        float width;  // per em
    };
    const Glyph& glyph(char32_t c) const;
    void breakLines(const std::u32string& text, float wrapWidthEm, std::vector<Line>& lines) const;

    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    float lineHeight_ = 1.2f, ascent_ = 0.9f;
    float whiteU_ = 0, whiteV_ = 0;
};

}  // namespace mb
