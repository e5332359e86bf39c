#pragma once
// Materials: how a surface is drawn: a shader kind, a main colour and texture, and named float
// and colour properties that effects animate ("_BurnLevel", "_Visibility", "_DamageColor",
// "_Rotation" of the sky).
//
// content/materials/NAME.json:
//   {"shader": "lit", "color": "#8a8f99", "texture": "droid_panels",
//    "floats": {"_BurnLevel": 0}, "colors": {"_DamageColor": [1, 0, 0, 0]}}
// Shaders: "lit" (default), "unlit", "transparent", "additive" (glows, particles), "skybox".
// Every shader has the properties below with these defaults; a file may set them and add more.
//   lit, unlit, transparent, additive: _Color white, _EmissionColor black, _DamageColor (0,0,0,0),
//                                      _BurnLevel 0, _Visibility 1
//   skybox: _Rotation 0 (degrees about the vertical), _Clouds 0.6, _SkyTop, _SkyHorizon, _SkyBottom
//
// A material loaded by name is shared: every renderer that names it, and the scene's sky, use
// the same one, so a change to it shows everywhere. Renderable::material() makes a per-object
// instance instead; an instance keeps the name of the material it was made from (paths compare
// a material to its name, so "Droid" matches both), and isInstance() tells them apart.
//
// Paths: a material has `name`, `shader`, `color`, `texture`, `isInstance`, and `props.NAME`
// (the float or colour property NAME).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/keyed_value.h"
#include "platform/math/vec.h"
#include "platform/reflect/asset.h"

namespace mb {

class Material : public Asset {
public:
    static constexpr const char* kAssetType = "Material";

    enum class Shader { Lit, Unlit, Transparent, Additive, Skybox };

    explicit Material(std::string name, Shader shader = Shader::Lit);

    Shader shader() const { return shader_; }
    // Gives the properties of the new shader that the material lacks their defaults.
    void setShader(Shader shader);
    static const char* shaderName(Shader shader);
    // The shader of that name ("lit", ...); false when there is none.
    static bool shaderFromName(std::string_view name, Shader& out);

    // The main colour, "_Color".
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    // The main texture's name (an image in content/textures/), "" for none.
    const std::string& texture() const { return texture_; }
    void setTexture(std::string name) { texture_ = std::move(name); }

    bool hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
    bool hasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }
    // A property the material lacks reads as 0 (black for a colour); setting one adds it.
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    Color getColor(std::string_view name) const;
    void setColor(std::string_view name, Color value);
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

    // A copy of this material, same name and properties, that belongs to one object.
    std::shared_ptr<Material> instantiate() const;
    bool isInstance() const { return isInstance_; }

    // The property as a value (a float or a colour), none when the material has no such property.
    KeyedValue prop(const std::string& name) const;

    // Changes every time a property, the shader or the texture changes (renderers may cache on it).
    uint64_t version() const { return version_; }

private:
    Shader shader_;
    std::string texture_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    bool isInstance_ = false;
    uint64_t version_ = 0;
};

struct Materials {
    // The shared material of content/materials/NAME.json (read once, then kept); null with the reason.
    static std::shared_ptr<Material> load(const std::string& name, std::string& error);
    // The same, logging the reason when it fails.
    static std::shared_ptr<Material> get(const std::string& name);
    // The loaded scene's sky-box material (the scene file's "skybox"), null when it has none.
    static std::shared_ptr<Material> skybox();
    // Forgets every shared material, so files are read again (changes made at run time are lost).
    static void clear();
};

// The reader on text already in memory; `fileName` names it in errors.
bool parseMaterial(const std::string& fileName, const std::string& text, const std::string& name,
                   std::shared_ptr<Material>& out, std::string& error);

}  // namespace mb
