/*
 * Turns avatar JSON into an Avatar and works out where a clip's path lands on the model. Parsing
 * fills local values and builds the asset only after the checks pass. The library runs it on a
 * name's first request and serves both loadAvatar and the loader registered with Assets during
 * static initialisation.
 */
#include "platform/anim/avatar.h"

#include "platform/anim/data_file.h"

namespace mb {

std::string Avatar::resolve(const std::string& clipPath) const {
    // A mapped path is used as it stands, without the root: with root "Robo1", "Head" may give
    // "Robo1/Neck/Head", while an unlisted "Arm" gives "Robo1/Arm".
    if (auto it = bones_.find(clipPath); it != bones_.end()) return it->second;
    if (root_.empty()) return clipPath;
    return clipPath.empty() ? root_ : root_ + "/" + clipPath;
}

bool parseAvatar(const std::string& fileName, const std::string& text, const std::string& name,
                 std::shared_ptr<Avatar>& out, std::string& error) {
    DataFile f(fileName);
    DataJson doc;
    bool ok = f.parse(text, doc) && f.object(doc, "", "an avatar") &&
              f.onlyKeys(doc, "", {"about", "root", "bones"}, "an avatar");
    std::string root;
    std::map<std::string, std::string> bones;
    if (ok && doc.contains("root")) ok = f.string(doc["root"], "/root", root);
    if (ok && doc.contains("bones")) {
        ok = f.object(doc["bones"], "/bones", "a map {\"clip path\": \"model path\"}");
        // Testing ok first stops at the first bad entry, so its message is the one reported.
        for (auto it = doc["bones"].begin(); ok && it != doc["bones"].end(); ++it)
            ok = f.string(it.value(), DataFile::at("/bones", it.key()), bones[it.key()]);
    }
    if (!ok) {
        error = f.error;
        return false;
    }
    out = std::make_shared<Avatar>(name, std::move(root), std::move(bones));
    return true;
}

namespace {
DataLibrary<Avatar>& library() {
    static auto* lib = new DataLibrary<Avatar>("animations/avatars", &parseAvatar);
    return *lib;
}

const bool registered = [] {
    Assets::registerLoader(Avatar::kAssetType, [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
        return library().load(name, error);
    });
    Assets::onClear([] { library().clear(); });
    return true;
}();
}  // namespace

std::shared_ptr<Avatar> loadAvatar(const std::string& name, std::string& error) { return library().load(name, error); }

}  // namespace mb
