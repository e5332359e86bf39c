#include "platform/anim/data_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/paths.h"

namespace mb {

bool DataFile::fail(const std::string& place, const std::string& what) {
    error = file + ": " + (place.empty() ? "/" : place) + ": " + what;
    return false;
}

bool DataFile::parse(const std::string& text, DataJson& doc) {
    try {
        doc = DataJson::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < text.size() && i + 1 < e.byte; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // nlohmann's text starts "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        std::string what = e.what();
        size_t colon = what.find(": ");
        error = file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                (colon == std::string::npos ? what : what.substr(colon + 2));
        return false;
    }
}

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
    out = j.get<float>();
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
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        return fail(place, "expected a vector [x, y, z]");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

bool DataFile::color(const DataJson& j, const std::string& place, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return fail(place, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            std::string byte = s.substr(1 + i * 2, 2);
            char* end = nullptr;
            long value = std::strtol(byte.c_str(), &end, 16);
            if (*end) return fail(place, "'" + s + "' is not a hexadecimal colour");
            c[i] = float(value) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    bool numbers = j.is_array() && (j.size() == 3 || j.size() == 4);
    for (size_t i = 0; numbers && i < j.size(); ++i) numbers = j[i].is_number();
    if (!numbers) return fail(place, "expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
}

bool readDataFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = dataFileName(file) + ": no such file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = dataFileName(file) + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

std::string dataFileName(const std::filesystem::path& file) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, Paths::content().parent_path(), ec);
    return !ec && !rel.empty() && rel.native()[0] != '.' ? rel.string() : file.string();
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

}  // namespace mb
