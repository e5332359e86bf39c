/*
 * Builds triangle meshes in memory, either as primitives computed from formulas or from JSON text,
 * and works out their bounds, normals and single submeshes. The primitive builders add vertices
 * with their normals first and triangles afterwards, because addTriangle() takes the winding from
 * those normals. loadMeshFile() reads a file and hands its text to parseMesh(), which checks the
 * arrays while filling a local mesh and moves it to the caller only at the end. Positions, normals
 * and uvs are parallel arrays that share one vertex number.
 */
#include "platform/geometry/mesh_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/whole_file.h"
#include "platform/scene/json_reader.h"

namespace mb {

namespace {

// Appends triangle (a, b, c) turned so that it faces the way its vertex normals point;
// triangles of no area (at the poles of spheres and the tip of cones) are left out.
void addTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    Vec3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
    Vec3 faceNormal = cross(pb - pa, pc - pa);
    // The squared length is four times the square of the area, so this drops triangles with an
    // area below about 5e-8.
    if (faceNormal.sqrMagnitude() < 1e-14f) return;
    Vec3 outward = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    // Only the sign matters, so the summed normals need no normalising. Swapping two corners
    // reverses the winding, which lets callers pass them in either order.
    if (dot(faceNormal, outward) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Grows the three arrays together, which keeps them the same length, and returns the new vertex's
// number for use in triangles.
uint32_t addVertex(MeshData& mesh, Vec3 position, Vec3 normal, Vec2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

// Quads between consecutive rows of a grid of rows × columns vertices starting at `first`.
void addGridTriangles(MeshData& mesh, uint32_t first, int rows, int columns) {
    // A grid of 3 × 4 vertices gives 2 × 3 quads, or 12 triangles before empty ones are dropped.
    // The grid does not wrap, so round shapes must repeat their first column as their last.
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // i00 and i01 lie in row r, i10 and i11 in the next one; the two triangles share the
            // diagonal from i00 to i11.
            uint32_t i00 = first + r * columns + c, i01 = i00 + 1;
            uint32_t i10 = i00 + columns, i11 = i10 + 1;
            addTriangle(mesh, i00, i10, i11);
            addTriangle(mesh, i00, i11, i01);
        }
}

// A flat disc facing `normal` at height y (cylinder and cone caps).
void addCap(MeshData& mesh, float y, float radius, Vec3 normal, int segments) {
    // Caps have vertices of their own rather than the side's rim, because their normals point
    // along the axis and the edge has to shade sharply.
    uint32_t centre = addVertex(mesh, {0, y, 0}, normal, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    // The last rim vertex lies on the first, so the triangles below can use first + s + 1 without
    // wrapping.
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        float cx = std::cos(a), cz = std::sin(a);
        addVertex(mesh, {cx * radius, y, cz * radius}, normal, {0.5f + 0.5f * cx, 0.5f + 0.5f * cz});
    }
    for (int s = 0; s < segments; ++s) addTriangle(mesh, centre, first + s, first + s + 1);
}

std::string lower(std::string_view s) {
    std::string r(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

Vec3 MeshData::boundsMin() const {
    // A mesh without vertices reports the origin for both corners, as there is no first position
    // to start from.
    if (positions.empty()) return Vec3::zero();
    Vec3 r = positions[0];
    for (Vec3 p : positions) r = {std::min(r.x, p.x), std::min(r.y, p.y), std::min(r.z, p.z)};
    return r;
}

Vec3 MeshData::boundsMax() const {
    if (positions.empty()) return Vec3::zero();
    Vec3 r = positions[0];
    for (Vec3 p : positions) r = {std::max(r.x, p.x), std::max(r.y, p.y), std::max(r.z, p.z)};
    return r;
}

void MeshData::recalculateNormals() {
    // Old normals are discarded, and the array is sized to the positions even when it was empty,
    // as it is when parseMesh() calls this.
    normals.assign(positions.size(), Vec3::zero());
    // Vertices shared by several triangles collect all their normals and shade smoothly. An
    // incomplete triangle at the end is ignored; the indices themselves must already be in range.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n, normals[b] += n, normals[c] += n;
    }
    for (Vec3& n : normals) {
        n = n.normalized();
        if (n.sqrMagnitude() == 0) n = Vec3::up();  // a vertex that no triangle uses
    }
}

MeshData makeBox() {
    MeshData mesh;
    // Each face: its normal and its "up"; "right" is the right of a viewer facing the face,
    // so textures read the right way round from outside.
    const Vec3 faces[6][2] = {{Vec3::forward(), Vec3::up()}, {Vec3::back(), Vec3::up()},
                              {Vec3::right(), Vec3::up()},   {Vec3::left(), Vec3::up()},
                              {Vec3::up(), Vec3::forward()}, {Vec3::down(), Vec3::back()}};
    // Each face has four vertices of its own, 24 in all, because the three faces that meet at a
    // corner need different normals.
    for (const auto& face : faces) {
        Vec3 n = face[0], up = face[1];
        Vec3 right = cross(n, up);
        uint32_t first = static_cast<uint32_t>(mesh.positions.size());
        for (int corner = 0; corner < 4; ++corner) {
            // Corners 0 to 3 go round the face as (0,0), (1,0), (1,1), (0,1) in u and v. Corner 2
            // therefore lies half a unit along each of n, right and up, which makes a box of side
            // 1 around the origin.
            float u = (corner == 1 || corner == 2) ? 1.0f : 0.0f;
            float v = (corner >= 2) ? 1.0f : 0.0f;
            Vec3 p = n * 0.5f + right * (u - 0.5f) + up * (v - 0.5f);
            addVertex(mesh, p, n, {u, v});
        }
        addTriangle(mesh, first, first + 1, first + 2);
        addTriangle(mesh, first, first + 2, first + 3);
    }
    return mesh;
}

MeshData makeSphere(int segments, int rings) {
    // Raises counts too small to enclose a volume, and keeps the divisions below away from zero.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData mesh;
    for (int r = 0; r <= rings; ++r) {
        // Rows run from the bottom pole to the top one: with 4 rings they lie at -90, -45, 0, 45
        // and 90 degrees.
        float lat = -kPi / 2 + kPi * r / rings;
        // The column at s = segments repeats the positions of column 0 with u = 1. Sharing them
        // would run the whole texture backwards through the last strip.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * s / segments;
            Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            // Around the origin the unit normal is also the direction to the vertex, so half of it
            // gives a sphere of diameter 1.
            addVertex(mesh, n * 0.5f, n, {float(s) / segments, float(r) / rings});
        }
    }
    addGridTriangles(mesh, 0, rings + 1, segments + 1);
    return mesh;
}

MeshData makeCylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    for (int row = 0; row < 2; ++row) {
        // The cylinder is 2 high and 1 across, centred on the origin.
        float y = row == 0 ? -1.0f : 1.0f;
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Vec3 n{std::cos(a), 0, std::sin(a)};
            addVertex(mesh, {n.x * 0.5f, y, n.z * 0.5f}, n, {float(s) / segments, float(row)});
        }
    }
    // Has to run before the caps are added, since it takes the side rows to start at vertex 0.
    addGridTriangles(mesh, 0, 2, segments + 1);
    addCap(mesh, 1.0f, 0.5f, Vec3::up(), segments);
    addCap(mesh, -1.0f, 0.5f, Vec3::down(), segments);
    return mesh;
}

MeshData makeCapsule(int segments, int ringsPerCap) {
    segments = std::max(segments, 3);
    ringsPerCap = std::max(ringsPerCap, 1);
    MeshData mesh;
    // One latitude grid: the lower half sphere around y = -0.5, then the upper around y = +0.5;
    // the two equator rows make the straight middle.
    int rows = 2 * (ringsPerCap + 1);
    for (int r = 0; r < rows; ++r) {
        bool upper = r > ringsPerCap;
        // The equator comes twice, once for each half: with ringsPerCap = 2, r runs from 0 to 5
        // and k is 0, 1, 2, 2, 3, 4, so rows 2 and 3 share a latitude but not a height.
        int k = upper ? r - 1 : r;  // 0..2 * ringsPerCap along the latitude
        float lat = -kPi / 2 + kPi * k / (2 * ringsPerCap);
        float centreY = upper ? 0.5f : -0.5f;
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * s / segments;
            Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            Vec3 p = n * 0.5f + Vec3{0, centreY, 0};
            // v follows height instead of latitude: y from -1 to 1 maps to 0 to 1, so the straight
            // middle takes v from 0.25 to 0.75.
            addVertex(mesh, p, n, {float(s) / segments, (p.y + 1.0f) * 0.5f});
        }
    }
    addGridTriangles(mesh, 0, rows, segments + 1);
    return mesh;
}

MeshData makeCone(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    // Side normals lean up by the slope: radius 0.5 over height 1.
    float slope = 0.5f;
    for (int row = 0; row < 2; ++row) {
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            // The side goes 0.5 outwards while dropping 1, so a normal that goes 1 outwards has to
            // rise by 0.5 to be perpendicular to it.
            Vec3 n = Vec3{std::cos(a), slope, std::sin(a)}.normalized();
            // The top row puts all its vertices on the tip, yet each keeps its own column's
            // normal, so the shading still turns around the cone there.
            float radius = row == 0 ? 0.5f : 0.0f;
            Vec3 p{std::cos(a) * radius, row == 0 ? -0.5f : 0.5f, std::sin(a) * radius};
            addVertex(mesh, p, n, {float(s) / segments, float(row)});
        }
    }
    addGridTriangles(mesh, 0, 2, segments + 1);
    addCap(mesh, -0.5f, 0.5f, Vec3::down(), segments);
    return mesh;
}

MeshData makePlane(int cells) {
    cells = std::max(cells, 1);
    MeshData mesh;
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c) {
            // The plane measures 10 × 10 units whatever the cell count; more cells only divide it
            // more finely. It faces up, and the texture covers it once.
            float u = float(c) / cells, v = float(r) / cells;
            addVertex(mesh, {(u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f}, Vec3::up(), {u, v});
        }
    addGridTriangles(mesh, 0, cells + 1, cells + 1);
    return mesh;
}

MeshData makePrimitive(Primitive primitive) {
    switch (primitive) {
        case Primitive::Box: return makeBox();
        case Primitive::Sphere: return makeSphere();
        case Primitive::Cylinder: return makeCylinder();
        case Primitive::Capsule: return makeCapsule();
        case Primitive::Cone: return makeCone();
        case Primitive::Plane: return makePlane();
    }
    // Reached only when the value matches none of the cases; the caller still gets a mesh.
    return makeBox();
}

std::optional<Primitive> primitiveFromName(std::string_view name) {
    // Case is ignored, so "Sphere" and "sphere" are the same, and "cube" is a second name for the
    // box.
    std::string n = lower(name);
    if (n == "box" || n == "cube") return Primitive::Box;
    if (n == "sphere") return Primitive::Sphere;
    if (n == "cylinder") return Primitive::Cylinder;
    if (n == "capsule") return Primitive::Capsule;
    if (n == "cone") return Primitive::Cone;
    if (n == "plane") return Primitive::Plane;
    return std::nullopt;
}

namespace {

// Reads a flat array of numbers named `key`; `group` numbers make one element.
bool readNumbers(const nlohmann::json& doc, const char* key, size_t group, bool required, std::vector<double>& out,
                 std::string& fault) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        if (required) fault = std::string("\"") + key + "\" is missing";
        // A missing optional array counts as success and leaves `out` empty, so the caller sees no
        // difference between a missing array and an empty one.
        return !required;
    }
    if (!it->is_array()) {
        fault = std::string("\"") + key + "\" must be an array of numbers";
        return false;
    }
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& v = (*it)[i];
        if (!v.is_number()) {
            fault = std::string("\"") + key + "\"[" + std::to_string(i) + "] is not a number";
            return false;
        }
        // Indices and counts are read as doubles too, which lets parseMesh() test for whole
        // numbers before it narrows them.
        double d = v.get<double>();
        // Every number of a mesh ends up a float (indices are far smaller).
        if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", d);
            fault = std::string("\"") + key + "\"[" + std::to_string(i) + "] = " + number +
                    " is beyond the range of a float";
            return false;
        }
        out.push_back(d);
    }
    // Seven numbers fail for a group of 3. An empty array passes, so parseMesh() has to refuse
    // empty positions itself.
    if (out.size() % group != 0) {
        fault = std::string("\"") + key + "\" has " + std::to_string(out.size()) + " numbers, not a multiple of " +
                std::to_string(group);
        return false;
    }
    return true;
}

// With %g a whole number such as 12 prints as 12, where std::to_string would give 12.000000.
std::string formatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Both counts start at 1, and columns count bytes rather than characters. In the text "a",
// newline, "bc", byte 3 is the c and gives 2:2.
std::string lineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

bool parseMesh(std::string_view text, const std::string& source, MeshData& mesh, std::string& error) {
    nlohmann::json doc;
    if (std::string problem = jsonTextProblem(text); !problem.empty()) {
        error = source + ": " + problem;
        return false;
    }
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann's byte is one past the offending character.
        size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        error = source + ":" + lineAndColumn(text, byte) + ": not valid JSON (" + e.what() + ")";
        return false;
    } catch (const nlohmann::json::exception& e) {
        // parse_error derives from exception, so its handler has to stand first; this one takes
        // the library's other errors, such as a number too large for a double.
        error = source + ": " + describeJsonError(text, e);
        return false;
    }
    auto fail = [&](const std::string& fault) {
        error = source + ": " + fault;
        return false;
    };
    if (!doc.is_object()) return fail("a mesh file must hold a JSON object");

    std::vector<double> positions, normals, uvs, indices;
    std::string fault;
    // The chain stops at the first faulty array, so `fault` describes that one.
    if (!readNumbers(doc, "positions", 3, true, positions, fault) ||
        !readNumbers(doc, "normals", 3, false, normals, fault) || !readNumbers(doc, "uvs", 2, false, uvs, fault) ||
        !readNumbers(doc, "indices", 3, true, indices, fault))
        return fail(fault);

    size_t vertexCount = positions.size() / 3;
    if (vertexCount == 0) return fail("\"positions\" is empty");
    // Normals may be left out, in which case they are computed further down, but a partial list is
    // refused because the arrays run in parallel.
    if (!normals.empty() && normals.size() / 3 != vertexCount)
        return fail("\"normals\" has " + std::to_string(normals.size() / 3) + " entries for " +
                    std::to_string(vertexCount) + " positions");
    if (!uvs.empty() && uvs.size() / 2 != vertexCount)
        return fail("\"uvs\" has " + std::to_string(uvs.size() / 2) + " entries for " + std::to_string(vertexCount) +
                    " positions");

    MeshData result;
    for (size_t i = 0; i < vertexCount; ++i) {
        auto f = [](double d) { return static_cast<float>(d); };
        result.positions.push_back({f(positions[3 * i]), f(positions[3 * i + 1]), f(positions[3 * i + 2])});
        // uvs get an entry for each vertex even when the file has none, while normals stay empty
        // until recalculateNormals() fills them.
        result.uvs.push_back(uvs.empty() ? Vec2{} : Vec2{f(uvs[2 * i]), f(uvs[2 * i + 1])});
        if (!normals.empty())
            result.normals.push_back({f(normals[3 * i]), f(normals[3 * i + 1]), f(normals[3 * i + 2])});
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        double v = indices[i];
        // Tested before the cast, which would cut 2.5 to 2 and is undefined for -1. With 8
        // vertices the valid values are 0 to 7.
        if (v < 0 || v != std::floor(v) || v >= static_cast<double>(vertexCount))
            return fail("\"indices\"[" + std::to_string(i) + "] = " + formatNumber(v) +
                        " is not a vertex index (there are " + std::to_string(vertexCount) + " vertices)");
        result.indices.push_back(static_cast<uint32_t>(v));
    }
    // Must wait until the indices are checked, as it looks up positions through them without
    // testing the range.
    if (normals.empty()) result.recalculateNormals();

    std::vector<double> submeshes;
    if (!readNumbers(doc, "submeshes", 1, false, submeshes, fault)) return fail(fault);
    double total = 0;
    for (size_t i = 0; i < submeshes.size(); ++i) {
        double n = submeshes[i];
        // Each entry counts indices, not triangles: [6, 3] gives two triangles to the first part
        // and one to the second.
        if (n < 0 || n != std::floor(n) || std::fmod(n, 3) != 0)
            return fail("\"submeshes\"[" + std::to_string(i) + "] = " + formatNumber(n) +
                        " is not a count of whole triangles' indices");
        total += n;
        result.submeshes.push_back(static_cast<uint32_t>(n));
    }
    // The counts must cover the index list exactly, because part() finds where a part starts by
    // adding up the counts before it.
    if (!submeshes.empty() && total != static_cast<double>(result.indices.size()))
        return fail("\"submeshes\" count " + formatNumber(total) + " indices, the mesh has " +
                    std::to_string(result.indices.size()));

    std::vector<double> bindPoses, boneIndices, boneWeights;
    if (!readNumbers(doc, "bindPoses", 12, false, bindPoses, fault) ||
        !readNumbers(doc, "boneIndices", 4, false, boneIndices, fault) ||
        !readNumbers(doc, "boneWeights", 4, false, boneWeights, fault))
        return fail(fault);
    // Any one of the three arrays makes the mesh skinned, and from then on all three are required.
    if (!bindPoses.empty() || !boneIndices.empty() || !boneWeights.empty()) {
        size_t bones = bindPoses.size() / 12;
        if (bones == 0) return fail("a skinned mesh needs \"bindPoses\", 12 numbers per bone");
        // With 255 bones the highest index is 254, which fits the uint8_t each index is stored in.
        if (bones > 255) return fail("a skinned mesh has at most 255 bones, this one " + std::to_string(bones));
        if (boneIndices.size() / 4 != vertexCount || boneWeights.size() / 4 != vertexCount)
            return fail("a skinned mesh needs \"boneIndices\" and \"boneWeights\", 4 per vertex (" +
                        std::to_string(vertexCount) + " vertices)");
        for (size_t b = 0; b < bones; ++b) {
            Mat4 m;
            // The file holds three rows of four numbers per bone, row by row: for bone 1, row 2,
            // column 3 the position is 12 + 8 + 3 = 23. The fourth row stays as Mat4 sets it up.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col)
                    m.at(row, col) = static_cast<float>(bindPoses[b * 12 + row * 4 + col]);
            result.bindPoses.push_back(m);
        }
        for (size_t v = 0; v < vertexCount; ++v) {
            std::array<uint8_t, 4> bone{};
            std::array<float, 4> weight{};
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                double i = boneIndices[v * 4 + k], w = boneWeights[v * 4 + k];
                // Applies to slots of weight 0 as well, so an unused slot still needs the index of
                // an existing bone.
                if (i < 0 || i != std::floor(i) || i >= static_cast<double>(bones))
                    return fail("\"boneIndices\"[" + std::to_string(v * 4 + k) + "] = " + formatNumber(i) +
                                " is not a bone (there are " + std::to_string(bones) + ")");
                if (w < 0)
                    return fail("\"boneWeights\"[" + std::to_string(v * 4 + k) + "] = " + formatNumber(w) +
                                " is negative");
                bone[size_t(k)] = static_cast<uint8_t>(i);
                weight[size_t(k)] = static_cast<float>(w);
                sum += w;
            }
            // Negative weights were refused above, so a sum of 0 means that all four are zero and
            // the division below would fail.
            if (sum <= 0) return fail("vertex " + std::to_string(v) + " has no bone weight");
            // Makes the weights add up to 1: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0.
            for (float& w : weight) w = static_cast<float>(w / sum);
            // Heaviest first: the shader stops at the first zero.
            for (int a = 1; a < 4; ++a)
                for (int b = a; b > 0 && weight[size_t(b)] > weight[size_t(b - 1)]; --b) {
                    // Weight and bone must move together, or an influence would pass to another
                    // bone. Weights 0.2, 0.5, 0.3, 0 end up as 0.5, 0.3, 0.2, 0; equal ones keep
                    // their order.
                    std::swap(weight[size_t(b)], weight[size_t(b - 1)]);
                    std::swap(bone[size_t(b)], bone[size_t(b - 1)]);
                }
            result.boneIndices.push_back(bone);
            result.boneWeights.push_back(weight);
        }
    }
    // The caller's mesh changes only here, so a failed parse leaves it as it was.
    mesh = std::move(result);
    return true;
}

MeshData MeshData::part(size_t index) const {
    // Copies all the vertices and bone data, so the chosen indices stay valid without renumbering.
    MeshData out = *this;
    out.submeshes.clear();
    // A mesh without submeshes is a single part and comes back whole for any index.
    if (submeshes.empty()) return out;
    size_t first = 0;
    // With submeshes {6, 3}, part(1) skips 6 indices and takes the next 3, numbers 6 to 8. An
    // index past the last submesh gives a part without triangles.
    for (size_t i = 0; i < index && i < submeshes.size(); ++i) first += submeshes[i];
    size_t count = index < submeshes.size() ? submeshes[index] : 0;
    // The clamps keep both iterators inside the list even if the counts add up to more than it
    // holds.
    out.indices.assign(indices.begin() + std::ptrdiff_t(std::min(first, indices.size())),
                       indices.begin() + std::ptrdiff_t(std::min(first + count, indices.size())));
    return out;
}

bool loadMeshFile(const std::filesystem::path& file, MeshData& mesh, std::string& error) {
    std::string text;
    if (!readWholeFile(file, text)) {
        error = file.string() + ": cannot open the mesh file";
        return false;
    }
    // The path goes along as the source name, so that parse errors start with the file they come
    // from.
    return parseMesh(text, file.string(), mesh, error);
}

}  // namespace mb
