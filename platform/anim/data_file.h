#pragma once
// Reading the small JSON files of content/ (animator controllers, animation clips, avatars,
// materials) with errors that name the file, the place and what was wrong:
//   "content/animators/Robot.json: /states/1/transitions/0/to: no state named 'Wlak'"
// Places are JSON pointers; a file that is no JSON at all gives its line and column.
// Used by the loaders' .cpp files only.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/paths.h"
#include "platform/math/vec.h"

namespace mb {

using DataJson = nlohmann::ordered_json;

struct DataFile {
    std::string file;  // as messages show it
    std::string error;

    explicit DataFile(std::string fileName) : file(std::move(fileName)) {}

    bool fail(const std::string& place, const std::string& what);
    static std::string at(const std::string& place, const std::string& key) { return place + "/" + key; }
    static std::string at(const std::string& place, size_t index) { return place + "/" + std::to_string(index); }

    bool parse(const std::string& text, DataJson& doc);
    // Every key of `j` must be one of `keys` (what names the thing in the message).
    bool onlyKeys(const DataJson& j, const std::string& place, std::initializer_list<const char*> keys,
                  const char* what);

    bool object(const DataJson& j, const std::string& place, const char* what);
    // A number within a float's range.
    bool number(const DataJson& j, const std::string& place, float& out);
    // A whole number within 32 bits.
    bool integer(const DataJson& j, const std::string& place, int& out);
    bool boolean(const DataJson& j, const std::string& place, bool& out);
    bool string(const DataJson& j, const std::string& place, std::string& out);
    bool vec3(const DataJson& j, const std::string& place, Vec3& out);
    // [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
    bool color(const DataJson& j, const std::string& place, Color& out);
};

// Reads a whole file; false with "FILE: cannot be read" / "no such file".
bool readDataFile(const std::filesystem::path& file, std::string& text, std::string& error);
// How a content file is named in messages: relative to the folder holding content/ when it is
// inside it ("content/materials/Droid.json"), else as given.
std::string dataFileName(const std::filesystem::path& file);
// A name that can be a file name in one content folder (isAssetName).
bool isPlainName(const std::string& name);


// Assets of one kind read from content/FOLDER/NAME.json on first request and kept by name. A
// failure is kept too, so a broken file asked for every frame is read once and gives the same
// message each time.
template <class A>
class DataLibrary {
public:
    using Parser = bool (*)(const std::string& fileName, const std::string& text, const std::string& name,
                            std::shared_ptr<A>& out, std::string& error);
    DataLibrary(std::string folder, Parser parse) : folder_(std::move(folder)), parse_(parse) {}

    std::shared_ptr<A> load(const std::string& name, std::string& error) {
        if (auto it = entries_.find(name); it != entries_.end()) {
            error = it->second.error;
            return it->second.asset;
        }
        Entry entry;
        std::filesystem::path dir = Paths::content() / folder_;
        if (!isPlainName(name)) {
            entry.error = dataFileName(dir) + ": \"" + name + "\" is not a file name";
        } else {
            std::filesystem::path file = dir / (name + ".json");
            std::string text;
            if (readDataFile(file, text, entry.error) && !parse_(dataFileName(file), text, name, entry.asset, entry.error))
                entry.asset = nullptr;
        }
        error = entry.error;
        return entries_.emplace(name, std::move(entry)).first->second.asset;
    }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::shared_ptr<A> asset;
        std::string error;
    };
    std::string folder_;
    Parser parse_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace mb
