/*
 * Walks a TrueType file along the reads stb_truetype would make, to find damage before stb gets
 * the bytes and to learn which wanted characters the font has. The header, the tables and the
 * character map are checked in that order, since each step sets offsets the next one uses. Then
 * each character is mapped to a glyph, whose metrics and outline are followed in turn. Failure
 * travels in two ways: a read past the end sets a flag that stays set, and a broken rule leaves a
 * message and returns false.
 */
#include "platform/render/font_tables.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace mb {
namespace {

// The file read as stb reads it (big-endian numbers at byte offsets), every read checked
// against the end: a read outside gives 0 and marks the font bad. Offsets are 64-bit and
// signed, so that stb's own arithmetic, done here without wrapping, lands outside rather than
// somewhere else.
struct Bytes {
    const unsigned char* data;
    int64_t size;
    bool outside = false;

    // Compares with `size - at` after `at` is known to be within the size, so no sum can overflow:
    // with 100 bytes, 4 at offset 98 fail because only 2 are left. Since `outside` is not cleared,
    // a caller can make a run of reads and test it once.
    bool has(int64_t at, int64_t n) {
        if (at < 0 || n < 0 || at > size || n > size - at) {
            outside = true;
            return false;
        }
        return true;
    }
    uint8_t u8(int64_t at) { return has(at, 1) ? data[at] : 0; }
    uint16_t u16(int64_t at) { return has(at, 2) ? uint16_t(data[at] << 8 | data[at + 1]) : 0; }
    int16_t s16(int64_t at) { return int16_t(u16(at)); }
    uint32_t u32(int64_t at) {
        // The widening casts keep a high first byte from being shifted into an int's sign bit.
        return has(at, 4) ? uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
                                data[at + 3]
                          : 0;
    }
    // Fewer than four bytes left also marks the font bad, not just a mismatch.
    bool tag(int64_t at, const char* t) { return has(at, 4) && std::memcmp(data + at, t, 4) == 0; }
};

// At least four digits: 233 prints as U+00E9.
std::string hex(int codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(codepoint));
    return text;
}

// How many composite glyphs may be open inside one another. The check recurses once per level, so
// this also bounds its stack.
constexpr int kMaxCompositeDepth = 16;
constexpr int64_t kMaxParts = 4096;  // parts stb visits for one glyph, the parts of parts included

// The state of one check. It borrows the font's bytes, so they must outlive it, and the offsets
// below are usable only once header(), tables() and characterMap() have passed.
struct Checker {
    explicit Checker(const std::vector<unsigned char>& data) : b{data.data(), int64_t(data.size())} {}
    Bytes b;
    std::string error;
    int64_t start = 0;
    // Offsets from the start of the file, also for a font inside a collection; 0 stands for a
    // missing table.
    int64_t cmap = 0, loca = 0, head = 0, glyf = 0, hhea = 0, hmtx = 0, maxp = 0;
    // One past the last byte of tables whose contents are checked against their own end.
    int64_t glyfEnd = 0, locaEnd = 0, cmapEnd = 0;
    int numGlyphs = 0, locFormat = 0;
    // The chosen character map as a file offset, 0 while there is none.
    int64_t indexMap = 0;
    std::map<int, int64_t> checked;  // glyphs found good, with the parts stb visits drawing them

    // Returns false so that a check can set its message and leave in one statement.
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    // stb's table lookup: the first record with the tag; an offset of 0 means none.
    bool table(const char* tag, int64_t& offset, int64_t minLength, bool required) {
        int numTables = b.u16(start + 4);
        for (int i = 0; i < numTables; ++i) {
            // A 12-byte header comes before records of 16 bytes, so record 2 is at start + 44.
            int64_t record = start + 12 + 16 * int64_t(i);
            if (!b.tag(record, tag)) continue;
            offset = b.u32(record + 8);
            int64_t length = b.u32(record + 12);
            // Stops instead of looking for a second record with the tag, because stb takes the
            // first one too.
            if (offset == 0) break;
            if (!b.has(offset, length))
                return fail(std::string("the '") + tag + "' table lies past the end of the file");
            if (length < minLength) return fail(std::string("the '") + tag + "' table is too short");
            if (std::strcmp(tag, "glyf") == 0) glyfEnd = offset + length;
            if (std::strcmp(tag, "loca") == 0) locaEnd = offset + length;
            if (std::strcmp(tag, "cmap") == 0) cmapEnd = offset + length;
            return true;
        }
        offset = 0;
        return !required || fail(std::string("no '") + tag + "' table");
    }

    bool header(const std::vector<unsigned char>& data) {
        // 16 bytes cover every field read from a collection header below.
        if (data.size() < 16) return fail("too short for a font");
        // stbtt_GetFontOffsetForIndex(data, 0).
        if (b.tag(0, "ttcf")) {
            uint32_t version = b.u32(4);
            // The font count is taken as signed, so 0 and values with the top bit set are both
            // refused.
            if ((version != 0x00010000 && version != 0x00020000) || int32_t(b.u32(8)) < 1)
                return fail("not a font collection stb can read");
            start = b.u32(12);
        } else {
            start = 0;
        }
        if (b.tag(start, "OTTO")) return fail("CFF outlines are not supported (a TrueType font is needed)");
        if (b.u32(start) != 0x00010000 && !b.tag(start, "true")) return fail("not a TrueType font");
        // Checked as a whole here, so the record reads in table() stay inside the file.
        int numTables = b.u16(start + 4);
        if (!b.has(start + 12, 16 * int64_t(numTables)))
            return fail("the table directory lies past the end of the file");
        return true;
    }

    bool tables() {
        // The minimum lengths cover the fixed fields read later, such as the index format at 50 in
        // 'head' and the metric count at 34 in 'hhea'.
        if (!table("cmap", cmap, 4, true) || !table("head", head, 54, true) || !table("hhea", hhea, 36, true) ||
            !table("hmtx", hmtx, 4, true) || !table("maxp", maxp, 6, true) || !table("loca", loca, 4, true))
            return false;
        // Looked up as optional so that a font without it gets the clearer message below; false
        // here means the table was found but does not fit in the file.
        if (!table("glyf", glyf, 0, false)) return false;
        if (!glyf) return fail("no glyph outlines ('glyf' table): CFF fonts are not supported");
        numGlyphs = b.u16(maxp + 4);
        locFormat = b.u16(head + 50);
        if (locFormat > 1) return fail("unknown glyph index format " + std::to_string(locFormat));
        int unitsPerEm = b.u16(head + 18);
        if (unitsPerEm < 16 || unitsPerEm > 16384)
            return fail("units per em of " + std::to_string(unitsPerEm) + " (16 to 16384)");
        // One entry more than there are glyphs, since a glyph ends where the next entry starts:
        // 100 glyphs in the short format need 202 bytes.
        if (int64_t(numGlyphs + 1) * (locFormat ? 4 : 2) > locaEnd - loca)
            return fail("the glyph index ('loca') is shorter than the glyph count says");
        // Glyphs beyond this count reuse the last full entry, so there must be at least one.
        int longMetrics = b.u16(hhea + 34);
        if (longMetrics < 1) return fail("no horizontal metrics");
        return true;
    }

    // The Unicode character map stb settles on: the last Microsoft Unicode or Unicode record.
    bool characterMap() {
        int subtables = b.u16(cmap + 2);
        indexMap = 0;
        for (int i = 0; i < subtables; ++i) {
            int64_t record = cmap + 4 + 8 * int64_t(i);
            int platform = b.u16(record), encoding = b.u16(record + 2);
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
                indexMap = uint32_t(uint32_t(cmap) + b.u32(record + 4));
        }
        if (b.outside) return fail("the character map's list lies past the end of the file");
        if (indexMap == 0) return fail("no Unicode character map");
        int format = b.u16(indexMap);
        if (b.outside) return fail("the character map lies past the end of the file");
        if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
            return fail("character map format " + std::to_string(format) + " is not supported");
        // Its own length within the table, and its lists within its length; for 12 and 13 also so
        // that the search's index arithmetic cannot overflow.
        int64_t length = format == 12 || format == 13 ? int64_t(b.u32(indexMap + 4)) : int64_t(b.u16(indexMap + 2));
        if (indexMap + length > cmapEnd) return fail("the character map runs past its table");
        // The least room the format's lists take. Format 4 has four 2-byte lists and stores its
        // segment count doubled: a stored 20 means 10 segments and 96 bytes.
        int64_t needed = 0;
        if (format == 4)
            needed = 16 + 8 * int64_t(b.u16(indexMap + 6) >> 1);
        else if (format == 12 || format == 13)
            needed = 16 + 12 * int64_t(b.u32(indexMap + 12));
        else if (format == 6)
            needed = 10 + 2 * int64_t(b.u16(indexMap + 8));
        else
            needed = 6 + 256;
        if (b.outside || needed > length) return fail("the character map's entries run past its end");
        return true;
    }

    // stbtt_FindGlyphIndex, read for read.
    int64_t glyphOf(int cp) {
        int64_t m = indexMap;
        int format = b.u16(m);
        if (format == 0) {
            int bytes = b.u16(m + 2);
            // The first 6 bytes are the header; after it comes one glyph byte per character.
            return cp < bytes - 6 ? b.u8(m + 6 + cp) : 0;
        }
        if (format == 6) {
            uint32_t first = b.u16(m + 6), count = b.u16(m + 8);
            if (uint32_t(cp) >= first && uint32_t(cp) < first + count) return b.u16(m + 10 + (int64_t(cp) - first) * 2);
            return 0;
        }
        if (format == 4) {
            uint16_t segcount = b.u16(m + 6) >> 1;
            uint16_t searchRange = b.u16(m + 8) >> 1;
            uint16_t entrySelector = b.u16(m + 10);
            uint16_t rangeShift = b.u16(m + 12) >> 1;
            uint32_t endCount = uint32_t(m + 14);
            uint32_t search = endCount;
            // This format holds 16-bit characters only.
            if (cp > 0xffff) return 0;
            // Finds the first segment whose end is not below the character. With ends 7E, 17F and
            // FFFF and the usual search fields, U+00E9 stays in the lower part here, steps past 7E
            // in the loop and comes out as item 1. The fields come from the file, so every probe
            // is a checked read.
            if (cp >= b.u16(int64_t(search) + rangeShift * 2)) search += rangeShift * 2;
            search -= 2;
            while (entrySelector) {
                searchRange >>= 1;
                uint16_t end = b.u16(int64_t(search) + searchRange * 2);
                if (cp > end) search += searchRange * 2;
                --entrySelector;
                if (searchRange == 0) break;  // every further round reads the same and changes nothing
            }
            search += 2;
            uint16_t item = uint16_t((search - endCount) >> 1);
            uint16_t startCode = b.u16(m + 14 + segcount * 2 + 2 + 2 * item);
            uint16_t last = b.u16(int64_t(endCount) + 2 * item);
            // The character falls in a gap between segments, so the font lacks it.
            if (cp < startCode || cp > last) return 0;
            uint16_t offset = b.u16(m + 14 + segcount * 6 + 2 + 2 * item);
            // The sum wraps at 16 bits, which lets a delta act as negative: 0x41 with -29 gives
            // glyph 36.
            if (offset == 0) return uint16_t(cp + b.s16(m + 14 + segcount * 4 + 2 + 2 * item));
            // The offset counts from the place of its own entry in the offset list, hence the
            // entry's position in the sum.
            return b.u16(int64_t(offset) + (cp - startCode) * 2 + m + 14 + segcount * 6 + 2 + 2 * item);
        }
        // 12 and 13
        uint32_t groups = b.u32(m + 12);
        // The count fits an int32_t: characterMap() required 12 bytes per group within a 32-bit
        // length, which leaves fewer than 358 million groups.
        int32_t low = 0, high = int32_t(groups);
        while (low < high) {
            int32_t mid = low + ((high - low) >> 1);
            uint32_t startChar = b.u32(m + 16 + int64_t(mid) * 12);
            uint32_t endChar = b.u32(m + 16 + int64_t(mid) * 12 + 4);
            if (uint32_t(cp) < startChar) {
                high = mid;
            } else if (uint32_t(cp) > endChar) {
                low = mid + 1;
            } else {
                // In format 12 the glyphs run on through the group: one from 0x41 starting at
                // glyph 36 maps 0x43 to 38. In format 13 the whole group shares one glyph.
                uint32_t startGlyph = b.u32(m + 16 + int64_t(mid) * 12 + 8);
                // stb returns this as an int: large values turn negative there.
                return format == 12 ? int32_t(startGlyph + uint32_t(cp) - startChar) : int32_t(startGlyph);
            }
            if (b.outside) return 0;
        }
        return 0;
    }

    // stbtt_GetGlyphHMetrics's reads.
    bool metrics(int g) {
        int longMetrics = b.u16(hhea + 34);
        // The values are dropped; the reads matter only for the flag they may set. Later glyphs
        // share the last advance and have just a bearing in a 2-byte list behind the full entries:
        // with 3 full entries, glyph 5 reads at 8 and 16.
        if (g < longMetrics) {
            b.s16(hmtx + 4 * int64_t(g));
            b.s16(hmtx + 4 * int64_t(g) + 2);
        } else {
            b.s16(hmtx + 4 * (int64_t(longMetrics) - 1));
            b.s16(hmtx + 4 * int64_t(longMetrics) + 2 * (int64_t(g) - longMetrics));
        }
        return !b.outside || fail("the metrics of glyph " + std::to_string(g) + " lie past the end of the file");
    }

    // Where a glyph's outline starts and ends (stbtt__GetGlyfOffset); false for an empty glyph.
    bool outline(int g, int64_t& from, int64_t& to) {
        // An index past the count is treated as an empty glyph; a composite's part can get here
        // with one.
        if (g >= numGlyphs) return false;
        if (locFormat == 0) {
            // The short format stores half the offset: 50 means byte 100.
            from = glyf + int64_t(b.u16(loca + int64_t(g) * 2)) * 2;
            to = glyf + int64_t(b.u16(loca + int64_t(g) * 2 + 2)) * 2;
        } else {
            from = glyf + int64_t(b.u32(loca + int64_t(g) * 4));
            to = glyf + int64_t(b.u32(loca + int64_t(g) * 4 + 4));
        }
        return from != to;
    }

    // The outline of glyph g as stbtt__GetGlyphShapeTT reads it, with its parts. `parents` are
    // the composite glyphs being read around it.
    bool glyph(int g, std::vector<int>& parents) {
        // Glyphs already passed are not walked again, whether reached from another character or as
        // a part.
        if (checked.count(g)) return true;
        const std::string name = "glyph " + std::to_string(g);
        int64_t from = 0, to = 0;
        if (!outline(g, from, to)) {
            checked[g] = 0;
            return true;
        }
        if (from > to || to > glyfEnd) return fail(name + " lies outside the glyph table");
        // The contour count and the four box sides take 10 bytes.
        if (to - from < 10) return fail(name + " is too short");
        // Positive means a simple outline, negative a composite. With 0 nothing more is read and
        // the glyph passes.
        int contours = b.s16(from);
        if (b.s16(from + 2) > b.s16(from + 6) || b.s16(from + 4) > b.s16(from + 8))
            return fail(name + " has an inside-out box");
        Bytes in{b.data, to, false};  // reads of this glyph stay within it
        if (contours > 0) {
            int64_t ends = from + 10;
            int previous = -1;
            for (int c = 0; c < contours; ++c) {
                int end = in.u16(ends + 2 * c);
                // Each contour's last point must come after the one before. Starting from -1
                // allows a first contour that ends at point 0, and 16-bit ends keep the point
                // count to 65536 at most.
                if (end <= previous) return fail(name + " has contours out of order");
                previous = end;
            }
            int n = previous + 1;
            int64_t p = ends + 2 * int64_t(contours);
            int instructions = in.u16(p);
            p += 2 + instructions;
            std::vector<uint8_t> flags(static_cast<size_t>(n));
            uint8_t flag = 0, repeat = 0;
            for (int i = 0; i < n; ++i) {
                if (repeat == 0) {
                    flag = in.u8(p++);
                    // Flags are run-length coded: with bit 8 set the next byte says how many
                    // further points share the flag, so 09 03 covers four points.
                    if (flag & 8) repeat = in.u8(p++);
                } else {
                    --repeat;
                }
                flags[size_t(i)] = flag;
            }
            for (int axis = 0; axis < 2; ++axis) {
                // All x values come before all y values. A short one takes one byte, one marked as
                // the same takes none, any other takes two; only the position matters here, not
                // the values.
                uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
                for (int i = 0; i < n; ++i) {
                    if (flags[size_t(i)] & shortBit)
                        in.u8(p++);
                    else if (!(flags[size_t(i)] & sameBit))
                        in.u16((p += 2) - 2);
                }
            }
            // One test is enough for all the reads above: outside reads give 0 and the loops are
            // bounded by the point count.
            if (in.outside) return fail(name + "'s points run past its end");
            // The vertices stb makes, counted against the room it makes for them.
            const int64_t room = int64_t(n) + 2 * contours;
            // Three on-curve points in one contour make a move, two lines and a closing line: 4
            // vertices, with room for 5.
            int64_t made = 0;
            int nextMove = 0, contour = 0;
            bool wasOff = false, startOff = false;
            // When the contour starts and ends off the curve, closing takes a curve to the implied
            // point between them and another to the start.
            auto close = [&] { made += startOff && wasOff ? 2 : 1; };
            for (int i = 0; i < n; ++i) {
                bool off = !(flags[size_t(i)] & 1);
                if (nextMove == i) {
                    if (i != 0) close();
                    startOff = off;
                    if (startOff) {
                        if (i + 1 >= n) return fail(name + " ends on a contour of one off-curve point");
                        // The on-curve point after an off-curve start becomes the starting point,
                        // so it is used up here.
                        if (flags[size_t(i) + 1] & 1) ++i;
                    }
                    ++made;
                    wasOff = false;
                    if (contour >= contours) return fail(name + " has more contours than it says");
                    nextMove = 1 + in.u16(ends + 2 * contour);
                    ++contour;
                } else if (off) {
                    // Two off-curve points in a row imply an on-curve point halfway, which ends a
                    // curve there.
                    if (wasOff) ++made;
                    wasOff = true;
                } else {
                    ++made;
                    wasOff = false;
                }
                if (made > room) return fail(name + " has more vertices than points");
            }
            // The loop closes a contour when the next one starts, so the last is closed here.
            close();
            if (made > room) return fail(name + " has more vertices than points");
        } else if (contours < 0) {
            if (int(parents.size()) >= kMaxCompositeDepth) return fail(name + ": composite glyphs nested too deep");
            // Popped again only on success; a failure ends the whole check, so the list is not
            // used afterwards.
            parents.push_back(g);
            int64_t p = from + 10, parts = 0;
            for (bool more = true; more;) {
                uint16_t flags = in.u16(p);
                uint16_t part = in.u16(p + 2);
                p += 4;
                if (!(flags & 2)) return fail(name + ": parts placed by matching points are not supported");
                p += (flags & 1) ? 4 : 2;
                // Bit 3 is one scale, bit 6 separate x and y scales, bit 7 a 2×2 matrix, each
                // number 2 bytes. Flags of 0x23 have none of them: the part takes 8 bytes, and
                // another one follows.
                if (flags & (1 << 3))
                    p += 2;
                else if (flags & (1 << 6))
                    p += 4;
                else if (flags & (1 << 7))
                    p += 8;
                // The offsets and scales were stepped over without being read, so the end position
                // needs its own test.
                if (in.outside || !in.has(from, p - from)) return fail(name + "'s parts run past its end");
                more = flags & (1 << 5);
                // A glyph enters `checked` only when finished, so a loop among open composites has
                // to be caught here, before the recursion goes round it.
                for (int up : parents)
                    if (up == part) return fail(name + " contains itself");
                if (!glyph(part, parents)) return false;
                // stb draws every part afresh, so shared parts count each time they are used.
                parts += 1 + checked[part];
                if (parts > kMaxParts) return fail(name + " has too many parts");
            }
            parents.pop_back();
            checked[g] = parts;
            return true;
        }
        checked[g] = 0;
        return true;
    }
};

}  // namespace

bool checkFontTables(const std::vector<unsigned char>& data, const std::vector<int>& codepoints, CheckedFont& out,
                     std::string& error) {
    Checker c(data);
    // The order matters: tables() needs the font's start, and characterMap() needs the offset and
    // end of 'cmap'.
    if (!c.header(data) || !c.tables() || !c.characterMap()) {
        error = c.error;
        return false;
    }
    out = CheckedFont{};
    out.fontStart = int(c.start);
    for (int cp : codepoints) {
        int64_t g = c.glyphOf(cp);
        if (c.b.outside) {
            error = "the character map entry of " + hex(cp) + " lies past the end of the file";
            return false;
        }
        // Glyph 0 means the font lacks the character. It is left out of the list without an error,
        // so a sound font may return an empty list.
        if (g == 0) continue;
        // A negative index can come from a format 12 or 13 map, whose 32-bit glyph numbers are
        // converted to signed.
        if (g < 0 || g >= c.numGlyphs) {
            error = hex(cp) + " maps to glyph " + std::to_string(g) + " of " + std::to_string(c.numGlyphs);
            return false;
        }
        // The list of open composites starts empty for each character, while the glyphs found good
        // carry over.
        std::vector<int> parents;
        if (!c.metrics(int(g)) || !c.glyph(int(g), parents)) {
            error = c.error + " (" + hex(cp) + ")";
            return false;
        }
        out.codepoints.push_back(cp);
    }
    return true;
}

}  // namespace mb
