/*
 * Turns the player's settings into JSON text and back. Loading reads the whole file, parses it and
 * checks the keys it knows for type and range; the first bad one fails the whole load, a missing
 * one keeps its default, and unknown ones are ignored. Saving builds the document anew from the
 * fields and hands the text to replaceFile, so keys it does not know are not carried over.
 */
#include "platform/store/user_settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/store/replace_file.h"

namespace mb {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kLargestWindow = 16384;
// Applies to both signs: x and y run from -100000 to 100000.
constexpr int kFarthestPlace = 100000;

// nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without
// its prefix: the place and the reason.
std::string placeAndReason(const json::exception& e) {
    std::string what = e.what();
    // rfind from position 0 matches only at the very start, so a message without the prefix is
    // left whole.
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        what.erase(0, close + 2);
    if (what.rfind("parse error at ", 0) == 0) what.erase(0, std::strlen("parse error at "));
    return what;
}

// A missing key is a success that leaves `out` as it was, so the caller chooses the fallback. Both
// bounds are allowed: a width of 16384 passes and 16385 fails, as does 1280.0, which the parser
// holds as a float.
bool readInt(const json& parent, const char* key, const std::string& where, int low, int high,
             std::optional<int>& out, std::string& error) {
    auto it = parent.find(key);
    if (it == parent.end()) return true;
    if (!it->is_number_integer() || it->get<int64_t>() < low || it->get<int64_t>() > high) {
        error = where + "/" + key + ": expected a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", found " + it->dump();
        return false;
    }
    out = int(it->get<int64_t>());
    return true;
}

// Fills `s` from the document, or says what is wrong at which place.
bool fromJson(const json& doc, UserSettings& s, std::string& error) {
    if (!doc.is_object()) return error = std::string("/: expected an object, found ") + doc.type_name(), false;
    if (auto w = doc.find("window"); w != doc.end()) {
        if (!w->is_object()) return error = std::string("/window: expected an object, found ") + w->type_name(), false;
        std::optional<int> width, height;
        if (!readInt(*w, "width", "/window", 1, kLargestWindow, width, error) ||
            !readInt(*w, "height", "/window", 1, kLargestWindow, height, error) ||
            !readInt(*w, "x", "/window", -kFarthestPlace, kFarthestPlace, s.x, error) ||
            !readInt(*w, "y", "/window", -kFarthestPlace, kFarthestPlace, s.y, error))
            return false;
        s.width = width.value_or(s.width);
        s.height = height.value_or(s.height);
        // An x of 320 with no y fails the load rather than leaving half a place.
        if (s.x.has_value() != s.y.has_value()) return error = "/window: x and y go together", false;
        if (auto f = w->find("fullscreen"); f != w->end()) {
            if (!f->is_boolean()) return error = "/window/fullscreen: expected true or false, found " + f->dump(), false;
            s.fullscreen = f->get<bool>();
        }
    }
    if (auto v = doc.find("volume"); v != doc.end()) {
        if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 1)
            return error = "/volume: expected a number from 0 to 1, found " + v->dump(), false;
        s.volume = v->get<double>();
    }
    return true;
}

}  // namespace

fs::path UserSettings::file(const fs::path& dataFolder) { return dataFolder / "user-settings.json"; }

bool UserSettings::load(const fs::path& file, UserSettings& out, std::string& error) {
    // Each failing return below leaves these defaults in place, since the document is read into
    // `loaded` and copied to `out` only once all of it has passed.
    out = UserSettings{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!fs::exists(file, ec)) return true;  // a first run
        error = file.string() + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    UserSettings loaded;
    std::string why;
    try {
        if (!fromJson(json::parse(text.str()), loaded, why)) {
            error = file.string() + ": " + why;
            return false;
        }
    } catch (const json::exception& e) {
        error = file.string() + ": " + placeAndReason(e);
        return false;
    }
    out = loaded;
    return true;
}

bool UserSettings::save(const fs::path& file, std::string& error) const {
    json window = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    // Written only as a pair, because loading refuses one without the other.
    if (x && y) window["x"] = *x, window["y"] = *y;
    std::string text = json{{"window", window}, {"volume", volume}}.dump(2) + "\n";

    if (auto why = replaceFile(file, text)) return error = *why, false;
    return true;
}

}  // namespace mb
