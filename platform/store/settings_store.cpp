#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/base/log.h"
#include "platform/scene/json_reader.h"
#include "platform/store/replace_file.h"

namespace mb {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Store {
    std::map<std::string, int32_t> values;
    fs::path file;  // empty until open(): the store then lives in memory only
    std::string lastWriteError;  // empty while the file holds the values
    std::string problem;         // the same, as the player is told it
    int failures = 0;
};

Store& store() {
    static Store* s = new Store;
    return *s;
}

std::string errnoText() { return std::strerror(errno); }

// What a player is told of a failed write, by its errno.
std::string problemOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return "no space left";
        case EROFS: return "the disk is read-only";
        case EACCES:
        case EPERM: return "no permission to write";
        default: return "the data folder cannot be written";
    }
}

// The whole file, or nullopt with `error` set. A missing file reads as empty, not as an error.
std::optional<std::string> readFile(const fs::path& file, std::string& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file, or not even a folder for it: nothing has been stored there yet.
        if (errno == ENOENT || errno == ENOTDIR) return std::string();
        error = "cannot be read: " + errnoText();
        return std::nullopt;
    }
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = "cannot be read: " + errnoText();
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1, ...";
// the reader of our log wants only the place and the reason.
std::string describeParseError(const json::exception& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        what.erase(0, close + 2);
    if (what.rfind("parse error at ", 0) == 0) what.erase(0, std::strlen("parse error at "));
    return what;
}

// Fills `values` from the file's text, or returns what is wrong with it.
std::optional<std::string> parseStore(const std::string& text, std::map<std::string, int32_t>& values) {
    if (std::string problem = jsonTextProblem(text); !problem.empty()) return problem;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        return describeParseError(e);
    }
    if (!doc.is_object()) return std::string("expected an object of keys to integers, found ") + doc.type_name();
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer())
            return "key \"" + key + "\": expected an integer, found " + value.type_name();
        bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) return "key \"" + key + "\": " + value.dump() + " does not fit in 32 bits";
        values[key] = static_cast<int32_t>(value.get<int64_t>());
    }
    return std::nullopt;
}

// Renames a bad file out of the way under a name that says when, and returns that name.
std::optional<fs::path> keepAside(const fs::path& file, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path base = file;
    base += std::string(".corrupt-") + stamp;
    fs::path aside = base;
    for (int n = 2; fs::symlink_status(aside).type() != fs::file_type::not_found; ++n) {
        aside = base;
        aside += "-" + std::to_string(n);
    }
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        error = errnoText();
        return std::nullopt;
    }
    return aside;
}

void save() {
    Store& s = store();
    if (s.file.empty()) return;
    json doc = json::object();
    for (const auto& [key, value] : s.values) doc[key] = value;
    // Keys come from code and scripts; a stray byte that is not UTF-8 must not stop the save.
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    if (auto error = replaceFile(s.file, text)) {
        // One line when saving stops working, not one per write of a game that keeps writing.
        if (s.lastWriteError.empty()) {
            s.problem = problemOf(errno);
            ++s.failures;
            log("settings: " + *error + "; the values stay in memory and are saved again on the next change");
        }
        s.lastWriteError = *error;
    } else {
        if (!s.lastWriteError.empty()) log("settings: saved again to " + s.file.string());
        s.lastWriteError.clear();
        s.problem.clear();
    }
}

}  // namespace

void Prefs::open(const fs::path& dataDir) {
    Store& s = store();
    s.file = dataDir / "settings.json";
    s.values.clear();
    s.lastWriteError.clear();
    s.problem.clear();

    std::string problem;
    std::optional<std::string> text = readFile(s.file, problem);
    if (text) {
        if (text->empty() && !fs::exists(s.file)) return;  // a first run: nothing stored yet
        if (auto parseProblem = parseStore(*text, s.values)) {
            problem = *parseProblem;
            s.values.clear();
        } else {
            return;
        }
    }

    std::string renameError;
    std::string where = "settings: " + s.file.string() + ": " + problem + "; ";
    if (auto aside = keepAside(s.file, renameError))
        log(where + "kept aside as " + aside->filename().string() + ", starting with defaults");
    else
        log(where + "could not keep it aside (" + renameError + "), starting with defaults");
}

void Prefs::close() {
    Store& s = store();
    s.file.clear();
    s.values.clear();
    s.lastWriteError.clear();
    s.problem.clear();
}

void Prefs::flush() {
    if (!store().lastWriteError.empty()) save();
}

std::string Prefs::saveProblem() { return store().problem; }

std::string Prefs::savingNotice() {
    const std::string& problem = store().problem;
    return problem.empty() ? std::string() : "Progress can't be saved: " + problem;
}

int Prefs::saveFailures() { return store().failures; }

int32_t Prefs::getInt(const std::string& key, int32_t defaultValue) {
    const auto& values = store().values;
    auto it = values.find(key);
    return it != values.end() ? it->second : defaultValue;
}

void Prefs::setInt(const std::string& key, int32_t value) {
    store().values[key] = value;
    save();
}

bool Prefs::hasKey(const std::string& key) { return store().values.count(key) != 0; }

void Prefs::deleteKey(const std::string& key) {
    store().values.erase(key);
    save();
}

void Prefs::deleteAll() {
    store().values.clear();
    save();
}

const std::map<std::string, int32_t>& Prefs::all() { return store().values; }

fs::path Prefs::file() { return store().file; }

bool Prefs::readText(const std::string& text, std::map<std::string, int32_t>& values, std::string& error) {
    if (auto problem = parseStore(text, values)) {
        error = *problem;
        return false;
    }
    return true;
}

}  // namespace mb
