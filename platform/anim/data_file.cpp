/*
 * Checks and converts JSON values for the content loaders, and reads and names their files. Each
 * DataFile check returns true, or stores one message in the shared error and returns false, so
 * callers chain checks with && and stop at the first failure. Parsing comes first, then a shape
 * check such as object, then the values inside.
 */
#include "platform/anim/data_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/base/whole_file.h"
#include "platform/core/paths.h"
#include "platform/reflect/asset.h"
#include "platform/scene/json_reader.h"

namespace mb {

// Returns false so that a check can report and leave in one statement. An empty place, meaning the
// document's root, is shown as "/". A later call overwrites the earlier message.
bool DataFile::fail(const std::string& place, const std::string& what) {
    error = file + ": " + (place.empty() ? "/" : place) + ": " + what;
    return false;
}

bool DataFile::parse(const std::string& text, DataJson& doc) {
    // NUL bytes, deep nesting and numbers beyond a double first: nlohmann would take the first,
    // recurse over the second, and not say where the third is.
    if (std::string problem = jsonTextProblem(text); !problem.empty()) {
        error = file + ": " + problem;
        return false;
    }
    try {
        doc = DataJson::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = file + ": " + describeJsonError(text, e);
        return false;
    }
}

// Expects an object, so callers run object() first. It stops at the first unknown key and lists
// the permitted ones in the message.
bool DataFile::onlyKeys(const DataJson& j, const std::string& place, std::initializer_list<const char*> keys,
                        const char* what) {
    for (auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* key : keys) known = known || k == key;
        if (!known) {
            std::string list;
            for (const char* key : keys) list += std::string(list.empty() ? "" : ", ") + key;
            return fail(at(place, k), "unknown key '" + k + "' of " + what + " (it may have " + list + ")");
        }
    }
    return true;
}

bool DataFile::object(const DataJson& j, const std::string& place, const char* what) {
    if (j.is_object()) return true;
    return fail(place, std::string("expected ") + what + " (a JSON object)");
}

bool DataFile::number(const DataJson& j, const std::string& place, float& out) {
    if (!j.is_number()) return fail(place, "expected a number");
    double d = j.get<double>();
    // Compared as a double, before narrowing: 1e39 is a valid double but exceeds the largest
    // float, about 3.4e38, and converting it would be undefined.
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", d);
        return fail(place, std::string(text) + " is beyond the range of a float");
    }
    out = float(d);
    return true;
}

bool DataFile::integer(const DataJson& j, const std::string& place, int& out) {
    // Goes by how the number is written: 2 passes, while 2.0 is stored as a floating-point value
    // and is refused.
    if (!j.is_number_integer()) return fail(place, "expected a whole number");
    // nlohmann keeps non-negative integers as unsigned. Those are compared unsigned, because a
    // value above the int64 range would turn negative if read as signed and could slip under the
    // upper limit. 3000000000 fails here; -5 takes the signed branch.
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                       : j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                             j.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return fail(place, j.dump() + " is beyond the range of a whole number of 32 bits");
    out = int(j.get<int64_t>());
    return true;
}

bool DataFile::boolean(const DataJson& j, const std::string& place, bool& out) {
    if (!j.is_boolean()) return fail(place, "expected true or false");
    out = j.get<bool>();
    return true;
}

bool DataFile::string(const DataJson& j, const std::string& place, std::string& out) {
    if (!j.is_string()) return fail(place, "expected a string");
    out = j.get<std::string>();
    return true;
}

bool DataFile::vec3(const DataJson& j, const std::string& place, Vec3& out) {
    // The shape is checked first, so a wrong length or type is reported against the whole vector.
    // A range error below names the element instead, such as "/offset/1", and may leave earlier
    // components of out already written.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        return fail(place, "expected a vector [x, y, z]");
    return number(j[0], at(place, size_t(0)), out.x) && number(j[1], at(place, 1), out.y) &&
           number(j[2], at(place, 2), out.z);
}

bool DataFile::color(const DataJson& j, const std::string& place, Color& out) {
    if (j.is_string()) {
        std::string why;
        return parseHexColor(j.get<std::string>(), out, why) || fail(place, why);
    }
    bool numbers = j.is_array() && (j.size() == 3 || j.size() == 4);
    for (size_t i = 0; numbers && i < j.size(); ++i) numbers = j[i].is_number();
    if (!numbers) return fail(place, "expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    // Alpha starts at 1 and stays so when only three numbers are given: [1, 0.5, 0] becomes (1,
    // 0.5, 0, 1). out is assigned only after every element has passed.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i)
        if (!number(j[i], at(place, i), c[i])) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool readDataFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; it is then reported as a
    // missing file.
    if (!std::filesystem::exists(file, ec)) {
        error = dataFileName(file) + ": no such file";
        return false;
    }
    if (!readWholeFile(file, text)) {
        error = dataFileName(file) + ": cannot be read";
        return false;
    }
    return true;
}

std::string dataFileName(const std::filesystem::path& file) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, Paths::content().parent_path(), ec);
    // A relative path starting with '.' is taken to lead outside the folder, as "../other/a.json"
    // does, so the path is shown as given. The empty test must come before the first character is
    // read.
    return !ec && !rel.empty() && rel.native()[0] != '.' ? rel.string() : file.string();
}

bool isPlainName(const std::string& name) { return isAssetName(name); }

}  // namespace mb
