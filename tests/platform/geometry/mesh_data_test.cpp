/*
 * Checks the geometry the renderer is fed, both the built-in primitives and meshes parsed from
 * JSON. A single table of primitives drives two parameterised suites: one checks structure, size,
 * winding and name for every shape, the other adds up the enclosed volume of the closed ones. The
 * file tests hand JSON text to parseMesh() and look at what it fills in or reorders, such as
 * normals, parts and bone weights. A table of broken texts then pins the error messages, and that
 * a failed parse leaves the mesh as it was.
 */
#include "platform/geometry/mesh_data.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

// One row per shape: what makePrimitive() must produce, and the name that must lead back to it.
struct PrimitiveCase {
    Primitive primitive;
    const char* name;
    Vec3 size;     // of the bounding box
    float volume;  // enclosed (the plane is open)
    float volumeTolerance;
};

// Volumes: the tessellated shapes fall a little short of the smooth ones.
const PrimitiveCase kPrimitives[] = {
    {Primitive::Box, "box", {1, 1, 1}, 1.0f, 1e-4f},
    {Primitive::Sphere, "sphere", {1, 1, 1}, kPi / 6, 0.03f},
    {Primitive::Cylinder, "cylinder", {1, 2, 1}, kPi * 0.25f * 2, 0.04f},
    {Primitive::Capsule, "capsule", {1, 2, 1}, kPi * 0.25f + kPi / 6, 0.05f},
    {Primitive::Cone, "cone", {1, 1, 1}, kPi * 0.25f / 3, 0.01f},
    {Primitive::Plane, "plane", {10, 0, 10}, 0, 0},
};

// googletest finds this through the type's namespace, so it must stay in the same one as
// PrimitiveCase. Failures then show the shape's name instead of raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsWellFormedAndSizedLikeTheEngineDefault) {
    const PrimitiveCase& c = GetParam();
    MeshData mesh = makePrimitive(c.primitive);
    // The structural checks are ASSERTs because the ones after them rely on the lists being
    // consistent. Indices come in threes, each naming an existing vertex, and every vertex has a
    // normal of unit length and a uv.
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.positions.size());
    for (Vec3 n : mesh.normals) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f);

    Vec3 size = mesh.boundsMax() - mesh.boundsMin();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    // The right size alone would also pass for a shape standing on the origin; the midpoint of the
    // bounds must lie at zero too.
    Vec3 centre = (mesh.boundsMax() + mesh.boundsMin()) * 0.5f;
    EXPECT_LT(centre.magnitude(), 1e-4f) << "centred on the origin";
}

// The renderer culls by winding: every triangle must face the way its normals point.
TEST_P(PrimitiveTest, TrianglesFaceOutwards) {
    MeshData mesh = makePrimitive(GetParam().primitive);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // The cross product points to the side from which the corners a, b, c run in the
        // front-facing order. Its length is twice the triangle's area, so a collapsed triangle
        // gives 0 and fails the strict comparison below.
        Vec3 face = cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        // The sum is enough: only its direction matters, and on curved shapes it averages the
        // three slightly different vertex normals.
        Vec3 normals = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        ASSERT_GT(dot(face, normals), 0.0f) << "triangle " << i / 3;
    }
}

// A closed surface wound outwards encloses a positive volume equal to the shape's: this fails
// for holes, missing caps and flipped faces alike.
class ClosedPrimitiveTest : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(ClosedPrimitiveTest, EnclosesItsVolume) {
    const PrimitiveCase& c = GetParam();
    MeshData mesh = makePrimitive(c.primitive);
    float volume = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
             d = mesh.positions[mesh.indices[i + 2]];
        // Signed volume of the tetrahedron between the triangle and the origin. For the corners
        // (1,0,0), (0,1,0), (0,0,1) it is 1/6; with two corners swapped it is -1/6. Over a closed
        // surface the parts outside the shape cancel.
        volume += dot(a, cross(b, d)) / 6.0f;
    }
    // The sphere, for example, must come within 0.03 of π/6, about 0.524.
    EXPECT_NEAR(volume, c.volume, c.volumeTolerance);
}

TEST_P(PrimitiveTest, IsFoundByName) { EXPECT_EQ(primitiveFromName(GetParam().name), GetParam().primitive); }

// Gives each case the shape's name in the test's name instead of a number. googletest accepts only
// letters, digits and underscores there, and no duplicates within a suite.
auto caseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest, testing::ValuesIn(kPrimitives), caseName);
// All but the plane, which is open.
INSTANTIATE_TEST_SUITE_P(Primitives, ClosedPrimitiveTest,
                         testing::ValuesIn(std::begin(kPrimitives), std::end(kPrimitives) - 1), caseName);

// Case is ignored and cube is a second name for the box; an unknown name gives an empty optional,
// not a default shape.
TEST(PrimitiveNames, AcceptCubeAndAnyCaseButNothingElse) {
    EXPECT_EQ(primitiveFromName("Cube"), Primitive::Box);
    EXPECT_EQ(primitiveFromName("SPHERE"), Primitive::Sphere);
    EXPECT_FALSE(primitiveFromName("torus").has_value());
}

TEST(MeshFile, ReadsATriangleAndComputesMissingNormals) {
    MeshData mesh;
    std::string error;
    ASSERT_TRUE(parseMesh(R"({"positions": [0,0,0, 0,1,0, 1,0,0], "indices": [0,1,2]})", "tri.mesh.json", mesh, error))
        << error;
    // Positions are one flat list, three numbers to a vertex, so nine numbers make three vertices.
    ASSERT_EQ(mesh.positions.size(), 3u);
    // The text has no uvs, yet there is one per vertex afterwards, so code that reads the mesh can
    // index them without asking.
    ASSERT_EQ(mesh.uvs.size(), 3u);
    // (0,1,0) × (1,0,0) = (0,0,-1): the triangle faces -z, and so must its computed normals.
    for (Vec3 n : mesh.normals) EXPECT_EQ(n, Vec3(0, 0, -1));
}

TEST(MeshFile, ReadsPartsAndSkinning) {
    MeshData mesh;
    std::string error;
    // Two triangles in two parts; the second vertex shared by two bones whose weights are scaled to 1.
    ASSERT_TRUE(parseMesh(R"({"positions": [0,0,0, 0,1,0, 1,0,0, 1,1,0], "indices": [0,1,2, 1,3,2],
                             "submeshes": [3, 3],
                             "bindPoses": [1,0,0,0, 0,1,0,0, 0,0,1,0,  1,0,0,0, 0,1,0,-1, 0,0,1,0],
                             "boneIndices": [0,0,0,0, 0,1,0,0, 1,0,0,0, 1,0,0,0],
                             "boneWeights": [1,0,0,0, 1,3,0,0, 1,0,0,0, 2,0,0,0]})",
                          "two.json", mesh, error))
        << error;
    EXPECT_TRUE(mesh.skinned());
    // The submeshes entry counts indices, not triangles: [3, 3] cuts the six indices into one
    // triangle each.
    ASSERT_EQ(mesh.partCount(), 2u);
    EXPECT_EQ(mesh.part(1).indices, (std::vector<uint32_t>{1, 3, 2}));
    // A part keeps all four vertices although it uses three of them, so its indices still mean the
    // same as in the whole mesh.
    EXPECT_EQ(mesh.part(1).positions.size(), 4u);
    ASSERT_EQ(mesh.bindPoses.size(), 2u);
    // Each bind pose is twelve numbers, three rows of four with the offset last in each row. The
    // second one has -1 in its y row and so moves (0, 1, 0) to the origin.
    EXPECT_EQ(mesh.bindPoses[1].multiplyPoint({0, 1, 0}), Vec3(0, 0, 0));
    // Scaled to sum to 1 and the heaviest first.
    EXPECT_EQ(mesh.boneIndices[1][0], 1);
    // Vertex 1 gives bone 0 the weight 1 and bone 1 the weight 3. Divided by their sum of 4 that
    // is 0.25 and 0.75, and bone 1 moves to the front; indices and weights must be reordered
    // together.
    EXPECT_EQ(mesh.boneIndices[1][1], 0);
    EXPECT_FLOAT_EQ(mesh.boneWeights[1][0], 0.75f);
    EXPECT_FLOAT_EQ(mesh.boneWeights[1][1], 0.25f);
    // A single weight of 2 is scaled as well.
    EXPECT_FLOAT_EQ(mesh.boneWeights[3][0], 1.0f);
}

struct BadMesh {
    const char* text;
    const char* expected;  // part of the message after the file name
};

// Names a failing case by the message it expects, which tells the rows apart better than their
// JSON.
void PrintTo(const BadMesh& c, std::ostream* os) { *os << "expects \"" << c.expected << '"'; }

class MeshFileErrors : public testing::TestWithParam<BadMesh> {};

TEST_P(MeshFileErrors, NameTheFileAndTheFault) {
    MeshData mesh;
    // A marker: the mesh goes in holding one position, so the last check can tell whether the
    // failed parse touched it.
    mesh.positions = {Vec3::one()};
    std::string error;
    EXPECT_FALSE(parseMesh(GetParam().text, "content/meshes/rock.mesh.json", mesh, error));
    // rfind() with position 0 looks only at the start of the string, so this tests that the
    // message begins with the file name.
    EXPECT_EQ(error.rfind("content/meshes/rock.mesh.json:", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(mesh.positions.size(), 1u) << "a failed load leaves the mesh alone";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshFileErrors,
    testing::Values(
        BadMesh{"{\n  \"positions\": [0,0,0,\n  ]\n}", "3:3: not valid JSON"},
        BadMesh{R"({"indices": [0,1,2]})", "\"positions\" is missing"},
        BadMesh{R"({"positions": [0,0,0, 1,0], "indices": [0,0,0]})", "not a multiple of 3"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,3]})",
                "\"indices\"[2] = 3 is not a vertex index (there are 3 vertices)"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,"2"]})", "\"indices\"[2] is not a number"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "normals": [0,1,0], "indices": [0,1,2]})",
                "\"normals\" has 1 entries for 3 positions"},
        BadMesh{R"([1,2,3])", "must hold a JSON object"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "submeshes": [3, 3]})",
                "\"submeshes\" count 6 indices, the mesh has 3"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "submeshes": [2, 1]})",
                "\"submeshes\"[0] = 2 is not a count of whole triangles' indices"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2],
                               "boneIndices": [0,0,0,0, 0,0,0,0, 0,0,0,0], "boneWeights": [1,0,0,0, 1,0,0,0, 1,0,0,0]})",
                "needs \"bindPoses\""},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "bindPoses": [1,0,0,0, 0,1,0,0, 0,0,1,0],
                               "boneIndices": [0,0,0,0], "boneWeights": [1,0,0,0]})",
                "4 per vertex (3 vertices)"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "bindPoses": [1,0,0,0, 0,1,0,0, 0,0,1,0],
                               "boneIndices": [0,0,0,0, 1,0,0,0, 0,0,0,0], "boneWeights": [1,0,0,0, 1,0,0,0, 1,0,0,0]})",
                "\"boneIndices\"[4] = 1 is not a bone (there are 1)"},
        BadMesh{R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "bindPoses": [1,0,0,0, 0,1,0,0, 0,0,1,0],
                               "boneIndices": [0,0,0,0, 0,0,0,0, 0,0,0,0], "boneWeights": [1,0,0,0, 0,0,0,0, 1,0,0,0]})",
                "vertex 1 has no bone weight"}));

TEST(MeshFile, MissingFileIsAClearError) {
    MeshData mesh;
    std::string error;
    EXPECT_FALSE(loadMeshFile("/nonexistent/box.mesh.json", mesh, error));
    // The whole message is compared, path included, so someone who mistypes a path sees which one
    // was tried.
    EXPECT_EQ(error, "/nonexistent/box.mesh.json: cannot open the mesh file");
}

}  // namespace
}  // namespace mb
