/*
 * Reads JSON text into a tree of values held in an arena, and puts the place of a problem into
 * words. JsonDocument::parse sets up a JsonParser, whose run() moves one pointer through the text
 * in a single pass. Finished values wait in a scratch list until their array or object closes, and
 * close() then copies them to the arena, so a container's children are there before it is. Strings
 * and keys without escapes remain views of the source text, which therefore has to stay alive as
 * long as the tree. The parser reports plain failure; jsonTextProblem and describeJsonError work
 * separately from the text to produce messages.
 */
#include "platform/scene/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace mb {

JsonValue::Members JsonValue::items() const {
    if (type_ != Type::Object) return {nullptr, nullptr};
    return {m_, m_ + size_};
}

// A linear scan comparing each key in file order, so the cost grows with the size of the object.
// The pointer returned points into the arena and lasts until the document parses again or is
// destroyed.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    for (const JsonMember* m = m_; m != m_ + size_; ++m)
        if (m->key == key) return &m->value;
    return nullptr;
}

// A missing key, or a value that is no object, yields a shared null value. Lookups can therefore
// be chained: with root {"a":1}, root["b"]["c"] is null at both steps. Use find() to tell an
// absent member from one that is written as null.
const JsonValue& JsonValue::operator[](std::string_view key) const {
    static const JsonValue none{};  // clang wants the braces for a const object
    const JsonValue* v = find(key);
    return v ? *v : none;
}

// Hands out arena memory by moving an offset through the newest block. Blocks are freed whole and
// no destructors run, so what is stored here must not own anything. The callers ask for at least
// one byte; a zero request before the first block exists would reach back() on an empty list.
void* JsonDocument::allocate(size_t bytes) {
    // Rounds up to a multiple of 8 (13 becomes 16), so that the next piece starts aligned for the
    // pointers, doubles and 64-bit integers in a JsonValue.
    bytes = (bytes + 7) & ~size_t(7);
    if (used_ + bytes > capacity_) {
        // What is left of the previous block is given up, and a request above 256 KiB gets a block
        // of exactly its own size. Older blocks stay where they are, so pointers already handed
        // out remain good.
        capacity_ = std::max<size_t>(bytes, 256 * 1024);
        blocks_.push_back(std::make_unique<std::byte[]>(capacity_));
        used_ = 0;
    }
    void* p = blocks_.back().get() + used_;
    used_ += bytes;
    return p;
}

// Without recursion, so that deeply nested text cannot exhaust the stack: values wait on a
// scratch list until their array or object closes, then move to the arena in one block.
struct JsonParser {
    JsonDocument& doc;
    const char* p;
    const char* end;
    // Finished children of all the containers still open, the innermost container's last. Array
    // elements use the same type with an empty key.
    std::vector<JsonMember> scratch;
    struct Open {
        bool object;
        size_t first;          // its first element in `scratch`
        std::string_view key;  // of the member being read
    };
    std::vector<Open> open;
    // Reused for each string with escapes, so its text must be copied to the arena before the next
    // one is read.
    std::string unescaped;
    size_t maxDepth;

    void skipSpace() {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }

    // Does not look at what follows the word: in "nullx" the x is refused by run(), which accepts
    // only a comma, a closing bracket or the end of the text there.
    bool literal(const char* word, size_t n) {
        if (size_t(end - p) < n || std::memcmp(p, word, n) != 0) return false;
        p += n;
        return true;
    }

    static bool continuation(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return c >= lo && c <= hi;
    }

    // One UTF-8 sequence starting at p (a byte of 0x80 or more); well-formed sequences only.
    bool utf8() {
        auto c = (unsigned char)*p;
        size_t left = size_t(end - p);
        auto at = [&](size_t i) { return (unsigned char)p[i]; };
        size_t n;
        // Lead bytes C0 and C1 are left out because they could only begin overlong forms of ASCII.
        // In each branch the length is tested before any following byte is read.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            if (left < 2 || !continuation(at(1))) return false;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            // After E0 the second byte starts at A0, which rules out overlong forms; after ED it
            // stops at 9F, which rules out the surrogates U+D800 to U+DFFF.
            unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            if (left < 3 || !continuation(at(1), lo, hi) || !continuation(at(2))) return false;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            // After F0 the second byte starts at 90, again against overlong forms; after F4 it
            // stops at 8F, which keeps the result at or below U+10FFFF.
            unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            if (left < 4 || !continuation(at(1), lo, hi) || !continuation(at(2)) || !continuation(at(3))) return false;
        } else {
            return false;
        }
        p += n;
        return true;
    }

    // Reads four hex digits, moving p only on success.
    bool hex4(unsigned& out) {
        if (end - p < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = p[i];
            unsigned d;
            if (c >= '0' && c <= '9') d = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
            else return false;
            out = out * 16 + d;
        }
        p += 4;
        return true;
    }

    // Writes a code point as UTF-8 with six bits in each continuation byte: E9 becomes C3 A9. The
    // caller has already refused lone surrogates, and a pair gives 10FFFF at most.
    void append(unsigned cp) {
        if (cp < 0x80) {
            unescaped += char(cp);
        } else if (cp < 0x800) {
            unescaped += char(0xC0 | (cp >> 6));
            unescaped += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            unescaped += char(0xE0 | (cp >> 12));
            unescaped += char(0x80 | ((cp >> 6) & 0x3F));
            unescaped += char(0x80 | (cp & 0x3F));
        } else {
            unescaped += char(0xF0 | (cp >> 18));
            unescaped += char(0x80 | ((cp >> 12) & 0x3F));
            unescaped += char(0x80 | ((cp >> 6) & 0x3F));
            unescaped += char(0x80 | (cp & 0x3F));
        }
    }

    // A member's name and its colon; p is at the opening quote.
    bool key(std::string_view& out) {
        if (p == end || *p != '"') return false;
        ++p;
        if (!string(out)) return false;
        skipSpace();
        if (p == end || *p != ':') return false;
        ++p;
        return true;
    }

    // p is just past the opening quote.
    bool string(std::string_view& out) {
        const char* start = p;
        while (p != end) {
            auto c = (unsigned char)*p;
            if (c == '"') {
                out = {start, size_t(p - start)};
                ++p;
                return true;
            }
            if (c == '\\') break;
            // Control characters, a raw newline or tab included, are not allowed inside a JSON
            // string and have to be escaped.
            if (c < 0x20) return false;
            if (c < 0x80) ++p;
            else if (!utf8()) return false;
        }
        if (p == end) return false;
        // Escapes: rebuild the text in the arena.
        unescaped.assign(start, size_t(p - start));
        while (p != end) {
            auto c = (unsigned char)*p;
            if (c == '"') {
                ++p;
                auto* copy = static_cast<char*>(doc.allocate(unescaped.size() + 1));
                std::memcpy(copy, unescaped.data(), unescaped.size());
                out = {copy, unescaped.size()};
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const char* from = p;
                if (!utf8()) return false;
                unescaped.append(from, size_t(p - from));
                continue;
            }
            ++p;
            if (c != '\\') {
                unescaped += char(c);
                continue;
            }
            if (p == end) return false;
            char e = *p++;
            switch (e) {
                case '"': unescaped += '"'; break;
                case '\\': unescaped += '\\'; break;
                case '/': unescaped += '/'; break;
                case 'b': unescaped += '\b'; break;
                case 'f': unescaped += '\f'; break;
                case 'n': unescaped += '\n'; break;
                case 'r': unescaped += '\r'; break;
                case 't': unescaped += '\t'; break;
                case 'u': {
                    unsigned cp;
                    if (!hex4(cp)) return false;
                    // A low surrogate may only come second, and a high one must be followed at
                    // once by an escaped low one.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low;
                        if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
                        p += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        // Each half carries ten bits. For D83D DE00 that is 10000 + (3D << 10) +
                        // 200 = 1F600, all in hex.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append(cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    // Walks the JSON number grammar first and converts afterwards, so that forms from_chars or
    // strtod would take but JSON forbids, such as "1." or "inf", never reach them.
    bool number(JsonValue& v) {
        const char* start = p;
        bool negative = p != end && *p == '-';
        if (negative) ++p;
        if (p == end) return false;
        if (*p == '0') {
            // Nothing may follow a leading zero but a fraction or exponent: "01" ends here after
            // the 0, and run() then refuses the 1.
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p != end && *p >= '0' && *p <= '9') ++p;
        } else {
            return false;
        }
        bool whole = true;
        if (p != end && *p == '.') {
            whole = false;
            ++p;
            if (p == end || *p < '0' || *p > '9') return false;
            while (p != end && *p >= '0' && *p <= '9') ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            whole = false;
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (p == end || *p < '0' || *p > '9') return false;
            while (p != end && *p >= '0' && *p <= '9') ++p;
        }
        if (whole) {
            // Whole numbers too large for 64 bits become floating point, as with nlohmann.
            if (negative) {
                // Negative whole numbers become Int, the others Uint, so "-0" is the integer 0.
                // When the conversion overflows, control falls through to the double below:
                // 18446744073709551616 is one past the largest uint64_t and becomes Float.
                int64_t i;
                auto r = std::from_chars(start, p, i);
                if (r.ec == std::errc() && r.ptr == p) {
                    v.type_ = JsonValue::Type::Int;
                    v.i_ = i;
                    return true;
                }
            } else {
                uint64_t u;
                auto r = std::from_chars(start, p, u);
                if (r.ec == std::errc() && r.ptr == p) {
                    v.type_ = JsonValue::Type::Uint;
                    v.u_ = u;
                    return true;
                }
            }
        }
        double d = 0;
#ifdef __EMSCRIPTEN__
        // The browser build's library has no from_chars for doubles. The text is a checked JSON
        // number and the locale there is always "C", so strtod reads it the same way.
        std::string number(start, p);
        char* stop = nullptr;
        d = std::strtod(number.c_str(), &stop);
        if (stop != number.c_str() + number.size()) return false;
#else
        auto r = std::from_chars(start, p, d);
        if (r.ptr != p) return false;
        // Out of range: strtod's answer, which nlohmann takes (zero or a denormal for a tiny
        // number; infinity for a huge one, which it refuses: let it say so).
        if (r.ec == std::errc::result_out_of_range) d = std::strtod(std::string(start, p).c_str(), nullptr);
        else if (r.ec != std::errc()) return false;
#endif
        if (!std::isfinite(d)) return false;
        v.type_ = JsonValue::Type::Float;
        v.d_ = d;
        return true;
    }

    // Moves the elements of the innermost open array or object into the arena.
    JsonValue close() {
        Open o = open.back();
        open.pop_back();
        size_t n = scratch.size() - o.first;
        JsonValue v;
        v.size_ = uint32_t(n);
        if (o.object) {
            v.type_ = JsonValue::Type::Object;
            auto* members = static_cast<JsonMember*>(doc.allocate(n * sizeof(JsonMember)));
            size_t kept = 0;
            // Small objects look for a repeated key by scanning the members kept so far, which
            // avoids building a hash map for each; beyond 16 members the map stops the work from
            // growing with the square of the count. Both ways must give the same result:
            // {"a":1,"b":2,"a":3} keeps a=3, then b=2.
            if (n <= 16) {
                for (size_t i = 0; i < n; ++i) {
                    JsonMember& m = scratch[o.first + i];
                    size_t k = 0;
                    while (k < kept && members[k].key != m.key) ++k;
                    if (k < kept) members[k].value = m.value;
                    else new (&members[kept++]) JsonMember(m);
                }
            } else {
                std::unordered_map<std::string_view, size_t> at;
                for (size_t i = 0; i < n; ++i) {
                    JsonMember& m = scratch[o.first + i];
                    auto [it, added] = at.emplace(m.key, kept);
                    if (added) new (&members[kept++]) JsonMember(m);
                    else members[it->second].value = m.value;
                }
            }
            // The block was sized for all n members, so repeated keys leave unused room at its
            // end, and the size must be the count kept.
            v.size_ = uint32_t(kept);
            v.m_ = members;
        } else {
            v.type_ = JsonValue::Type::Array;
            auto* values = static_cast<JsonValue*>(doc.allocate(n * sizeof(JsonValue)));
            for (size_t i = 0; i < n; ++i) new (&values[i]) JsonValue(scratch[o.first + i].value);
            v.a_ = values;
        }
        // Drops only this container's children; those of the enclosing containers lie before
        // o.first and stay.
        scratch.resize(o.first);
        return v;
    }

    // The outer loop reads a value or opens a container, and the inner loop places a finished
    // value and closes whatever it ends. For [1,{"a":2}] the scratch list holds 1, then 1 and a:2;
    // the object closes, leaving 1, and is itself added as the array's second element.
    bool run(JsonValue& root) {
        // A byte-order mark is skipped, as nlohmann does.
        if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
        for (;;) {
            // Expecting a value (for an object, its key has just been read).
            skipSpace();
            if (p == end) return false;
            JsonValue v;
            char c = *p;
            if (c == '{' || c == '[') {
                // Tested before looking for the closing bracket, so an empty container counts
                // towards the depth too.
                if (open.size() >= maxDepth) return false;
                ++p;
                skipSpace();
                bool object = c == '{';
                if (p != end && *p == (object ? '}' : ']')) {
                    ++p;
                    v.type_ = object ? JsonValue::Type::Object : JsonValue::Type::Array;
                    // An empty container needs no arena memory: null with size 0 makes its begin
                    // and end equal.
                    v.a_ = nullptr;
                } else {
                    // Records where its children will start. For an object the first key is read
                    // right away, because the top of the loop expects a value.
                    open.push_back({object, scratch.size(), {}});
                    if (object && !key(open.back().key)) return false;
                    continue;
                }
            } else if (c == '"') {
                ++p;
                std::string_view s;
                if (!string(s)) return false;
                // Lengths are stored in 32 bits, so a longer string is refused rather than cut.
                if (s.size() > UINT32_MAX) return false;
                v.type_ = JsonValue::Type::String;
                v.s_ = s.data();
                v.size_ = uint32_t(s.size());
            } else if (c == 't') {
                if (!literal("true", 4)) return false;
                v.type_ = JsonValue::Type::Bool;
                v.b_ = true;
            } else if (c == 'f') {
                if (!literal("false", 5)) return false;
                v.type_ = JsonValue::Type::Bool;
                v.b_ = false;
            } else if (c == 'n') {
                // Nothing to set, as a new JsonValue is already null.
                if (!literal("null", 4)) return false;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                if (!number(v)) return false;
            } else {
                return false;
            }

            // A value is complete: place it, then close what it completes.
            for (;;) {
                if (open.empty()) {
                    root = v;
                    skipSpace();
                    // Only white space may follow the outermost value.
                    return p == end;
                }
                scratch.push_back(JsonMember{open.back().key, v});
                skipSpace();
                if (p == end) return false;
                if (*p == ',') {
                    ++p;
                    if (open.back().object) {
                        skipSpace();
                        // A key has to follow the comma, so {"a":1,} fails here. In an array the
                        // closing bracket after a comma fails at the top of the outer loop, where
                        // no value starts with it.
                        if (!key(open.back().key)) return false;
                    }
                    break;
                }
                if (*p != (open.back().object ? '}' : ']')) return false;
                ++p;
                // The closed container is now itself a finished value, and the next turn places it
                // in its parent under the key still held there.
                v = close();
            }
        }
    }
};

bool JsonDocument::parse(std::string_view text, size_t maxDepth) {
    // Parsing again frees the previous tree, so values, and strings that had escapes, taken from
    // it earlier become invalid. The counters must be reset along with the blocks, or allocate()
    // would believe it still had room.
    blocks_.clear();
    used_ = capacity_ = 0;
    root_ = JsonValue();
    JsonParser parser{*this, text.data(), text.data() + text.size(), {}, {}, {}, maxDepth};
    parser.scratch.reserve(64);
    // Parsed into a local, so that after a failure root_ stays null instead of pointing into freed
    // blocks.
    JsonValue root;
    if (!parser.run(root)) {
        blocks_.clear();
        used_ = capacity_ = 0;
        return false;
    }
    root_ = root;
    return true;
}

std::string jsonPlace(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A light scan, not a parser: it tracks strings, depth and numbers, and passes over other mistakes
// in silence. An empty result therefore does not mean that the text is valid JSON.
std::string jsonTextProblem(std::string_view text) {
    auto at = [&](size_t i, const std::string& what) { return jsonPlace(text, i) + ": " + what; };
    size_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') return at(i, "a NUL byte (a text file has none)");
        if (c == '"') {
            // Through the string: only its end and NUL bytes matter here.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\0') return at(i, "a NUL byte (a text file has none)");
                // Steps over the escaped byte so that \" does not end the string, but leaves a NUL
                // for the next turn to report.
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\0') ++i;
            }
            // The string never ends; that is a syntax error for the real parser to describe.
            if (i == text.size()) break;
        } else if (c == '[' || c == '{') {
            if (++depth > kJsonMaxDepth)
                return at(i, "nested deeper than " + std::to_string(kJsonMaxDepth) + " arrays and objects");
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not take the unsigned depth below zero, where it would
            // wrap to a huge value.
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            bool whole = true;
            auto inNumber = [](char d) { return (d >= '0' && d <= '9') || d == '+' || d == '-' || d == '.' || d == 'e' || d == 'E'; };
            while (end < text.size() && inNumber(text[end])) {
                if (text[end] == '.' || text[end] == 'e' || text[end] == 'E') whole = false;
                ++end;
            }
            std::string number(text.substr(i, end - i));
            // Whole numbers of any length are fine (beyond 64 bits they become floating point);
            // what matters is whether the number, read as a double, is finite.
            if (!whole || number.size() > 19) {
                char* stop = nullptr;
                double d = std::strtod(number.c_str(), &stop);
                // Reports only text that strtod reads to its end, such as 1e999. A malformed run
                // like 1-2 stops early and is left to the parser.
                if (stop == number.c_str() + number.size() && !std::isfinite(d))
                    return at(i, "the number " + number + " is beyond the range of a double");
            }
            // The loop's own ++i then lands on the first byte after the number.
            i = end - 1;
        }
    }
    return {};
}

std::string describeJsonError(std::string_view text, const std::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (what.rfind("[json.exception.", 0) == 0)
        if (size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    // The pointer form of dynamic_cast gives null for other kinds of exception, which then return
    // with only the prefix removed.
    if (auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        size_t colon = what.find(": ");
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        // nlohmann's byte is the 1-based position of the last character it read.
        return jsonPlace(text, parse->byte > 0 ? parse->byte - 1 : 0) + ": " + reason;
    }
    return what;
}

}  // namespace mb
