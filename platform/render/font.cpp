/*
 * Bakes a font's characters into a coverage atlas and places text as quads that point into it.
 * Loading checks the tables, packs the glyphs and stores their boxes and advances per em, so one
 * bake serves every font size. Measuring and layout share one path: the text is decoded to code
 * points, broken into lines in ems, and scaled by the font size only at the end. A load has to
 * succeed first, because both look their glyphs up in the map it fills.
 */
#include "platform/render/font.h"

// libstb.so carries the implementation: only the declarations are included here.
#include <stb_truetype.h>

#include "platform/base/whole_file.h"
#include "platform/core/paths.h"
#include "platform/render/font_tables.h"

namespace mb {

// The lead byte gives the number of continuation bytes, and each of those adds six bits. For C3
// A9, `extra` is 1, the lead keeps 0xC3 & 0x1F = 3, and 3 << 6 | 0x29 gives U+00E9.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one
        // replacement character and one byte.
        if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD and then "A".
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

namespace {

// Both ends are included.
struct CodeRange {
    char32_t first, last;
};

// What the game's texts use: English, the accented letters of European languages, typographic
// punctuation ("…", "–", "“”") and a few symbols for buttons and markers.
constexpr CodeRange kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0x17F},    {0x2010, 0x2027}, {0x2030, 0x203A}, {0x20AC, 0x20AC},
    {0x2122, 0x2122}, {0x2190, 0x2195}, {0x25A0, 0x25A1}, {0x25B2, 0x25BC}, {0x25CF, 0x25CF},
    {0x2605, 0x2606}, {0x2713, 0x2717}, {0xFFFD, 0xFFFD},
};

constexpr int kWhiteBlock = 8;  // rows kept at the bottom of the atlas for plain rectangles

}  // namespace

std::filesystem::path Font::fileOf(FontStyle style) {
    std::filesystem::path system = style == FontStyle::Bold ? kBoldPath : kRegularPath;
    std::filesystem::path own = Paths::content() / "fonts" / system.filename();
    // With an error code `exists` does not throw; a folder that cannot be examined counts as
    // having no font.
    std::error_code ec;
    return std::filesystem::exists(own, ec) ? own : system;
}

bool Font::load(const std::filesystem::path& file, std::string& error, float bakeSize) {
    std::vector<unsigned char> data;
    if (!readWholeFile(file, data)) {
        error = file.string() + ": cannot open the font file";
        return false;
    }
    return load(std::move(data), file.string(), error, bakeSize);
}

bool Font::load(std::vector<unsigned char> data, const std::string& name, std::string& error, float bakeSize) {
    std::vector<int> wanted;
    for (const CodeRange& r : kRanges)
        for (char32_t c = r.first; c <= r.last; ++c) wanted.push_back(static_cast<int>(c));
    // stb reads whatever offsets the file holds: the tables are checked first.
    CheckedFont checked;
    std::string damage;
    if (!checkFontTables(data, wanted, checked, damage)) {
        error = name + ": a damaged or unusable font: " + damage;
        return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), checked.fontStart)) {
        error = name + ": not a TrueType font";
        return false;
    }
    // Only the wanted characters that the font has. `packed` below runs parallel to this list,
    // index for index.
    std::vector<int>& codepoints = checked.codepoints;
    if (codepoints.empty()) {
        error = name + ": the font has none of the characters the game shows";
        return false;
    }
    std::vector<stbtt_packedchar> packed(codepoints.size());

    // Start small and grow: a bigger atlas costs upload time at start-up.
    for (int height : {1024, 2048, 4096}) {
        atlasWidth_ = 1024;
        atlasHeight_ = height;
        // Each attempt starts from a cleared atlas, since a failed one may have drawn some glyphs
        // already.
        atlas_.assign(size_t(atlasWidth_) * atlasHeight_, 0);
        stbtt_pack_context pack;
        // Two texels of padding: the atlas is mipmapped, and neighbours must not bleed in.
        if (!stbtt_PackBegin(&pack, atlas_.data(), atlasWidth_, atlasHeight_ - kWhiteBlock, atlasWidth_, 2,
                             nullptr)) {
            error = name + ": cannot start packing the font atlas";
            return false;
        }
        stbtt_pack_range range{};
        // The macro makes the size mean pixels to the em rather than ascent to descent. The
        // divisions by `bakeSize` and the em scale of the vertical metrics below rely on that.
        range.font_size = STBTT_POINT_SIZE(bakeSize);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        int fitted = stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1);  // font 0, as checked
        stbtt_PackEnd(&pack);
        if (fitted) break;
        if (height == 4096) {
            error = name + ": the glyphs do not fit in a 1024×4096 atlas";
            return false;
        }
    }

    // The packer was given a height without these rows, so no glyph can lie under the block.
    for (int y = atlasHeight_ - kWhiteBlock; y < atlasHeight_; ++y)
        for (int x = 0; x < kWhiteBlock; ++x) atlas_[size_t(y) * atlasWidth_ + x] = 255;
    // The middle of the block has four full texels on each side, so filtering does not pick up
    // empty ones. In a 1024×1024 atlas this is (4/1024, 1020/1024).
    whiteU_ = (kWhiteBlock * 0.5f) / atlasWidth_;
    whiteV_ = (atlasHeight_ - kWhiteBlock * 0.5f) / atlasHeight_;

    glyphs_.clear();
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        // Pixels at bake size become ems: an advance of 24 baked at 48 is stored as 0.5.
        g.advance = p.xadvance / bakeSize;
        g.left = p.xoff / bakeSize;
        g.top = p.yoff / bakeSize;
        g.right = p.xoff2 / bakeSize;
        g.bottom = p.yoff2 / bakeSize;
        g.u0 = float(p.x0) / atlasWidth_;
        g.v0 = float(p.y0) / atlasHeight_;
        g.u1 = float(p.x1) / atlasWidth_;
        g.v1 = float(p.y1) / atlasHeight_;
        glyphs_[static_cast<char32_t>(codepoints[i])] = g;
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    float perEm = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ascent_ = ascent * perEm;
    // The descent is negative below the baseline, so subtracting it adds its depth: 1900, -500 and
    // a gap of 0 at 2048 units per em give about 1.17.
    lineHeight_ = (ascent - descent + lineGap) * perEm;
    return true;
}

const Font::Glyph& Font::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    // Used when the font lacks even "?": half an em of advance and an empty box, so layout moves
    // on without drawing.
    static const Glyph none{0.5f, 0, 0, 0, 0, 0, 0, 0, 0};
    auto fallback = glyphs_.find(U'?');
    return fallback != glyphs_.end() ? fallback->second : none;
}

void Font::breakLines(const std::u32string& text, float wrapWidthEm, std::vector<Line>& lines) const {
    size_t paragraph = 0;
    // With `<=` an empty text still gives one empty line, and a text ending in "\n" gets an empty
    // last line.
    while (paragraph <= text.size()) {
        size_t paragraphEnd = text.find(U'\n', paragraph);
        if (paragraphEnd == std::u32string::npos) paragraphEnd = text.size();
        // The end and width at the last word are kept apart from the running width, so a break can
        // drop the blanks after that word.
        size_t lineBegin = paragraph, lastWordEnd = paragraph;
        float width = 0, widthAtLastWord = 0;
        bool lineHasWord = false;
        size_t i = paragraph;
        while (i < paragraphEnd) {
            if (text[i] == U' ') {
                width += glyph(text[i++]).advance;
                continue;
            }
            size_t j = i;
            float wordWidth = 0;
            while (j < paragraphEnd && text[j] != U' ') wordWidth += glyph(text[j++]).advance;
            // A word that does not fit starts the next line; the blanks before it vanish. A word
            // wider than the whole line stays on a line of its own.
            if (wrapWidthEm > 0 && lineHasWord && width + wordWidth > wrapWidthEm) {
                // With half-em characters and a limit of 1.5, "aa bb" breaks here: 1.5 with the
                // blank plus 1 is too wide, so the line ends after "aa" with width 1.
                lines.push_back({lineBegin, lastWordEnd, widthAtLastWord});
                lineBegin = i;
                width = 0;
            }
            width += wordWidth;
            lastWordEnd = j;
            widthAtLastWord = width;
            lineHasWord = true;
            i = j;
        }
        // Trailing blanks take no room when aligning.
        lines.push_back({lineBegin, lineHasWord ? lastWordEnd : paragraphEnd, lineHasWord ? widthAtLastWord : width});
        paragraph = paragraphEnd + 1;
    }
}

Vec2 Font::measure(std::string_view utf8, float fontSize, float wrapWidth) const {
    std::u32string text = decodeUtf8(utf8);
    std::vector<Line> lines;
    // Advances are per em, so the limit is turned into ems as well; 0 switches wrapping off.
    breakLines(text, wrapWidth > 0 ? wrapWidth / fontSize : 0, lines);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    return {widest * fontSize, lines.size() * lineHeight(fontSize)};
}

Vec2 Font::layout(const Rect& rect, std::string_view utf8, float fontSize, TextAlign align, bool wrap,
                  std::vector<GlyphQuad>& quads) const {
    // Leaves before the division by the font size below. `quads` is only appended to, so one list
    // can collect several texts.
    if (fontSize <= 0) return {};
    std::u32string text = decodeUtf8(utf8);
    std::vector<Line> lines;
    breakLines(text, wrap && rect.width > 0 ? rect.width / fontSize : 0, lines);

    int a = static_cast<int>(align);
    // Relies on the order of the enum: MiddleRight is 5, giving column 2 and row 1.
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float blockHeight = lines.size() * lineHeight(fontSize);
    // The top edge of the block, y up. A block 40 high in a rect from 0 to 100 starts at 100, 70
    // or 40 for upper, middle and lower.
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = rect.y + blockHeight;

    float widest = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float lineWidth = line.width * fontSize;
        widest = std::max(widest, lineWidth);
        float x = rect.x;
        // A line wider than the rect makes the difference negative, so it sticks out equally on
        // both sides.
        if (column == 1) x = rect.x + (rect.width - lineWidth) * 0.5f;
        if (column == 2) x = rect.x + rect.width - lineWidth;
        float baseline = top - ascent(fontSize) - n * lineHeight(fontSize);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = glyph(text[i]);
            // Blanks have an empty box: they move x on but add no quad.
            if (g.right > g.left) {
                quads.push_back({x + g.left * fontSize, baseline - g.bottom * fontSize, x + g.right * fontSize,
                                 baseline - g.top * fontSize, g.u0, g.v0, g.u1, g.v1});
            }
            x += g.advance * fontSize;
        }
    }
    return {widest, blockHeight};
}

}  // namespace mb
