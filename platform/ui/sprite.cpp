#include "platform/ui/sprite.h"

#include <map>

#include "platform/core/paths.h"

namespace mb::ui {

namespace {
std::map<std::string, std::shared_ptr<Sprite>>& loaded() {
    static std::map<std::string, std::shared_ptr<Sprite>> map;
    return map;
}

bool isBuiltin(const std::string& name) { return name == "White" || name == "Circle" || name == "SoftCircle"; }
}  // namespace

std::shared_ptr<Sprite> Sprite::load(const std::string& name, std::string& error) {
    if (auto it = loaded().find(name); it != loaded().end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    if (isBuiltin(name)) {
        sprite = std::make_shared<Sprite>(name, std::filesystem::path());
    } else {
        // A name is a file name, never a path: "../x" must not reach outside the sprites.
        if (!isAssetName(name)) {
            error = "'" + name + "' is not a sprite name";
            return nullptr;
        }
        std::filesystem::path file = Paths::content() / "sprites" / (name + ".png");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            error = file.string() + ": no such sprite";
            return nullptr;
        }
        sprite = std::make_shared<Sprite>(name, file);
    }
    loaded()[name] = sprite;
    return sprite;
}

namespace {
// Scene fields of type Sprite name a picture in content/sprites/.
const bool registered = [] {
    Assets::registerLoader(Sprite::kAssetType, [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
        return Sprite::load(name, error);
    });
    Assets::onClear([] { loaded().clear(); });
    return true;
}();
}  // namespace

}  // namespace mb::ui
