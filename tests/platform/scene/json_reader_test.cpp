// The scene reader must take exactly the JSON nlohmann takes and read it the same way: a file
// nlohmann refuses is reported with nlohmann's message, so any disagreement would either load a
// file that other tools refuse or refuse one without a message.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/json_reader.h"

namespace mb {
namespace {

using Ordered = nlohmann::ordered_json;

Ordered toNlohmann(const JsonValue& v) {
    switch (v.type()) {
        case JsonValue::Type::Null: return nullptr;
        case JsonValue::Type::Bool: return v.boolean();
        case JsonValue::Type::Int: return v.int64();
        case JsonValue::Type::Uint: return uint64_t(v.int64());
        case JsonValue::Type::Float: return v.number();
        case JsonValue::Type::String: return v.str();
        case JsonValue::Type::Array: {
            Ordered a = Ordered::array();
            for (auto& e : v) a.push_back(toNlohmann(e));
            return a;
        }
        case JsonValue::Type::Object: {
            Ordered o = Ordered::object();
            for (auto& [k, e] : v.items()) o[std::string(k)] = toNlohmann(e);
            return o;
        }
    }
    return nullptr;
}

// Empty when both readers agree, else what differed.
std::string disagreement(const std::string& text) {
    JsonDocument doc;
    bool ours = doc.parse(text);
    Ordered theirs;
    bool taken = true;
    try {
        theirs = Ordered::parse(text);
    } catch (const nlohmann::json::exception&) {
        taken = false;
    }
    if (ours != taken) return std::string(ours ? "we take" : "we refuse") + " what nlohmann " + (taken ? "takes" : "refuses");
    if (!ours) return "";
    std::string a = toNlohmann(doc.root()).dump(), b = theirs.dump();
    if (a != b) return "we read " + a + ", nlohmann reads " + b;
    if (doc.root().is_number_integer() != theirs.is_number_integer()) return "the number kinds differ";
    return "";
}

TEST(JsonReader, AgreesWithNlohmannOnEdgeCases) {
    const char* cases[] = {
        // taken
        R"({"a": [1, -2, 3.5, true, false, null, "x"], "b": {}, "c": []})",
        R"({"a": 1, "b": 2, "a": 3})",  // a repeated key keeps its place and takes the last value
        R"(["\u00e9\ud83d\ude00 \"\\\/\b\f\n\r\t", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x7F"])",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        "[1e-400, -0, 0.5e+3, 1E2, 2e-2, 123456789012345678901234567890]",
        "\xEF\xBB\xBF {\"bom\": 1}",
        " \t\r\n 42 \n",
        "\"\"",
        R"({"": {"": [[], {}]}})",
        // refused
        "[1, 2,]", R"({"a": 1,})", "[1 2]", R"({"a" 1})", "{1: 2}", "", "   ", "1 2", "01", "1.", ".5", "+1",
        "1e", "-", "tru", "nul", "'a'", "[1] // note", "/* c */ 1", R"("unterminated)", "\"tab\there\"",
        R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")", R"("\x")", R"("\u12G4")", "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"", "\"\x80\"", "\xEF\xBB", "1e400", "-1e400",
        "NaN", "[", "{", R"({"a":)", "]",
    };
    for (const char* text : cases) EXPECT_EQ(disagreement(text), "") << text;
    EXPECT_EQ(disagreement(std::string("[\"a\0b\"]", 7)), "");
}

TEST(JsonReader, ReadsDeepNestingWithoutRecursion) {
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(deep, 200000));
    EXPECT_FALSE(doc.parse(deep + "]", 200000));
}

TEST(JsonReader, RefusesNestingBeyondTheLimitByDefault) {
    JsonDocument doc;
    auto nested = [](size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_TRUE(doc.parse(nested(kJsonMaxDepth)));
    EXPECT_FALSE(doc.parse(nested(kJsonMaxDepth + 1)));
    EXPECT_EQ(jsonTextProblem(nested(kJsonMaxDepth)), "");
    EXPECT_EQ(jsonTextProblem(nested(kJsonMaxDepth + 1)),
              "line 1, column 257: nested deeper than 256 arrays and objects");
}

// What nlohmann lets through or does not place, found where it is; and nothing else.
TEST(JsonReader, TextProblemsAreFoundWhereTheyAre) {
    struct Case {
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"{\"a\": [1, 2,\n  1e400]}", "line 2, column 3: the number 1e400 is beyond the range of a double"},
        {"[-1E+309]", "line 1, column 2: the number -1E+309 is beyond the range of a double"},
        {std::string("{\"a\": 1}\0{\"b\": 2}", 17), "line 1, column 9: a NUL byte (a text file has none)"},
        {std::string("[\"x\0\"]", 6), "line 1, column 4: a NUL byte (a text file has none)"},
        // Not problems: brackets, quotes and numbers inside strings, tiny numbers, long whole numbers.
        {"[\"[[[[[[ 1e400 \\\" ]]\"]", ""},
        {"[1e-400, 123456789012345678901234567890, 0.5]", ""},
        // Bad JSON of other kinds is nlohmann's to word.
        {"[1, 2,", ""},
        {"\"unterminated [[[", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonTextProblem(c.text), c.problem) << c.text;
}

// Damaged copies of a scene-like file: every cut, doubled or changed byte must be judged alike.
TEST(JsonReader, AgreesWithNlohmannOnDamagedFiles) {
    const std::string good =
        R"({"objects": [{"name": "a\u00e9", "position": [1, -2.5e3, 0], "components": [{"type": "P",)"
        R"( "hits": 3, "on": true, "none": null, "list": [{"ref": "a/b"}], "s": "x\"y"}], "children": []}]})";
    std::mt19937 random(7);
    const char alphabet[] = "{}[],:\"\\ -+.eE0123456789tfnu\x80\xC3\xE2\xF0";
    for (int i = 0; i < 4000; ++i) {
        std::string text = good;
        for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
            size_t at = random() % text.size();
            switch (random() % 3) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, 1, text[at]); break;
                default: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
            }
            if (text.empty()) text = "x";
        }
        ASSERT_EQ(disagreement(text), "") << text;
    }
}

}  // namespace
}  // namespace mb
