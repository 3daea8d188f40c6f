// glTF meshes: a small file's triangle arrives mirrored into the engine's frame with clockwise
// fronts, and damaged or reaching files are refused naming the file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/GltfMesh.h"
#include "engine/render/Mesh.h"
#include "engine/resources/Resources.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::Mesh;
using Engine::Resources;
using Engine::Vector3;

// Three bytes make a 24-bit number that is cut into four 6-bit table indices, highest bits first.
// A last group of one or two bytes is padded with '=': the 44-byte buffer from Triangle() gives 14
// full groups and one of two bytes, so 60 characters ending in a single '='.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Bytes past the end count as zero, so a short last group never reads outside the vector.
    const std::uint32_t n =
        (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? table[n & 63] : '=';
  }
  return out;
}

// One triangle: three positions, then three 16-bit indices.
std::string Triangle(const std::array<float, 9>& positions, std::array<std::uint16_t, 3> indices,
                     const std::string& uri = {}) {
  // 36 bytes of positions (nine floats), 6 of indices and 2 left at zero make the 44 that the JSON
  // below declares; a change here must be carried into byteLength and byteOffset there.
  std::vector<std::uint8_t> buffer(44, 0);
  std::memcpy(buffer.data(), positions.data(), 36);
  std::memcpy(buffer.data() + 36, indices.data(), 6);
  // Without a uri the buffer travels inside the JSON; a given uri replaces it, and the bytes built
  // above then go unused.
  const std::string source = uri.empty() ? "data:application/octet-stream;base64," + Base64(buffer) : uri;
  return R"({"asset": {"version": "2.0"},
    "buffers": [{"byteLength": 44, "uri": ")" +
         source + R"("}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 1]},
      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
    "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}]})";
}

class GltfMeshes : public testing::Test {
 protected:
  // Resources is reached through static calls, so what one test loads would outlast it; it is
  // reset on both sides of each test, and the mesh kind and content folder are set again after the
  // reset.
  void SetUp() override {
    Resources::Reset();
    Engine::RegisterGltfMeshKind();
    Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
  }
  void TearDown() override { Resources::Reset(); }
  Halvorn::Testing::TempFolder folder;
};

TEST_F(GltfMeshes, ATriangleIsMirroredIntoTheEnginesFrameFacingTheSameWay) {
  // Counter-clockwise seen from +Z in glTF: its front faces +Z there, -Z here.
  folder.Write("Meshes/Tri.gltf", Triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}));
  // Loaded without its extension, though the file on disk is Tri.gltf.
  const auto mesh = Resources::Load<Mesh>("Meshes/Tri");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->VertexCount(), 3u);
  // Mirroring one axis turns the winding round, so the last two indices swap to keep the front on
  // the same side of the triangle.
  EXPECT_EQ(mesh->Triangles(), (std::vector<std::uint32_t>{0, 2, 1}));
  ASSERT_EQ(mesh->Normals().size(), 3u);  // none in the file: made from the triangle
  // With the order 0, 2, 1 the edges are (0,1,0) and (1,0,0), whose cross product is (0,0,-1),
  // which is Back.
  for (const Vector3& n : mesh->Normals()) EXPECT_EQ(n, Vector3::Back());
  // X and Y keep their maximum of 1, so the mirroring is along Z; mirrored along X, the maximum
  // there would be 0.
  EXPECT_EQ(mesh->Bounds().Max(), Vector3(1, 1, 0));
}

// One damaged file: its whole text, and a part of the error that it must give.
struct BrokenGltf {
  std::string name;
  std::string text;
  std::string message;
};
std::string CaseName(const BrokenGltf& c) { return c.name; }
void PrintTo(const BrokenGltf& c, std::ostream* os) { *os << c.name; }

// GltfMeshes is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would add a second Test base.
class BrokenGltfFile : public GltfMeshes, public testing::WithParamInterface<BrokenGltf> {};

TEST_P(BrokenGltfFile, IsAnErrorNamingTheFile) {
  folder.Write("Meshes/Good.gltf", Triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}));
  folder.Write("Meshes/Bad.gltf", GetParam().text);
  std::string error;
  EXPECT_EQ(Resources::Load<Mesh>("Meshes/Bad", error), nullptr);
  // The error has the path with its extension, which the caller did not give.
  EXPECT_NE(error.find("'Meshes/Bad.gltf'"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  // A refused file must not keep a good one in the same folder from loading afterwards.
  EXPECT_NE(Resources::Load<Mesh>("Meshes/Good"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    GltfMeshes, BrokenGltfFile,
    testing::Values(BrokenGltf{"IndexPastTheVertices", Triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 7}),
                               "triangle index 7 is past the 3 vertices"},
                    BrokenGltf{"NonFinitePosition", Triangle({0, 0, 0, NAN, 0, 0, 0, 1, 0}, {0, 1, 2}),
                               "vertex 1 is not a finite position"},
                    BrokenGltf{"BufferInAnotherFile",
                               Triangle({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, "../../etc/passwd"),
                               "is in another file, which is not read"},
                    BrokenGltf{"NotGltf", "{\"asset\": 3", "not a valid mesh"},
                    BrokenGltf{"NoMesh", R"({"asset": {"version": "2.0"}})", "the file has no mesh"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
