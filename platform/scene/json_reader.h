#pragma once
// A small, read-only JSON tree for scene and template files, several times faster to build than
// nlohmann's: every node lives in one arena freed at once, and strings without escapes point into
// the source text. Objects keep their keys in file order; a repeated key keeps its first place and
// takes its last value, as nlohmann::ordered_json does.
//
// It accepts exactly what nlohmann::json::parse accepts, except nesting deeper than a limit. It
// says only whether the text is valid: for the message of a bad file, ask jsonTextProblem, then
// nlohmann (parse errors are rare, and nlohmann's wording is the one designers already know).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// The deepest nesting of arrays and objects a file of ours may have. Deeper text is refused
// before anything that recurses over a tree (nlohmann's copies, the scene builder, the object
// tree's own walks) can meet it.
constexpr size_t kJsonMaxDepth = 256;

// What nlohmann would let through without a word, or not say where: a NUL byte (nlohmann stops
// reading at the first one and ignores the rest), nesting deeper than kJsonMaxDepth, and a number
// beyond the range of a double (nlohmann names the number but not its place). Empty when the
// text has none of them, else "line L, column C: what was wrong". Every reader of a JSON file
// asks this before nlohmann.
std::string jsonTextProblem(std::string_view text);
// "line L, column C" of the byte at `offset`, columns counted in bytes from 1.
std::string jsonPlace(std::string_view text, size_t offset);
// One of nlohmann's exceptions about `text` as "line L, column C: reason" (parse errors), or the
// reason alone (every other kind), without nlohmann's "[json.exception...]" prefix.
std::string describeJsonError(std::string_view text, const std::exception& e);

struct JsonMember;

class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_boolean() const { return type_ == Type::Bool; }
    bool is_number_integer() const { return type_ == Type::Int || type_ == Type::Uint; }
    bool is_number() const { return type_ == Type::Int || type_ == Type::Uint || type_ == Type::Float; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }

    bool boolean() const { return b_; }
    // Numbers convert as a cast would (a float read as a whole number is truncated).
    int64_t int64() const { return type_ == Type::Int ? i_ : type_ == Type::Uint ? int64_t(u_) : int64_t(d_); }
    double number() const { return type_ == Type::Int ? double(i_) : type_ == Type::Uint ? double(u_) : d_; }
    std::string_view view() const { return {s_, size_}; }
    std::string str() const { return std::string(s_, size_); }

    // Elements of an array or members of an object (0 for anything else).
    size_t size() const { return type_ == Type::Array || type_ == Type::Object ? size_ : 0; }
    const JsonValue& operator[](size_t i) const { return a_[i]; }
    const JsonValue* begin() const { return type_ == Type::Array ? a_ : nullptr; }
    const JsonValue* end() const { return type_ == Type::Array ? a_ + size_ : nullptr; }

    // An object's members in file order; empty for anything else.
    struct Members {
        const JsonMember* first;
        const JsonMember* last;
        const JsonMember* begin() const { return first; }
        const JsonMember* end() const { return last; }
    };
    Members items() const;
    // The member's value, or null when absent (or when this is no object).
    const JsonValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const JsonValue& operator[](std::string_view key) const;

private:
    friend class JsonDocument;
    friend struct JsonParser;
    Type type_ = Type::Null;
    uint32_t size_ = 0;  // string length or element count
    union {
        bool b_;
        int64_t i_;
        uint64_t u_;
        double d_ = 0;
        const char* s_;
        const JsonValue* a_;
        const JsonMember* m_;
    };
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

// Owns a parsed tree. The source text must outlive it.
class JsonDocument {
public:
    // False when the text is not exactly one valid JSON value, or nests deeper than `maxDepth`
    // (then the tree is null).
    bool parse(std::string_view text, size_t maxDepth = kJsonMaxDepth);
    const JsonValue& root() const { return root_; }

private:
    friend struct JsonParser;
    void* allocate(size_t bytes);
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t used_ = 0, capacity_ = 0;
    JsonValue root_;
};

}  // namespace mb
