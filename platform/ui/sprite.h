#pragma once
// Sprites: the pictures of images and buttons, by name. A sprite named NAME is the file
// content/sprites/NAME.png; the names "White", "Circle" and "SoftCircle" are the renderer's
// built-in shapes and need no file.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/reflect/asset.h"

namespace mb::ui {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetType = "Sprite";
    Sprite(std::string name, std::filesystem::path file) : Asset(std::move(name)), file_(std::move(file)) {}
    // Empty for a built-in shape.
    const std::filesystem::path& file() const { return file_; }
    bool builtin() const { return file_.empty(); }

    // The sprite of that name (loaded once), or null with the reason in `error`.
    static std::shared_ptr<Sprite> load(const std::string& name, std::string& error);

private:
    std::filesystem::path file_;
};

}  // namespace mb::ui
