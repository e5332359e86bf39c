#pragma once
// Checks a TrueType file before stb_truetype reads it. stb trusts every offset, count and index
// in the file: a damaged font makes it read past its buffer, or write past its own, or recurse
// without end. So every read stb makes for what Font::load asks of it is made here first, with
// bounds: the table directory, head, hhea, maxp, hmtx, the Unicode cmap stb chooses, the glyph
// of each asked-for character, and each glyph's outline in glyf with the parts of composite
// glyphs. A font that passes is one stb reads safely for those characters.
#include <cstdint>
#include <string>
#include <vector>

namespace mb {

struct CheckedFont {
    int fontStart = 0;            // where the font's tables start (a collection's first font)
    std::vector<int> codepoints;  // the asked-for characters the font has, in order
};

// False with the reason ("the glyph table is shorter than its index says") when stb could not
// read the font safely. `codepoints` are the characters to be baked.
bool checkFontTables(const std::vector<unsigned char>& data, const std::vector<int>& codepoints, CheckedFont& out,
                     std::string& error);

}  // namespace mb
