/*
 * Turns the bytes of a glTF file into a Mesh, and registers that as the loader for the resource
 * kind. The registered callback picks binary or JSON by extension and calls ReadGltfMesh, which
 * lets tinygltf parse in memory with file callbacks that refuse other files. Elements then checks
 * each accessor and widens it to doubles, and the results are appended to vertex arrays shared by
 * all primitives, with one index list per triangle primitive. The Mesh is made only after
 * everything has been read, so a failure returns null with a message in `error` and no half-filled
 * mesh.
 */
#include "engine/render/GltfMesh.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include "engine/resources/Resources.h"

namespace Engine {

namespace {

// What an accessor holds, checked against its buffer: `components` floats (or integers) per element.
bool Elements(const tinygltf::Model& model, int accessorIndex, int wantType, std::vector<double>& out, int& components,
              std::string& error) {
  // tinygltf marks an absent index with -1, so negatives are refused as well as indices past the
  // end.
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) {
    error = "accessor " + std::to_string(accessorIndex) + " does not exist";
    return false;
  }
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
  // A negative wantType switches this check off, and the caller then learns the element size from
  // `components`.
  if (wantType >= 0 && a.type != wantType) {
    error = "accessor " + std::to_string(accessorIndex) + " has the wrong element type";
    return false;
  }
  components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  const int componentBytes = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  // The size helpers return -1 for types they don't know. glTF also allows an accessor without a
  // buffer view, which is refused here because there would be nothing to read.
  if (components <= 0 || componentBytes <= 0 || a.bufferView < 0 ||
      a.bufferView >= static_cast<int>(model.bufferViews.size())) {
    error = "accessor " + std::to_string(accessorIndex) + " has no readable data";
    return false;
  }
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
    error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
    return false;
  }
  const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::size_t elementBytes = static_cast<std::size_t>(components) * static_cast<std::size_t>(componentBytes);
  // A byteStride of 0 means tightly packed elements. Interleaved data sets it: positions and
  // normals sharing one view as floats have 12-byte elements 24 bytes apart.
  const std::size_t stride = view.byteStride ? view.byteStride : elementBytes;
  const std::size_t start = view.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a full stride. Three float positions at stride
  // 24 need 2 * 24 + 12 = 60 bytes. The count is tested first because a - 1 on an unsigned zero
  // would wrap; an empty accessor simply gives an empty result.
  if (a.count > 0 && (stride < elementBytes || view.byteOffset + view.byteLength > data.size() ||
                      a.byteOffset + (a.count - 1) * stride + elementBytes > view.byteLength)) {
    error = "accessor " + std::to_string(accessorIndex) + " reaches past its buffer";
    return false;
  }
  out.resize(a.count * static_cast<std::size_t>(components));
  for (std::size_t i = 0; i < a.count; ++i)
    for (int c = 0; c < components; ++c) {
      const unsigned char* p = data.data() + start + i * stride + static_cast<std::size_t>(c * componentBytes);
      // Double holds every 32-bit integer and every float exactly, so one output type serves both
      // indices and vertex data.
      double v = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
          float f;
          // Copied rather than cast, since the file's offsets and stride need not align the
          // address for a float.
          std::memcpy(&f, p, 4);
          v = f;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          std::uint32_t u;
          std::memcpy(&u, p, 4);
          v = u;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t u;
          std::memcpy(&u, p, 2);
          // Normalized integers map their full range to 0..1, so 65535 becomes 1.0; others, such
          // as triangle indices, keep their plain value.
          v = a.normalized ? u / 65535.0 : u;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          v = a.normalized ? *p / 255.0 : *p;
          break;
        // Signed integers and doubles end up here. `out` already has its full size by then, so a
        // caller must not use it after a false return.
        default:
          error = "accessor " + std::to_string(accessorIndex) + " has a component type this reader does not take";
          return false;
      }
      out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
    }
  return true;
}

// Reached when a buffer's URI names a file instead of embedding its data; returning false makes
// the parse fail with this message.
bool RefuseFile(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err = "'" + path + "' is in another file, which is not read";
  return false;
}
// Says every file exists, so that a buffer elsewhere reaches RefuseFile and its message.
bool AnyFile(const std::string&, void*) { return true; }
// Hands the path back unchanged, so nothing in it is expanded.
std::string SamePath(const std::string& path, void*) { return path; }
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "writing is not allowed";
  return false;
}

}  // namespace

// `error` must be empty on entry: the checks after each optional attribute take any text in it as
// a failure.
std::shared_ptr<Mesh> ReadGltfMesh(std::span<const std::uint8_t> bytes, bool binary, const std::string& name,
                                   std::string& error) {
  tinygltf::TinyGLTF loader;
  // Must be set before the load call, which resolves buffers while it parses.
  loader.SetFsCallbacks({&AnyFile, &SamePath, &RefuseFile, &NoWrite, nullptr});
  tinygltf::Model model;
  std::string err, warn;
  const bool ok =
      binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()))
             : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<unsigned>(bytes.size()), "");
  if (!ok) {
    error = err.empty() ? "not a glTF 2.0 file" : err;
    return nullptr;
  }
  if (model.meshes.empty()) {
    error = "the file has no mesh";
    return nullptr;
  }
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::vector<std::uint32_t>> subMeshes;
  // Each flag stays true only while every triangle primitive read so far has the attribute. Once
  // one lacks it, that array is shorter than `positions` and is not given to the mesh.
  bool allNormals = true, allUv = true, allColors = true;
  for (const tinygltf::Primitive& primitive : model.meshes.front().primitives) {
    // Points, lines, strips and fans are skipped without an error and get no sub-mesh.
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) continue;
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) {
      error = "a primitive has no positions";
      return nullptr;
    }
    std::vector<double> values;
    int components = 0;
    if (!Elements(model, position->second, TINYGLTF_TYPE_VEC3, values, components, error)) return nullptr;
    // Indices in the file count from the start of their own primitive. `base` shifts them into the
    // shared arrays: after a first primitive of 4 vertices, index 2 of the second becomes 6.
    const std::size_t base = positions.size();
    const std::size_t count = values.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
      const Vector3 p{static_cast<float>(values[i * 3]), static_cast<float>(values[i * 3 + 1]),
                      -static_cast<float>(values[i * 3 + 2])};
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        error = "vertex " + std::to_string(base + i) + " is not a finite position";
        return nullptr;
      }
      positions.push_back(p);
    }
    // Appends one attribute through `add`. False means either absent or broken; only the second
    // sets `error`, which is why each call is followed by a test of it.
    auto optional = [&](const char* attribute, int type, auto add) -> bool {
      const auto found = primitive.attributes.find(attribute);
      if (found == primitive.attributes.end()) return false;
      std::vector<double> v;
      int n = 0;
      if (!Elements(model, found->second, type, v, n, error)) return false;
      // A different count would shift this attribute against the positions for every later vertex.
      if (v.size() / static_cast<std::size_t>(n) != count) {
        error = std::string(attribute) + " has another count than the positions";
        return false;
      }
      for (std::size_t i = 0; i < count; ++i) add(v.data() + i * static_cast<std::size_t>(n), n);
      return true;
    };
    // The call stands left of && so that it runs even when an earlier primitive had no normals;
    // the other way round, a broken accessor would go unnoticed.
    allNormals =
        optional("NORMAL", TINYGLTF_TYPE_VEC3,
                 [&](const double* d, int) {
                   normals.push_back({static_cast<float>(d[0]), static_cast<float>(d[1]), -static_cast<float>(d[2])});
                 }) &&
        allNormals;
    if (!error.empty()) return nullptr;
    // glTF's v runs down the image; the engine's runs up.
    allUv = optional("TEXCOORD_0", TINYGLTF_TYPE_VEC2,
                     [&](const double* d, int) {
                       uv.push_back({static_cast<float>(d[0]), 1.0f - static_cast<float>(d[1])});
                     }) &&
            allUv;
    if (!error.empty()) return nullptr;
    allColors = optional("COLOR_0", -1,
                         [&](const double* d, int n) {
                           colors.push_back({static_cast<float>(d[0]), static_cast<float>(d[1]),
                                             static_cast<float>(d[2]), n > 3 ? static_cast<float>(d[3]) : 1.0f});
                         }) &&
                allColors;
    if (!error.empty()) return nullptr;
    std::vector<std::uint32_t> triangles;
    if (primitive.indices >= 0) {
      std::vector<double> indices;
      if (!Elements(model, primitive.indices, TINYGLTF_TYPE_SCALAR, indices, components, error)) return nullptr;
      for (double index : indices) {
        // Tested before `base` is added, against this primitive's own count. Tested later, a bad
        // index could land on another primitive's vertex.
        if (index >= static_cast<double>(count)) {
          error = "triangle index " + std::to_string(static_cast<std::uint64_t>(index)) + " is past the " +
                  std::to_string(count) + " vertices of its primitive";
          return nullptr;
        }
        triangles.push_back(static_cast<std::uint32_t>(base + static_cast<std::size_t>(index)));
      }
    } else {
      // Without indices, the vertices form triangles in the order they are stored, three at a
      // time.
      for (std::size_t i = 0; i < count; ++i) triangles.push_back(static_cast<std::uint32_t>(base + i));
    }
    if (triangles.size() % 3 != 0) {
      error = "a primitive's indices are not whole triangles";
      return nullptr;
    }
    // The mirror along Z turns glTF's counter-clockwise fronts round; swapping two corners of
    // each triangle turns them back, to the engine's clockwise fronts.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
    subMeshes.push_back(std::move(triangles));
  }
  // Happens when every primitive was of a skipped mode.
  if (subMeshes.empty()) {
    error = "the first mesh has no triangles";
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices(std::move(positions));
  if (allNormals) mesh->SetNormals(std::move(normals));
  if (allUv) mesh->SetUv(std::move(uv));
  if (allColors) mesh->SetColors(std::move(colors));
  // The count is set before the loop so that each sub-mesh number passed to SetTriangles is in
  // range.
  mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
  for (std::size_t s = 0; s < subMeshes.size(); ++s) mesh->SetTriangles(std::move(subMeshes[s]), static_cast<int>(s));
  // Comes last because normals are worked out from the triangles. If even one primitive lacked
  // normals, those of the whole mesh are recomputed.
  if (!allNormals) mesh->RecalculateNormals();
  return mesh;
}

void RegisterGltfMeshKind() {
  Resources::RegisterKind<Mesh>({"mesh", {".glb", ".gltf"}, [](const ResourceFile& file, std::string& error) {
                                   // The length test keeps size() - 4 from wrapping on short
                                   // names. The match is case-sensitive, and any other name is
                                   // parsed as JSON.
                                   const bool binary = file.fileName.size() >= 4 &&
                                                       file.fileName.compare(file.fileName.size() - 4, 4, ".glb") == 0;
                                   return ReadGltfMesh(file.bytes, binary, file.path, error);
                                 }});
}

}  // namespace Engine
