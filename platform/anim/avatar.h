#pragma once
// Avatars: how the parts named by animation clips are found on one particular model, so that
// the same walk plays on each variant of the robot. An animator's avatar can be replaced at
// run time (the player's chosen model).
//
// content/animations/avatars/NAME.json:
//   {"root": "Robo1", "bones": {"Head": "Robo1/Neck/Head"}}
// A curve's path that is named in "bones" goes to the mapped path; any other path is looked up
// under "root" (the animated object itself when there is no root).
#include <map>
#include <memory>
#include <string>

#include "platform/reflect/asset.h"

namespace mb {

class Avatar : public Asset {
public:
    static constexpr const char* kAssetType = "Avatar";

    Avatar(std::string name, std::string root = {}, std::map<std::string, std::string> bones = {})
        : Asset(std::move(name)), root_(std::move(root)), bones_(std::move(bones)) {}

    // Where a clip's path lands, relative to the animated object ("" is the object itself).
    std::string resolve(const std::string& clipPath) const;
    const std::string& root() const { return root_; }
    const std::map<std::string, std::string>& bones() const { return bones_; }

private:
    std::string root_;
    std::map<std::string, std::string> bones_;
};

std::shared_ptr<Avatar> loadAvatar(const std::string& name, std::string& error);
bool parseAvatar(const std::string& fileName, const std::string& text, const std::string& name,
                 std::shared_ptr<Avatar>& out, std::string& error);

}  // namespace mb
