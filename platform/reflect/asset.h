#pragma once
// Assets are data loaded by name at run time: clips, materials, sprites, meshes, animator
// controllers. Fields that hold one are written in scene files as the asset's name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mb {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// Whether `name` can name an asset: a plain file name inside the asset kind's folder of content/,
// so never a way out of it. Not empty or ".", no '/' or '\\', no "..", no control characters. Every
// loader (and the template and scene lists) refuses anything else with a clear error.
bool isAssetName(std::string_view name);

// Finds or loads an asset of one type by name; on failure returns null and says why in `error`.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string& name, std::string& error)>;

struct Assets {
    // Each asset type (by its class name, e.g. "AudioClip") registers how it is loaded.
    static void registerLoader(const std::string& type, AssetLoader loader);
    static std::shared_ptr<Asset> load(const std::string& type, const std::string& name, std::string& error);
    // Forgets cached assets of every type (loaders keep their own caches and are told through this).
    static void onClear(std::function<void()> clear);
    static void clearAll();
};

}  // namespace mb
