/*
 * Keeps two process-wide tables, loaders keyed by type name and a list of clear callbacks, and
 * routes load and clear requests to them. A type's loader has to be registered before its first
 * load, which otherwise fails. Nothing is cached here, so each load calls the loader again.
 */
#include "platform/reflect/asset.h"

#include <map>
#include <vector>

namespace mb {
namespace {
std::map<std::string, AssetLoader>& loaders() {
    static std::map<std::string, AssetLoader> map;
    return map;
}
std::vector<std::function<void()>>& clearers() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

bool isAssetName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    // The cast to unsigned keeps bytes of 0x80 and up, as in UTF-8 names, from counting as
    // negative and so as control characters.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

void Assets::registerLoader(const std::string& type, AssetLoader loader) { loaders()[type] = std::move(loader); }

std::shared_ptr<Asset> Assets::load(const std::string& type, const std::string& name, std::string& error) {
    auto it = loaders().find(type);
    if (it == loaders().end()) {
        error = "no loader for assets of type " + type;
        return nullptr;
    }
    auto asset = it->second(name, error);
    // A reason given by the loader is kept; this general one fills in when there is none.
    if (!asset && error.empty()) error = "no " + type + " named '" + name + "'";
    return asset;
}

void Assets::onClear(std::function<void()> clear) { clearers().push_back(std::move(clear)); }

void Assets::clearAll() {
    for (auto& c : clearers()) c();
}

}  // namespace mb
