/*
 * Holds a surface's shader kind with its named float and colour properties, and reads shared
 * materials from JSON text. The constructor seeds the shader's defaults, and parseMaterial then
 * lays the file's values over them. Loading by name, the sky's lookup and the registered asset
 * loader go through one library, so they share one object per name, while instantiate() makes a
 * separate copy for a single object. Clearing empties that library, and the next request reads the
 * file again.
 */
#include "platform/fx/material.h"

#include "platform/anim/data_file.h"
#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/scene/scene_manager.h"

namespace mb {

namespace {

struct ShaderInfo {
    Material::Shader shader;
    const char* name;
};
constexpr ShaderInfo kShaders[] = {{Material::Shader::Lit, "lit"},
                                   {Material::Shader::Unlit, "unlit"},
                                   {Material::Shader::Transparent, "transparent"},
                                   {Material::Shader::Additive, "additive"},
                                   {Material::Shader::Skybox, "skybox"}};

// The properties each shader draws with, and their defaults.
void addDefaults(Material::Shader shader, std::map<std::string, float, std::less<>>& floats,
                 std::map<std::string, Color, std::less<>>& colors) {
    // A sky gets none of the surface properties further down, so its color() reads as (0,0,0,0)
    // until something sets "_Color".
    if (shader == Material::Shader::Skybox) {
        floats.try_emplace("_Rotation", 0.0f);
        floats.try_emplace("_Clouds", 0.6f);
        colors.try_emplace("_SkyTop", Color{0.22f, 0.45f, 0.85f, 1});
        colors.try_emplace("_SkyHorizon", Color{0.72f, 0.82f, 0.92f, 1});
        colors.try_emplace("_SkyBottom", Color{0.35f, 0.37f, 0.4f, 1});
        return;
    }
    // try_emplace leaves a value that is already present: a lit material with "_BurnLevel" at 0.5
    // that becomes additive still has 0.5.
    colors.try_emplace("_Color", Color::white());
    colors.try_emplace("_EmissionColor", Color::black());
    colors.try_emplace("_DamageColor", Color{0, 0, 0, 0});
    floats.try_emplace("_BurnLevel", 0.0f);
    floats.try_emplace("_Visibility", 1.0f);
}

}  // namespace

Material::Material(std::string name, Shader shader) : Asset(std::move(name)), shader_(shader) {
    addDefaults(shader_, floats_, colors_);
}

void Material::setShader(Shader shader) {
    shader_ = shader;
    // Nothing is removed: a lit material turned into a skybox keeps "_Color" and gains "_Rotation"
    // at 0.
    addDefaults(shader_, floats_, colors_);
    ++version_;
}

const char* Material::shaderName(Shader shader) {
    for (auto& s : kShaders)
        if (s.shader == shader) return s.name;
    return "?";
}

// The match is exact, so "Lit" is not found. On false, `out` keeps the value it had.
bool Material::shaderFromName(std::string_view name, Shader& out) {
    for (auto& s : kShaders)
        if (name == s.name) {
            out = s.shader;
            return true;
        }
    return false;
}

float Material::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::setFloat(std::string_view name, float value) {
    // The maps compare with std::less<>, so this lookup takes the string_view as it is; a
    // std::string is built only to add a new property.
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
    ++version_;
}

Color Material::getColor(std::string_view name) const {
    auto it = colors_.find(name);
    // Alpha is 0 as well, so a missing colour differs from the opaque black that "_EmissionColor"
    // starts with.
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

void Material::setColor(std::string_view name, Color value) {
    auto it = colors_.find(name);
    if (it == colors_.end())
        colors_.emplace(std::string(name), value);
    else
        it->second = value;
    ++version_;
}

std::shared_ptr<Material> Material::instantiate() const {
    auto copy = std::make_shared<Material>(name(), shader_);
    copy->texture_ = texture_;
    // Replaces the defaults the constructor put in, so changed and added properties carry over.
    // The copy's version_ starts at 0 whatever the source's was; versions compare only within one
    // material.
    copy->floats_ = floats_;
    copy->colors_ = colors_;
    copy->isInstance_ = true;
    return copy;
}

KeyedValue Material::prop(const std::string& name) const {
    // Floats are looked up first, so a name set at run time as both kinds yields the float.
    if (auto it = floats_.find(name); it != floats_.end()) return {Value(it->second)};
    if (auto it = colors_.find(name); it != colors_.end()) return {Value(it->second)};
    return {};
}

// --- files ---

bool parseMaterial(const std::string& fileName, const std::string& text, const std::string& name,
                   std::shared_ptr<Material>& out, std::string& error) {
    DataFile f(fileName);
    DataJson doc;
    auto failed = [&] {
        error = f.error;
        return false;
    };
    // The order matters: the later checks look into the parsed document. "about" is accepted as a
    // key but not read below.
    if (!f.parse(text, doc) || !f.object(doc, "", "a material") ||
        !f.onlyKeys(doc, "", {"about", "shader", "color", "texture", "floats", "colors"}, "a material"))
        return failed();
    Material::Shader shader = Material::Shader::Lit;
    if (doc.contains("shader")) {
        std::string s;
        if (!f.string(doc["shader"], "/shader", s)) return failed();
        if (!Material::shaderFromName(s, shader)) {
            f.fail("/shader", "unknown shader '" + s + "' (lit, unlit, transparent, additive or skybox)");
            return failed();
        }
    }
    // The shader has to be known by now, because its defaults decide which names count as floats
    // and which as colours.
    auto m = std::make_shared<Material>(name, shader);
    // Applied before "colors", so in a file that gives both, "_Color" in that map wins.
    if (doc.contains("color")) {
        Color c;
        if (!f.color(doc["color"], "/color", c)) return failed();
        m->setColor(c);
    }
    if (doc.contains("texture")) {
        std::string t;
        if (!f.string(doc["texture"], "/texture", t)) return failed();
        m->setTexture(t);
    }
    if (doc.contains("floats")) {
        if (!f.object(doc["floats"], "/floats", "a map {\"_Name\": number}")) return failed();
        for (auto& [k, v] : doc["floats"].items()) {
            float x;
            if (!f.number(v, DataFile::at("/floats", k), x)) return failed();
            // For a lit material {"_Color": 1} is refused here, since the constructor made
            // "_Color" a colour. A name in neither map, such as "_Glow", is added as a float.
            if (m->hasColor(k)) {
                f.fail(DataFile::at("/floats", k), "'" + k + "' is a colour property of this shader");
                return failed();
            }
            m->setFloat(k, x);
        }
    }
    if (doc.contains("colors")) {
        if (!f.object(doc["colors"], "/colors", "a map {\"_Name\": colour}")) return failed();
        for (auto& [k, v] : doc["colors"].items()) {
            Color c;
            if (!f.color(v, DataFile::at("/colors", k), c)) return failed();
            // Also catches names the file itself added above: "_Glow" under both "floats" and
            // "colors" fails here.
            if (m->hasFloat(k)) {
                f.fail(DataFile::at("/colors", k), "'" + k + "' is a float property of this shader");
                return failed();
            }
            m->setColor(k, c);
        }
    }
    // `out` is assigned only here, so a failed read leaves the caller's pointer as it was.
    out = std::move(m);
    return true;
}

namespace {
DataLibrary<Material>& library() {
    // Created on first use, so static initialisers may call it in any order, and never deleted, so
    // no destructor runs at exit.
    static auto* lib = new DataLibrary<Material>("materials", &parseMaterial);
    return *lib;
}

// The flag exists for its initialiser, which registers the loader and the clearing hook during
// static initialisation.
const bool registered = [] {
    Assets::registerLoader(Material::kAssetType, [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
        return library().load(name, error);
    });
    Assets::onClear([] { library().clear(); });
    return true;
}();
}  // namespace

std::shared_ptr<Material> Materials::load(const std::string& name, std::string& error) {
    return library().load(name, error);
}

// Logs on every failed call, so code that asks each frame would repeat the message.
std::shared_ptr<Material> Materials::get(const std::string& name) {
    std::string error;
    auto m = library().load(name, error);
    if (!m) mb::log(error);
    return m;
}

std::shared_ptr<Material> Materials::skybox() {
    const std::string& name = Scenes::skybox();
    if (name.empty()) return nullptr;
    std::string error;
    auto m = library().load(name, error);
    // Asked for every frame by whatever turns the sky: say what is wrong once per name.
    static std::string reported;
    // Only the last failing name is remembered: if A fails, then B, then A again, A is logged
    // twice.
    if (!m && reported != name) {
        reported = name;
        mb::log(error);
    }
    return m;
}

void Materials::clear() { library().clear(); }

// Paths reach a material's members with the material itself as `self`.
MB_REGISTER(Material) {
    // The properties here have getters only; this registration offers no way to write them.
    c.property("shader", [](const Material& m) { return std::string(Material::shaderName(m.shader())); });
    c.property("color", [](const Material& m) { return m.color(); });
    c.property("texture", &Material::texture);
    c.property("isInstance", &Material::isInstance);
    c.op("props", &Material::prop);
}

}  // namespace mb
