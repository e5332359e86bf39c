#pragma once
// A small, read-only JSON tree for scene and template files, several times faster to build than
// nlohmann's: every node lives in one arena freed at once, and strings without escapes point into
// the source text. Objects keep their keys in file order; a repeated key keeps its first place and
// takes its last value, as nlohmann::ordered_json does.
//
// It accepts exactly what nlohmann::json::parse accepts. It says only whether the text is valid:
// for the message of a bad file, ask nlohmann (parse errors are rare, and their wording is the one
// designers already know).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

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
    // False when the text is not exactly one valid JSON value (then the tree is null).
    bool parse(std::string_view text);
    const JsonValue& root() const { return root_; }

private:
    friend struct JsonParser;
    void* allocate(size_t bytes);
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t used_ = 0, capacity_ = 0;
    JsonValue root_;
};

}  // namespace mb
